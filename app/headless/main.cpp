// fishcatch: the headless front end. Plays the game with no window, as fast as the machine
// goes: the autoplay bot, scripted scenarios, and quick checks. --window (or --screenshot)
// plays it in the desktop window instead, handing the run to fishcatch-desktop next to it.
//
//   fishcatch [--headless | --window] [--autoplay] [--levels N] [--seed S] [--script FILE]
//             [--store FILE] [--frames N] [--screenshot FILE] [--verbose]
//
// With no --script it plays with the autoplay bot (10 levels unless --levels says otherwise).
// Progress lives in memory unless --store names a progress file.
#include "app/cli/headless_play.h"
#include "app/cli/options.h"
#include "app/headless/hand_over.h"

int main(int argc, char** argv) {
    const fc::app::ParseResult parsed = fc::app::ParseOptions(argc, argv, false);
    if (parsed.exitCode) return *parsed.exitCode;
    if (parsed.options.window) return fc::app::HandOverToDesktop(argv);
    return fc::app::RunHeadless(parsed.options);
}

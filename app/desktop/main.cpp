// fishcatch-desktop: the game in a window. Takes the same options as fishcatch; --headless
// plays without one. With no display it says so and plays the headless autoplay instead.
#include "app/cli/headless_play.h"
#include "app/cli/options.h"
#include "app/desktop/desktop_run.h"

int main(int argc, char** argv) {
    const fc::app::ParseResult parsed = fc::app::ParseOptions(argc, argv, true);
    if (parsed.exitCode) return *parsed.exitCode;
    if (parsed.options.window) return fc::app::RunDesktop(parsed.options);
    return fc::app::RunHeadless(parsed.options);
}

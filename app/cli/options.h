// The command line both front ends share.
//
//   fishcatch [--headless | --window] [--autoplay] [--levels N] [--seed S] [--script FILE]
//             [--store FILE] [--frames N] [--screenshot FILE] [--monkey N] [--verbose]
//
// `fishcatch` plays headless unless --window or --screenshot asks for the window;
// `fishcatch-desktop` opens the window unless --headless asks for none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fc::app {

// The largest counts the options take; a larger one is refused, not wrapped or clamped.
inline constexpr uint64_t kMaxLevelsOption = 1'000'000;
inline constexpr uint64_t kMaxFramesOption = 1'000'000'000;  // about 190 days at 60 a second
inline constexpr uint64_t kMaxMonkeyOption = 1'000'000'000;  // random events

struct Options {
    bool window = false;
    bool autoplay = false;
    int levels = 10;
    bool levelsGiven = false;
    std::optional<uint64_t> seed;
    std::string script;
    std::string store;
    long long frames = -1;  // -1: not given
    std::string screenshot;
    long long monkey = -1;  // -1: not given; else random events to send (headless only)
    bool quiet = true;
};

struct ParseResult {
    Options options;
    std::optional<int> exitCode;  // set: stop now with this code (help, or a bad option)
};

// `windowByDefault` is the front end's own default; --headless and --window override it.
ParseResult ParseOptions(int argc, char** argv, bool windowByDefault);

}  // namespace fc::app

/*
 * Checks how command-line words turn into options for two front ends: one that stays without a
 * window unless asked, and one that opens a window by default. Each test goes through Parse, which
 * lays the words out as an argv and returns the ParseResult. An exitCode that is present means the
 * program should stop: 2 for a usage error, 0 for --help. When it is empty, the options hold what
 * was asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/options.h"

namespace fc::app {
namespace {

// Takes args by value, since the program name is put in front and the parser gets writable
// pointers into the strings. The strings end with this call, so nothing in the result may still
// point into them.
ParseResult Parse(std::vector<std::string> args, bool windowByDefault) {
    args.insert(args.begin(), "fishcatch");
    // Filled only after the insert, which moves the strings and would leave earlier pointers
    // stale. No null entry closes the array, so argc alone marks its end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), windowByDefault);
}

TEST(Options, EachFrontEndKeepsItsOwnDefault) {
    struct Case {
        // The mistake a failing row reveals, not the behaviour expected.
        const char* fault;
        std::vector<std::string> args;
        bool desktop;
        bool window;
    };
    // A script turns off the desktop's default window, yet an explicit --window beside a script
    // still wins.
    const Case cases[] = {
        {"fishcatch opens a window unasked", {"--levels", "2"}, false, false},
        {"fishcatch --headless opens a window", {"--headless", "--autoplay"}, false, false},
        {"--window is ignored", {"--window"}, false, true},
        {"a screenshot is taken without the window", {"--screenshot", "a.png"}, false, true},
        {"the desktop opens no window", {}, true, true},
        {"the desktop ignores --headless", {"--headless"}, true, false},
        {"a script runs in a window", {"--script", "s.txt"}, true, false},
        {"a script asked for in the window runs headless",
         {"--window", "--script", "s"},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ParseResult r = Parse(c.args, c.desktop);
        // Tests whether a code is present, so stopping with code 0 fails here too.
        ASSERT_FALSE(r.exitCode);
        EXPECT_EQ(r.options.window, c.window);
    }
}

TEST(Options, TheOptionsSupportReliesOnReadAsBefore) {
    ParseResult r = Parse({"--headless", "--autoplay", "--levels", "4", "--seed", "9", "--store",
                           "p.db", "--frames", "30", "--verbose"},
                          false);
    ASSERT_FALSE(r.exitCode);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.levels, 4);
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_EQ(r.options.store, "p.db");
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_FALSE(r.options.quiet);
    EXPECT_EQ(Parse({}, false).options.levels, 10) << "ten levels unless told";
}

TEST(Options, ContradictionsAndBadValuesStopWithAUsageError) {
    const std::vector<std::vector<std::string>> bad = {
        {"--headless", "--window"},
        {"--headless", "--screenshot", "a.png"},
        {"--screenshot"},
        {"--script", "s", "--screenshot", "a.png"},
        {"--levels", "0"},
        {"--frames", "-3"},
        {"--frames", "18446744073709551616"},  // past 64 bits: once clamped, ran for ever
        {"--frames", "1000000001"},
        {"--levels", "4294967296"},  // once wrapped to 0 levels
        {"--levels", "1000001"},
        {"--levels", "2.5"},
        {"--seed", "x"},
        {"--seed", "18446744073709551616"},
        {"--bogus"},
    };
    for (const auto& args : bad) {
        // At most the first two words label a row; the size check keeps one-word rows from reading
        // args[1].
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        ParseResult r = Parse(args, false);
        // Must be an ASSERT, because the next line dereferences the code.
        ASSERT_TRUE(r.exitCode);
        EXPECT_EQ(*r.exitCode, 2);
    }
    EXPECT_EQ(Parse({"--help"}, false).exitCode, 0);
}

// The accepted side of the limits refused above: one more level (1000001), frame (1000000001) or
// seed (2^64) is a usage error.
TEST(Options, CountsReadUpToTheTopOfTheirRange) {
    ParseResult r = Parse(
        {"--levels", "1000000", "--frames", "1000000000", "--seed", "18446744073709551615"}, false);
    ASSERT_FALSE(r.exitCode);
    EXPECT_EQ(r.options.levels, 1'000'000);
    EXPECT_EQ(r.options.frames, 1'000'000'000);
    EXPECT_EQ(r.options.seed, UINT64_MAX) << "a seed past 63 bits clamped";
}

}  // namespace
}  // namespace fc::app

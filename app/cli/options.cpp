/*
 * Turns the command line into Options, or into an exit code that ends the program. ParseOptions
 * reads the arguments once, left to right, and stops at the first bad one with the reason and the
 * usage on stderr; a repeated option overwrites its earlier value. Combinations are judged only
 * after the last argument, so the order of options does not matter to them, and the choice of
 * window comes last.
 */
#include "app/cli/options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace fc::app {
namespace {

// Returns 2, the code for a bad command line; --help prints through here too, with no reason, and
// sets its own 0.
int Usage(const char* why) {
    if (why) std::fprintf(stderr, "fishcatch: %s\n", why);
    std::fprintf(
        stderr,
        "usage: fishcatch [--headless | --window] [--autoplay] [--levels N] [--seed S]\n"
        "                 [--script FILE] [--store FILE] [--frames N] [--screenshot FILE]\n"
        "                 [--monkey N] [--verbose]\n");
    return 2;
}

// A whole decimal number from `lo` to `hi`; anything else (a sign, a fraction, a number past
// the range or past 64 bits) is refused rather than wrapped or clamped.
bool ParseCount(const char* text, uint64_t lo, uint64_t hi, uint64_t& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    // from_chars stops at the first character it cannot use, so "12x" leaves p short of end and is
    // refused. A number past 64 bits comes back as an error in ec. A refused number may still have
    // been written to out, so callers use it only on true.
    return ec == std::errc() && p == end && p != text && out >= lo && out <= hi;
}

std::string CountRule(const char* option, uint64_t lo, uint64_t hi) {
    return std::string(option) + " takes a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi);
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv, bool windowByDefault) {
    ParseResult r;
    Options& o = r.options;
    bool headless = false, window = false;
    // The messages callers build are temporaries that live until the call returns, long enough for
    // Usage to print them.
    auto fail = [&](const char* why) {
        r.exitCode = Usage(why);
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves i onto the value, so the loop's own step then passes it. The next argument is
        // taken as it stands, even one that begins with dashes; null means there is none.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        uint64_t n = 0;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--window") {
            window = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--verbose") {
            o.quiet = false;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--levels") {
            const char* v = value();
            if (!v || !ParseCount(v, 1, kMaxLevelsOption, n))
                return fail(CountRule("--levels", 1, kMaxLevelsOption).c_str());
            o.levels = static_cast<int>(n);
            // Tells an explicit 10 from the default 10: the desktop run plays on without a limit
            // when no count was given.
            o.levelsGiven = true;
        } else if (a == "--seed") {
            const char* v = value();
            if (!v || !ParseCount(v, 0, UINT64_MAX, n))
                return fail(CountRule("--seed", 0, UINT64_MAX).c_str());
            // Every 64-bit value is a valid seed, 0 included, so "not given" needs the optional
            // rather than a reserved number.
            o.seed = n;
        } else if (a == "--frames") {
            const char* v = value();
            if (!v || !ParseCount(v, 0, kMaxFramesOption, n))
                return fail(CountRule("--frames", 0, kMaxFramesOption).c_str());
            o.frames = static_cast<long long>(n);
        } else if (a == "--monkey") {
            const char* v = value();
            if (!v || !ParseCount(v, 1, kMaxMonkeyOption, n))
                return fail(CountRule("--monkey", 1, kMaxMonkeyOption).c_str());
            o.monkey = static_cast<long long>(n);
        } else if (a == "--script") {
            const char* v = value();
            if (!v) return fail("--script takes a file");
            o.script = v;
        } else if (a == "--store") {
            const char* v = value();
            if (!v) return fail("--store takes a file");
            o.store = v;
        } else if (a == "--screenshot") {
            const char* v = value();
            // An empty name is refused because an empty string in Options means no screenshot.
            if (!v || !*v) return fail("--screenshot takes a PNG file to write");
            o.screenshot = v;
        } else if (a == "--help" || a == "-h") {
            // Help ends the parsing at once: "--help --bogus" exits with 0, "--bogus --help" with
            // 2.
            Usage(nullptr);
            r.exitCode = 0;
            return r;
        } else {
            return fail(("unknown option " + std::string(a)).c_str());
        }
    }
    if (headless && window) return fail("--headless and --window exclude each other");
    if (headless && !o.screenshot.empty())
        return fail("--screenshot needs the window, not --headless");
    if (!o.screenshot.empty() && !o.script.empty())
        return fail("--screenshot and --script do not go together");
    if (o.monkey > 0 && (window || !o.screenshot.empty() || !o.script.empty() || o.autoplay))
        return fail("--monkey runs headless, alone");
    // A script runs headless unless --window asks for it in the window (where its step
    // "screenshot FILE" writes the picture); the monkey always runs headless; everything else
    // runs headless unless the window is wanted.
    o.window = !headless && o.monkey < 0 &&
               (o.script.empty() ? window || windowByDefault || !o.screenshot.empty() : window);
    // With windowByDefault true, no arguments give a window, while "--script f" alone gives none.
    // With it false, "--screenshot a.png" still gives one.
    return r;
}

}  // namespace fc::app

#include "app/cli/options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fc::app {
namespace {

int Usage(const char* why) {
    if (why) std::fprintf(stderr, "fishcatch: %s\n", why);
    std::fprintf(
        stderr,
        "usage: fishcatch [--headless | --window] [--autoplay] [--levels N] [--seed S]\n"
        "                 [--script FILE] [--store FILE] [--frames N] [--screenshot FILE]\n"
        "                 [--monkey N] [--verbose]\n");
    return 2;
}

bool ParseCount(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && out >= 0;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv, bool windowByDefault) {
    ParseResult r;
    Options& o = r.options;
    bool headless = false, window = false;
    auto fail = [&](const char* why) {
        r.exitCode = Usage(why);
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long long n = 0;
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
            if (!v || !ParseCount(v, n) || n == 0) return fail("--levels takes a count above 0");
            o.levels = static_cast<int>(n);
            o.levelsGiven = true;
        } else if (a == "--seed") {
            const char* v = value();
            if (!v || !ParseCount(v, n)) return fail("--seed takes a whole number");
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--frames") {
            const char* v = value();
            if (!v || !ParseCount(v, n)) return fail("--frames takes a count");
            o.frames = n;
        } else if (a == "--monkey") {
            const char* v = value();
            if (!v || !ParseCount(v, n) || n == 0) return fail("--monkey takes a count above 0");
            o.monkey = n;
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
            if (!v || !*v) return fail("--screenshot takes a PNG file to write");
            o.screenshot = v;
        } else if (a == "--help" || a == "-h") {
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
    return r;
}

}  // namespace fc::app

// fishcatch: the headless front end. Plays the game with no window, as fast as the machine
// goes: the autoplay bot, scripted scenarios, and quick checks.
//
//   fishcatch [--headless] [--autoplay] [--levels N] [--seed S] [--script FILE]
//             [--store FILE] [--frames N] [--quiet]
//
// With no --script it plays with the autoplay bot (10 levels unless --levels says otherwise).
// Progress lives in memory unless --store names a progress file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "tools/autoplay.h"
#include "tools/scenario.h"

namespace {

struct Options {
    bool autoplay = false;
    int levels = 10;
    std::optional<uint64_t> seed;
    std::string script;
    std::string store;
    long long frames = -1;
    bool quiet = true;
};

int Usage(const char* why) {
    if (why) std::fprintf(stderr, "fishcatch: %s\n", why);
    std::fprintf(
        stderr,
        "usage: fishcatch [--headless] [--autoplay] [--levels N] [--seed S] [--script FILE]\n"
        "                 [--store FILE] [--frames N] [--verbose]\n");
    return 2;
}

bool ParseCount(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long long n = 0;
        if (a == "--headless") {
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--verbose") {
            o.quiet = false;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--levels") {
            const char* v = value();
            if (!v || !ParseCount(v, n) || n == 0) return Usage("--levels takes a count above 0");
            o.levels = static_cast<int>(n);
        } else if (a == "--seed") {
            const char* v = value();
            if (!v || !ParseCount(v, n)) return Usage("--seed takes a whole number");
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--frames") {
            const char* v = value();
            if (!v || !ParseCount(v, n)) return Usage("--frames takes a count");
            o.frames = n;
        } else if (a == "--script") {
            const char* v = value();
            if (!v) return Usage("--script takes a file");
            o.script = v;
        } else if (a == "--store") {
            const char* v = value();
            if (!v) return Usage("--store takes a file");
            o.store = v;
        } else if (a == "--help" || a == "-h") {
            Usage(nullptr);
            return 0;
        } else {
            return Usage(("unknown option " + std::string(a)).c_str());
        }
    }

    fc::log::SetEcho(!o.quiet);
    std::unique_ptr<fc::KeyValueStore> store;
    if (!o.store.empty())
        store = fc::SqliteStore::Open(o.store);
    else
        store = std::make_unique<fc::MemoryStore>();
    fc::SetStore(store.get());

    std::vector<std::string> errors;
    if (!fc::content::Game::Prepare(errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "fishcatch: %s\n", e.c_str());
        std::fprintf(stderr, "fishcatch: the level table is broken; the game will not start\n");
        fc::SetStore(nullptr);
        return 1;
    }
    fc::content::Game::SetAudioSampleRate(8000);  // nothing listens headless
    fc::content::Game game;

    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            std::fprintf(stderr, "fishcatch: cannot read the script %s\n", o.script.c_str());
            fc::SetStore(nullptr);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        fc::tools::ScenarioRunner runner(game, std::cout);
        std::string error;
        if (o.seed) runner.Step("seed " + std::to_string(*o.seed), &error);
        bool ok = runner.Run(text.str(), &error);
        std::cout.flush();
        if (!ok) std::fprintf(stderr, "fishcatch: %s: %s\n", o.script.c_str(), error.c_str());
        game = {};
        fc::SetStore(nullptr);
        return ok ? 0 : 1;
    }

    game.Launch(fc::content::kFirstScene, o.seed);
    if (o.frames >= 0 && !o.autoplay) {
        for (long long f = 0; f < o.frames; ++f) game.world().Tick(1.0f / 60.0f);
        std::printf("ran %lld frames\n", o.frames);
        game = {};
        fc::SetStore(nullptr);
        return 0;
    }
    auto report = fc::tools::PlayLevels(game, o.levels, 3, [](const fc::tools::LevelResult& r) {
        std::printf("%s\n", fc::tools::FormatLevelLine(r).c_str());
        std::fflush(stdout);
    });
    int reds = 0, yellows = 0, greens = 0;
    for (const auto& r : report.levels) {
        reds += r.reds;
        yellows += r.yellows;
        greens += r.greens;
    }
    std::printf("total: %d of %d levels complete in %zu attempts, red %d  yellow %d  green %d\n",
                report.completed, o.levels, report.levels.size(), reds, yellows, greens);
    std::printf("simulated %.1f s in %.3f s of wall time: %.0fx real time\n",
                report.simulatedSeconds, report.wallSeconds, report.Ratio());
    if (report.endOfTable) std::printf("the level table is finished: more levels coming soon\n");
    game = {};
    fc::SetStore(nullptr);
    return report.gaveUp ? 1 : 0;
}

/*
 * Plays the game without a window and turns how it went into the process's exit code. RunHeadless
 * chooses the store, prepares the content, fills the services and hands a single Game to one mode:
 * a script, the monkey, a count of frames, or the autoplay bot. The mode's code is held until the
 * game is gone and the store has tried to save what is pending, because a failed save can still
 * change it.
 */
#include "app/cli/headless_play.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/cli/program.h"
#include "content/launcher.h"
#include "content/services_setup.h"
#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/services/services.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "tools/autoplay_session.h"
#include "tools/monkey.h"
#include "tools/scenario.h"

namespace fc::app {
namespace {

int RunScript(content::Game& game, const Options& o) {
    std::string text, error;
    if (!ReadSmallFile(o.script, tools::kMaxScenarioBytes, &text, &error)) {
        std::fprintf(stderr, "fishcatch: cannot read the script: %s\n", error.c_str());
        return 1;
    }
    tools::ScenarioRunner runner(game, std::cout);
    // With --seed 7 this runs the step "seed 7" ahead of the file's text.
    if (o.seed) runner.Step("seed " + std::to_string(*o.seed), &error);
    bool ok = runner.Run(text, &error);
    // Flushed first, so the script's output stands before the failure line where stdout and stderr
    // share a terminal.
    std::cout.flush();
    if (!ok) std::fprintf(stderr, "fishcatch: %s: %s\n", o.script.c_str(), error.c_str());
    return ok ? 0 : 1;
}

int RunAutoplay(content::Game& game, const Options& o) {
    auto report = tools::PlayLevels(game, o.levels, tools::kTriesPerLevel, tools::PrintLevelLine);
    int reds = 0, yellows = 0, greens = 0;
    // One entry per attempt, not per level: a level failed once and then completed adds two
    // entries, and both count in the colour totals.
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
    // Reaching the end of the table is no failure in itself: only a bot that gave up makes the
    // code 1.
    return report.gaveUp ? 1 : 0;
}

// Random input with the game's invariants checked after every frame; a failure names its seed
// so that support can replay it.
int RunMonkey(content::Game& game, const Options& o, uint64_t seed) {
    // One seed starts both the game and the random input, so the single number printed is enough
    // to repeat both.
    game.Launch(content::kFirstScene, seed);
    tools::MonkeyReport report = tools::RunMonkey(game, o.monkey, seed);
    if (report.failed) {
        std::printf("monkey: seed %llu failed: %s\n", static_cast<unsigned long long>(seed),
                    report.fault.c_str());
        return 1;
    }
    std::printf("monkey: %lld events over %lld frames and %d scene loads, no fault (seed %llu)\n",
                report.events, report.frames, report.scenesLoaded,
                static_cast<unsigned long long>(seed));
    return 0;
}

}  // namespace

std::unique_ptr<SqliteStore> OpenProgressStore(const std::string& path) {
    SqliteStoreOptions options;
    options.onFault = [](const std::string& line) {
        if (!log::Echo()) std::fprintf(stderr, "fishcatch: %s\n", line.c_str());
    };
    return SqliteStore::Open(path, options);
}

int RunHeadless(const Options& o) {
    log::SetEcho(!o.quiet);
    std::unique_ptr<KeyValueStore> store;
    // Borrowed: ownership moves on with the store below, and this pointer serves the save check
    // before the services shut down. It stays null for the memory store, which skips that check.
    SqliteStore* file = nullptr;
    if (!o.store.empty()) {
        auto opened = OpenProgressStore(o.store);
        file = opened.get();
        store = std::move(opened);
    } else {
        store = std::make_unique<MemoryStore>();
    }

    // Nothing listens headless: mix cheaply, and make the sounds as silent clips of their
    // lengths.
    content::Game::SetAudioSampleRate(8000);
    content::Game::SetAudioListened(false);
    std::vector<std::string> errors;
    if (!content::Game::Prepare(errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "fishcatch: %s\n", e.c_str());
        std::fprintf(stderr, "fishcatch: the level table is broken; the game will not start\n");
        return 1;
    }
    content::ServiceSettings settings = content::ServiceSettingsFromEnv();
    settings.userAgent = kUserAgent;
    Services services;
    content::FillHeadlessServices(services, settings, std::move(store));
    content::Game game;
    game.UseServices(services);

    int code = 0;
    if (!o.script.empty()) {
        code = RunScript(game, o);
    } else if (o.monkey > 0) {
        code = RunMonkey(game, o, o.seed.value_or(1));
    } else {
        game.Launch(content::kFirstScene, o.seed);
        // Without --frames the count is -1, so a plain headless run goes to the bot; --autoplay
        // goes there whatever the count. --frames 0 launches the scene, ticks nothing and reports
        // 0 frames.
        if (o.frames >= 0 && !o.autoplay) {
            for (long long f = 0; f < o.frames; ++f) game.world().Tick(1.0f / 60.0f);
            std::printf("ran %lld frames\n", o.frames);
        } else {
            code = RunAutoplay(game, o);
        }
    }
    // The old world goes first, so anything it still writes on its way out comes before the save
    // below.
    game = {};
    // Progress this run could not save is lost with the process: say so, and exit non-zero.
    if (file && !file->SavePending()) {
        std::fprintf(stderr, "fishcatch: %s; %d changes of this run were not saved\n",
                     file->Notice().c_str(), file->UnsavedChanges());
        // A run that already failed keeps its own code: 1 stays 1, 0 becomes 3.
        if (code == 0) code = kProgressNotSaved;
    }
    services.Shutdown();
    return code;
}

}  // namespace fc::app

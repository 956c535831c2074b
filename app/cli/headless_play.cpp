#include "app/cli/headless_play.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "content/launcher.h"
#include "content/services_setup.h"
#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "tools/autoplay.h"
#include "tools/scenario.h"

namespace fc::app {
namespace {

int RunScript(content::Game& game, const Options& o) {
    std::ifstream in(o.script);
    if (!in) {
        std::fprintf(stderr, "fishcatch: cannot read the script %s\n", o.script.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    tools::ScenarioRunner runner(game, std::cout);
    std::string error;
    if (o.seed) runner.Step("seed " + std::to_string(*o.seed), &error);
    bool ok = runner.Run(text.str(), &error);
    std::cout.flush();
    if (!ok) std::fprintf(stderr, "fishcatch: %s: %s\n", o.script.c_str(), error.c_str());
    return ok ? 0 : 1;
}

int RunAutoplay(content::Game& game, const Options& o) {
    auto report = tools::PlayLevels(game, o.levels, 3, [](const tools::LevelResult& r) {
        std::printf("%s\n", tools::FormatLevelLine(r).c_str());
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
    return report.gaveUp ? 1 : 0;
}

}  // namespace

int RunHeadless(const Options& o) {
    log::SetEcho(!o.quiet);
    std::unique_ptr<KeyValueStore> store;
    if (!o.store.empty())
        store = SqliteStore::Open(o.store);
    else
        store = std::make_unique<MemoryStore>();
    SetStore(store.get());

    std::vector<std::string> errors;
    if (!content::Game::Prepare(errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "fishcatch: %s\n", e.c_str());
        std::fprintf(stderr, "fishcatch: the level table is broken; the game will not start\n");
        SetStore(nullptr);
        return 1;
    }
    content::Game::SetAudioSampleRate(8000);  // nothing listens headless
    content::Game::SetAudioListened(false);
    content::InstallHeadlessServices(content::ServiceSettingsFromEnv());
    content::Game game;

    int code = 0;
    if (!o.script.empty()) {
        code = RunScript(game, o);
    } else {
        game.Launch(content::kFirstScene, o.seed);
        if (o.frames >= 0 && !o.autoplay) {
            for (long long f = 0; f < o.frames; ++f) game.world().Tick(1.0f / 60.0f);
            std::printf("ran %lld frames\n", o.frames);
        } else {
            code = RunAutoplay(game, o);
        }
    }
    game = {};
    SetStore(nullptr);
    return code;
}

}  // namespace fc::app

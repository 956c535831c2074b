// The game headless: how many simulated seconds the autoplay gets through per wall-clock
// second, and what one reload of the game scene costs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/memory_store.h"
#include "tools/autoplay_session.h"

namespace {

bool Prepared() {
    static bool ok = [] {
        std::vector<std::string> errors;
        fc::content::Game::SetAudioSampleRate(8000);  // as the headless front end mixes
        return fc::content::Game::Prepare(errors);
    }();
    return ok;
}

void BM_AutoplayTenLevels(benchmark::State& state) {
    fc::log::SetEcho(false);
    if (!Prepared()) {
        state.SkipWithError("the level table did not load");
        return;
    }
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        fc::MemoryStore store;
        fc::Services services{.store = &store};
        fc::content::Game game;
        game.UseServices(services);
        game.Launch(fc::content::kFirstScene, 1);
        auto report = fc::tools::PlayLevels(game, 10, 3);
        simulated += report.simulatedSeconds;
        wall += report.wallSeconds;
        benchmark::DoNotOptimize(report.completed);
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.SetLabel("simulated seconds per wall-clock second (goal: 1000 or more)");
}
BENCHMARK(BM_AutoplayTenLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SceneReload(benchmark::State& state) {
    fc::log::SetEcho(false);
    if (!Prepared()) {
        state.SkipWithError("the level table did not load");
        return;
    }
    fc::MemoryStore store;
    fc::Services services{.store = &store};
    fc::content::Game game;
    game.UseServices(services);
    game.Launch(fc::content::kFirstScene, 1);
    for (int i = 0; i < 30; ++i) game.world().Tick(1.0f / 60);
    for (auto _ : state) game.Reload();
    state.SetLabel("one reload of the game scene (goal: under 2 ms)");
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

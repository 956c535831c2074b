// The game headless: how many simulated seconds the autoplay gets through per wall-clock
// second, how many allocations a simulated frame costs (counted by this program's own
// operator new), and what one reload of the game scene costs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/launcher.h"
#include "counting_allocator.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/memory_store.h"
#include "run/game_manager.h"
#include "tools/autoplay_session.h"

namespace {

bool Prepared() {
    static bool ok = [] {
        std::vector<std::string> errors;
        fc::content::Game::SetAudioSampleRate(8000);  // as the headless front end plays
        fc::content::Game::SetAudioListened(false);
        return fc::content::Game::Prepare(errors);
    }();
    return ok;
}

// The game at its first scene on a store of its own, as the headless front end launches it.
struct LaunchedGame {
    fc::MemoryStore store;
    fc::Services services{.store = &store};
    fc::content::Game game;
    LaunchedGame() {
        game.UseServices(services);
        game.Launch(fc::content::kFirstScene, 1);
    }
};

void BM_AutoplayTenLevels(benchmark::State& state) {
    fc::log::SetEcho(false);
    if (!Prepared()) {
        state.SkipWithError("the level table did not load");
        return;
    }
    double simulated = 0, wall = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        LaunchedGame launched;
        fc::content::Game& game = launched.game;
        const uint64_t before = fc::bench::ThreadAllocations();
        auto report = fc::tools::PlayLevels(game, 10, 3);
        allocations += fc::bench::ThreadAllocations() - before;
        simulated += report.simulatedSeconds;
        wall += report.wallSeconds;
        benchmark::DoNotOptimize(report.completed);
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    // Level loads and spawns included: the steady frames are measured below.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (simulated * 60);
    state.SetLabel("real-time ratio (goal: 5000 or more), allocations per simulated frame");
}
BENCHMARK(BM_AutoplayTenLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

// One minute of play from level 1, frame by frame: how many allocations it makes in all, and
// in how many frames any allocation happens (spawns, catches and page changes may allocate; a
// steady frame of play should not). Steady: no object made or freed in the frame or the one
// before it (what was made starts in the frame after), and the same scene. A steady frame of
// play is a steady frame of a run in progress (not over, not paused) in which, and in the frame
// before which, no page was shown or hidden: the frames between spawns and page changes.
void BM_AutoplayMinute(benchmark::State& state) {
    fc::log::SetEcho(false);
    if (!Prepared()) {
        state.SkipWithError("the level table did not load");
        return;
    }
    const float dt = 1.0f / 60;
    const int frames = 3600;
    uint64_t allocations = 0, allocatingFrames = 0, steadyAllocatingFrames = 0, runs = 0;
    uint64_t steadyFrames = 0, steadyAllocations = 0;
    uint64_t playFrames = 0, playAllocatingFrames = 0, playAllocations = 0;
    // Which pages show, one bit each, and whether a run is in progress.
    const auto pagesShown = [] {
        const fc::GameManager* gm = fc::GameManager::Instance.get();
        if (!gm) return ~0u;
        unsigned bits = 0, bit = 1;
        const auto note = [&](const fc::ObjRef& page) {
            if (page.get() && page.get()->ActiveInHierarchy()) bits |= bit;
            bit <<= 1;
        };
        note(gm->lcompletePanel);
        note(gm->endPanel);
        for (const fc::ObjRef& help : gm->helps) note(help);
        if (gm->gameIsOver || fc::GameManager::gamePaused) bits |= 1u << 31;
        return bits;
    };
    for (auto _ : state) {
        LaunchedGame launched;
        fc::content::Game& game = launched.game;
        for (int i = 0; i < 600 && !fc::GameManager::Instance.get(); ++i) game.world().Tick(dt);
        fc::tools::AutoplayBot bot;
        bool calmBefore = false;  // the frame before made and freed nothing
        bool playBefore = false;  // the frame before was a calm frame of play
        unsigned pagesBefore = pagesShown();
        for (int frame = 0; frame < frames; ++frame) {
            fc::World& world = game.world();
            const uint64_t before = fc::bench::ThreadAllocations();
            const int objectsBefore = world.ObjectCount();
            const uint64_t madeBefore = world.ObjectsMade();
            const int sceneBefore = world.ActiveScene();
            bot.Drive(world);
            world.Tick(dt);
            const uint64_t made = fc::bench::ThreadAllocations() - before;
            allocations += made;
            allocatingFrames += made > 0;
            const bool calm = &world == &game.world() && world.ActiveScene() == sceneBefore &&
                              world.ObjectCount() == objectsBefore &&
                              world.ObjectsMade() == madeBefore;
            if (calm && calmBefore) {
                ++steadyFrames;
                steadyAllocatingFrames += made > 0;
                steadyAllocations += made;
            }
            calmBefore = calm;
            const unsigned pages = pagesShown();
            const bool play = calm && pages == pagesBefore && pages == 0;
            if (play && playBefore) {
                ++playFrames;
                playAllocatingFrames += made > 0;
                playAllocations += made;
            }
            playBefore = play;
            pagesBefore = pages;
            // Past an end page the way the autoplay goes on (not counted as play).
            fc::GameManager* gm = fc::GameManager::Instance.get();
            if (!gm) break;
            const auto shown = [](const fc::ObjRef& page) {
                return page.get() && page.get()->ActiveInHierarchy();
            };
            if (shown(gm->lcompletePanel)) {
                gm->NextLevel();
                bot.Reset();
            } else if (shown(gm->endPanel)) {
                gm->RestartButton();
                bot.Reset();
            }
        }
        ++runs;
    }
    const double perRun = static_cast<double>(runs);
    state.counters["allocs_per_minute"] = static_cast<double>(allocations) / perRun;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (perRun * frames);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames) / perRun;
    state.counters["steady_frames"] = static_cast<double>(steadyFrames) / perRun;
    state.counters["steady_allocating"] = static_cast<double>(steadyAllocatingFrames) / perRun;
    state.counters["steady_allocs"] = static_cast<double>(steadyAllocations) / perRun;
    state.counters["play_frames"] = static_cast<double>(playFrames) / perRun;
    state.counters["play_allocating"] = static_cast<double>(playAllocatingFrames) / perRun;
    state.counters["play_allocs"] = static_cast<double>(playAllocations) / perRun;
    state.SetLabel("a minute of autoplay: allocations, and frames that allocate (goal: 0 steady)");
}
BENCHMARK(BM_AutoplayMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SceneReload(benchmark::State& state) {
    fc::log::SetEcho(false);
    if (!Prepared()) {
        state.SkipWithError("the level table did not load");
        return;
    }
    LaunchedGame launched;
    fc::content::Game& game = launched.game;
    for (int i = 0; i < 30; ++i) game.world().Tick(1.0f / 60);
    for (auto _ : state) game.Reload();
    state.SetLabel("one reload of the game scene (goal: under 2 ms)");
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

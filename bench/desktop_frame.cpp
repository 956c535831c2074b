// CPU per frame in the window: a minute of autoplay (3600 frames of 1/60 s) from level 1, and
// another from the busiest level of the table (the most coins to catch), each frame's
// simulation and render submission timed with the driver idle before it and its own work
// (the swap, the rasterising) left out; the swap is timed apart. Prints, for each, the median
// and the 99th percentile with the driver's draw and upload calls counted (on a software GL
// those shade the vertices on this thread) and without them, the thread's own CPU time for the
// same work (which a machine busy with other work does not inflate as it does the wall clock),
// and the allocations a frame makes on this thread, counted by this program's own operator new.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/desktop/desktop_app.h"
#include "content/assets.h"
#include "content/launcher.h"
#include "counting_allocator.h"
#include "desktop_bench_util.h"
#include "platform/render/gl_renderer.h"
#include "platform/store/sqlite_store.h"
#include "run/game_manager.h"

namespace {

// The level of the table with the most coins to catch (counted from 0).
int BusiestLevel() {
    std::vector<std::string> errors;
    if (!fc::content::Game::Prepare(errors)) return 0;
    const auto& levels = fc::content::Assets().levels;
    int best = 0, most = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        const int coins = levels[i].reds + levels[i].greens + levels[i].yellows;
        if (coins >= most) {
            most = coins;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// CPU time this thread has run, in milliseconds: unlike the wall clock, it does not count the
// time the thread waits for a core, so it holds on a machine busy with other work.
double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Run {
    std::vector<double> total, render, ours, allocations, threadCpu;
    std::vector<double> swap, swapCpu;  // the swap after each frame, wall clock and thread CPU
    int drawCalls = 0, completed = 0;
    size_t allocatingFrames = 0;
    // What a frame sends the driver, summed over the frames: draws, scene triangles, objects
    // drawn and culled, particles.
    double draws = 0, triangles = 0, instances = 0, culled = 0, particles = 0;
};

// A minute (or a brief run) of autoplay in a fresh window, starting at `level` (from 0).
bool Play(int level, int frames, Run& run) {
    const std::string store = "/tmp/fishcatch-bench-frame-" + std::to_string(getpid()) + ".db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    if (level > 0) fc::SqliteStore::Open(store)->SetInt(fc::GameManager::levelsStorageKey, level);
    fc::app::Options o;
    o.window = true;
    o.autoplay = true;
    o.seed = 1;
    o.store = store;
    bool ok = true;
    {
        fc::app::DesktopApp app;
        std::string why;
        if (app.Open(o, &why) != fc::app::DesktopApp::Start::Ok) {
            std::printf("desktop_frame: the window did not open: %s\n", why.c_str());
            ok = false;
        }
        for (int frame = 0; ok && frame < frames && app.PumpEvents(); ++frame) {
            app.FinishGpu();
            const uint64_t allocBefore = fc::bench::ThreadAllocations();
            const double cpu0 = ThreadCpuMilliseconds();
            const auto t0 = std::chrono::steady_clock::now();
            app.Step(1.0f / 60.0f);
            const auto t1 = std::chrono::steady_clock::now();
            run.threadCpu.push_back(ThreadCpuMilliseconds() - cpu0);
            const uint64_t made = fc::bench::ThreadAllocations() - allocBefore;
            run.allocations.push_back(static_cast<double>(made));
            run.allocatingFrames += made > 0;
            run.total.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            run.render.push_back(app.LastRender().cpuMilliseconds);
            run.ours.push_back(run.total.back() - app.LastRender().driverMilliseconds);
            const fc::RenderStats& r = app.LastRender();
            run.drawCalls = std::max(run.drawCalls, r.drawCalls);
            run.draws += r.drawCalls;
            run.triangles += static_cast<double>(r.triangles);
            run.instances += r.instances;
            run.culled += r.culled;
            run.particles += r.particles;
            const double swapCpu0 = ThreadCpuMilliseconds();
            const auto s0 = std::chrono::steady_clock::now();
            app.Present();
            run.swap.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0)
                    .count());
            run.swapCpu.push_back(ThreadCpuMilliseconds() - swapCpu0);
        }
        if (ok) run.completed = app.Autoplay() ? app.Autoplay()->Completed() : 0;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    return ok;
}

void Report(const char* what, const Run& run) {
    using fc::bench::Percentile;
    const double median = Percentile(run.total, 50), p99 = Percentile(run.total, 99);
    const double oursMedian = Percentile(run.ours, 50);
    double allocs = 0;
    for (double a : run.allocations) allocs += a;
    std::printf("%s: frames %zu, levels completed %d, most draw calls in a frame %d\n", what,
                run.total.size(), run.completed, run.drawCalls);
    std::printf(
        "  CPU per frame (simulation + render submission): median %.3f ms, p99 %.3f ms, "
        "worst %.3f ms (goal: median 0.25 ms, p99 0.6 ms) %s\n",
        median, p99, Percentile(run.total, 100), median <= 0.25 && p99 <= 0.6 ? "ok" : "OVER");
    const double frames = run.total.empty() ? 1.0 : static_cast<double>(run.total.size());
    std::printf(
        "  a frame on average: %.1f draws, %.0f scene triangles, %.1f objects drawn, %.1f "
        "culled, %.1f particles\n",
        run.draws / frames, run.triangles / frames, run.instances / frames, run.culled / frames,
        run.particles / frames);
    std::printf("    of which render submission: median %.3f ms, p99 %.3f ms\n",
                Percentile(run.render, 50), Percentile(run.render, 99));
    std::printf(
        "    the main thread's own CPU time for it (without waits for a core): median %.3f ms, "
        "p99 %.3f ms\n",
        Percentile(run.threadCpu, 50), Percentile(run.threadCpu, 99));
    std::printf(
        "  without the time inside the driver's draws and uploads (where a software GL shades\n"
        "  the vertices): median %.3f ms, p99 %.3f ms (goal: median 0.08 ms) %s\n",
        oursMedian, Percentile(run.ours, 99), oursMedian <= 0.08 ? "ok" : "OVER");
    std::printf(
        "  the swap after the frame (not in the figures above; the driver sends the picture and "
        "wakes its\n  drawing threads): median %.3f ms, p99 %.3f ms; the main thread's CPU for "
        "it: median %.3f ms, p99 %.3f ms\n",
        Percentile(run.swap, 50), Percentile(run.swap, 99), Percentile(run.swapCpu, 50),
        Percentile(run.swapCpu, 99));
    std::printf(
        "  allocations on the main thread: %.1f a frame on average, median %.0f, p99 %.0f; "
        "%zu of %zu frames allocate (goal: none in a steady frame)\n",
        run.total.empty() ? 0.0 : allocs / static_cast<double>(run.total.size()),
        Percentile(run.allocations, 50), Percentile(run.allocations, 99), run.allocatingFrames,
        run.total.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (!fc::bench::HaveDisplay()) return fc::bench::SkipWithoutDisplay("desktop_frame");
    const int frames = fc::bench::Brief(argc, argv) ? 600 : 3600;
    const int busiest = BusiestLevel();
    Run first, busy;
    const bool ok = Play(0, frames, first) && Play(busiest, frames, busy);
    SDL_Quit();
    if (!ok) return 1;
    Report("level 1", first);
    const std::string name = "level " + std::to_string(busiest + 1) + " (the busiest)";
    Report(name.c_str(), busy);
    return 0;
}

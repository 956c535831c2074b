// CPU per frame in the window: 60 seconds of autoplay (3600 frames of 1/60 s), each frame's
// simulation and render submission timed with the driver idle before it and its own work
// (the swap, the rasterising) left out. Prints the median and the 99th percentile, the render
// submission's share, and the same without the time spent inside the driver's draw and upload
// calls (on a software GL those shade the vertices on this thread).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/desktop/desktop_app.h"
#include "desktop_bench_util.h"

int main(int argc, char** argv) {
    if (!fc::bench::HaveDisplay()) return fc::bench::SkipWithoutDisplay("desktop_frame");
    const std::string store = "/tmp/fishcatch-bench-frame-" + std::to_string(getpid()) + ".db";
    fc::app::Options o;
    o.window = true;
    o.autoplay = true;
    o.seed = 1;
    o.store = store;
    std::vector<double> total, render, ours;
    {
        fc::app::DesktopApp app;
        std::string why;
        if (app.Open(o, &why) != fc::app::DesktopApp::Start::Ok) {
            std::printf("desktop_frame: the window did not open: %s\n", why.c_str());
            return 1;
        }
        int drawCalls = 0;
        const int frames = fc::bench::Brief(argc, argv) ? 600 : 3600;
        for (int frame = 0; frame < frames && app.PumpEvents(); ++frame) {
            app.FinishGpu();
            const auto t0 = std::chrono::steady_clock::now();
            app.Step(1.0f / 60.0f);
            const auto t1 = std::chrono::steady_clock::now();
            total.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            render.push_back(app.LastRender().cpuMilliseconds);
            ours.push_back(total.back() - app.LastRender().driverMilliseconds);
            drawCalls = std::max(drawCalls, app.LastRender().drawCalls);
            app.Present();
        }
        std::printf("frames: %zu, levels completed: %d, most draw calls in a frame: %d\n",
                    total.size(), app.Autoplay() ? app.Autoplay()->Completed() : 0, drawCalls);
    }
    SDL_Quit();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    const double median = fc::bench::Percentile(total, 50), p99 = fc::bench::Percentile(total, 99);
    std::printf(
        "CPU per frame (simulation + render submission): median %.3f ms, p99 %.3f ms, "
        "worst %.3f ms (goal: median under 2 ms) %s\n",
        median, p99, fc::bench::Percentile(total, 100), median < 2 ? "ok" : "OVER");
    std::printf("  of which render submission: median %.3f ms, p99 %.3f ms\n",
                fc::bench::Percentile(render, 50), fc::bench::Percentile(render, 99));
    std::printf(
        "  without the time inside the driver's draws and uploads (where a software GL\n"
        "  shades the vertices): median %.3f ms, p99 %.3f ms\n",
        fc::bench::Percentile(ours, 50), fc::bench::Percentile(ours, 99));
    return 0;
}

// Peak memory in the window: five minutes of autoplay (18000 frames of 1/60 s, as fast as
// they render). The resident set is read every 300 frames and at every level's start, split
// into the GL driver's libraries (a software driver's compiler alone is tens of megabytes)
// and the rest; its kernel-counted peak is read at the end. A level should cost no more than
// the one before it. The floor is the peak of an empty SDL2 + OpenGL ES 2 window on the same
// driver (bench_empty_window, launched first, its peak as the kernel counted it). Beside it,
// the same window drawing one triangle with the simplest program shows what the driver itself
// costs once anything is drawn.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/desktop/desktop_app.h"
#include "desktop_bench_util.h"

extern char** environ;

namespace {

// The empty window's peak resident megabytes over its whole run (with `option`, if any);
// 0 when it could not run.
double EmptyWindowPeakMegabytes(const char* option = nullptr) {
    std::string program = FC_EMPTY_WINDOW_BIN;
    std::string given = option ? option : "";
    char* argv[] = {program.data(), option ? given.data() : nullptr, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return 0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    if (!fc::bench::HaveDisplay()) return fc::bench::SkipWithoutDisplay("desktop_memory");
    // The figure includes the sound: a game that finds no sound device makes no music, so SDL's
    // silent stand-in device is used (unless one is named), and the music is made and played as
    // on a player's machine.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string store = "/tmp/fishcatch-bench-memory-" + std::to_string(getpid()) + ".db";
    const char* framesEnv = std::getenv("FISHCATCH_BENCH_FRAMES");  // a shorter run, by hand
    const int frames = framesEnv                      ? std::atoi(framesEnv)
                       : fc::bench::Brief(argc, argv) ? 1800
                                                      : 18000;
    const double floor = EmptyWindowPeakMegabytes();
    const double oneTriangle = EmptyWindowPeakMegabytes("--one-triangle");
    const double before = fc::bench::StatusMegabytes("VmRSS");
    fc::app::Options o;
    o.window = true;
    o.autoplay = true;
    o.seed = 1;
    o.store = store;
    std::vector<double> atLevel;  // without the driver's libraries
    double opened = 0, driver = 0, peakOwn = 0;
    auto sample = [&] {
        driver = fc::bench::DriverLibraryMegabytes();
        const double own = fc::bench::StatusMegabytes("VmRSS") - driver;
        peakOwn = std::max(peakOwn, own);
        return own;
    };
    {
        fc::app::DesktopApp app;
        std::string why;
        if (app.Open(o, &why) != fc::app::DesktopApp::Start::Ok) {
            std::printf("desktop_memory: the window did not open: %s\n", why.c_str());
            return 1;
        }
        opened = fc::bench::StatusMegabytes("VmRSS");
        int levels = -1;
        for (int frame = 0; frame < frames && app.PumpEvents(); ++frame) {
            if (!app.Step(1.0f / 60.0f)) break;
            app.Present();
            if (frame % 300 == 0) sample();
            const int done = app.Autoplay()->Completed();
            if (done != levels) {
                levels = done;
                atLevel.push_back(sample());
                std::printf("level %d starts: %.1f MB resident besides the driver's %.1f MB\n",
                            levels + 1, atLevel.back(), driver);
                std::fflush(stdout);
            }
        }
    }
    SDL_Quit();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    const double peak = fc::bench::StatusMegabytes("VmHWM");
    std::printf("resident before the window %.1f MB, after start-up %.1f MB\n", before, opened);
    std::printf(
        "peak resident over %.0f minutes of autoplay: %.1f MB in all (goal: under 80 MB) "
        "%s; %.1f MB of it the GL driver's libraries, %.1f MB at most besides them\n",
        frames / 3600.0, peak, peak < 80 ? "ok" : "OVER", driver, peakOwn);
    if (floor > 0)
        std::printf(
            "empty window (floor) peak %.1f MB; the game's %.1f MB is %.1f MB over it (goal: at "
            "most 25 MB) %s\n",
            floor, peak, peak - floor, peak - floor <= 25 ? "ok" : "OVER");
    else
        std::printf("empty window (floor): did not run, no floor to compare with\n");
    if (floor > 0 && oneTriangle > 0)
        std::printf(
            "the same window drawing one triangle: peak %.1f MB, %.1f MB over the empty one (the "
            "driver's cost once anything is drawn); the game's is %.1f MB over it\n",
            oneTriangle, oneTriangle - floor, peak - oneTriangle);
    if (atLevel.size() >= 3) {
        // From the second level on: the first one still fills the caches.
        const double growth =
            (atLevel.back() - atLevel[1]) / static_cast<double>(atLevel.size() - 2);
        std::printf("growth from level to level: %+.2f MB a level over %zu levels %s\n", growth,
                    atLevel.size() - 1, growth < 0.25 ? "ok (none)" : "GROWING");
    }
    return 0;
}

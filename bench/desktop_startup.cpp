// Start to first frame shown: from launching fishcatch-desktop to the return of its first
// buffer swap (SDL and GL start-up, the store, the assets and sounds, the font, the scene and
// one frame), in pairs with launches of an empty SDL2 + OpenGL ES 2 window to its first swap
// (bench_empty_window, the floor), so the game's own cost is the difference of the medians.
// Also the time from the first frame to the process's exit, for both. 40 pairs (3 when brief);
// the first may pay for cold disk caches. On a busy machine the window's own start wanders by
// tens of milliseconds from launch to launch, so the game's cost is also given as the median of
// each pair's difference, which a slow stretch of the machine shifts for both of a pair alike.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "desktop_bench_util.h"

extern char** environ;

namespace {

// One launch of `args` (the program first): milliseconds to the first frame, and to the
// process's exit; false on failure.
bool Launch(std::vector<std::string> args, double& firstFrameMs, double& exitMs) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("FISHCATCH_REPORT_FIRST_FRAME=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    const auto at = text.find("first-frame-clock-ns ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    const long long ns = std::stoll(text.substr(at + std::strlen("first-frame-clock-ns ")));
    const auto shown = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
    firstFrameMs = std::chrono::duration<double, std::milli>(shown - start).count();
    exitMs = std::chrono::duration<double, std::milli>(end - start).count();
    return true;
}

struct Series {
    std::vector<double> first, exit;  // to the first frame; from it to the exit
};

void PrintSeries(const char* what, const Series& s) {
    using fc::bench::Percentile;
    std::printf(
        "%s: first frame median %.1f ms (best %.1f, worst %.1f); exit after it median %.1f ms "
        "(best %.1f, worst %.1f)\n",
        what, Percentile(s.first, 50), Percentile(s.first, 0), Percentile(s.first, 100),
        Percentile(s.exit, 50), Percentile(s.exit, 0), Percentile(s.exit, 100));
}

}  // namespace

int main(int argc, char** argv) {
    if (!fc::bench::HaveDisplay()) return fc::bench::SkipWithoutDisplay("desktop_startup");
    const std::string store = "/tmp/fishcatch-bench-startup-" + std::to_string(getpid()) + ".db";
    const std::vector<std::string> game = {FC_DESKTOP_BIN, "--frames", "1", "--store", store};
    const std::vector<std::string> empty = {FC_EMPTY_WINDOW_BIN};
    Series g, floor;
    const int pairs = fc::bench::Brief(argc, argv) ? 3 : 40;
    std::vector<double> differences;  // the game's first frame less the empty window's, a pair
    for (int i = 0; i < pairs; ++i) {
        double f = 0, e = 0, ff = 0, fe = 0;
        if (!Launch(game, f, e)) {
            std::printf("desktop_startup: launch %d of the game failed\n", i + 1);
            return 1;
        }
        if (!Launch(empty, ff, fe)) {
            std::printf("desktop_startup: launch %d of the empty window failed\n", i + 1);
            return 1;
        }
        std::printf(
            "pair %d: game first frame after %.1f ms (exited %.1f ms later), empty window "
            "after %.1f ms (exited %.1f ms later)\n",
            i + 1, f, e - f, ff, fe - ff);
        g.first.push_back(f);
        g.exit.push_back(e - f);
        floor.first.push_back(ff);
        floor.exit.push_back(fe - ff);
        differences.push_back(f - ff);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    PrintSeries("game", g);
    PrintSeries("empty window (floor)", floor);
    const double median = fc::bench::Percentile(g.first, 50);
    const double over = median - fc::bench::Percentile(floor.first, 50);
    std::printf(
        "start to first frame shown: median %.0f ms, best %.0f ms, worst %.0f ms "
        "(goal: under 300 ms) %s\n",
        median, fc::bench::Percentile(g.first, 0), fc::bench::Percentile(g.first, 100),
        median < 300 ? "ok" : "OVER");
    std::printf("over the empty window: %.1f ms (median of %d pairs; goal: at most 15 ms) %s\n",
                over, pairs, over <= 15 ? "ok" : "OVER");
    std::printf("over the empty window pair by pair: median %.1f ms (best %.1f, worst %.1f) %s\n",
                fc::bench::Percentile(differences, 50), fc::bench::Percentile(differences, 0),
                fc::bench::Percentile(differences, 100),
                fc::bench::Percentile(differences, 50) <= 15 ? "ok" : "OVER");
    const double exitOver = fc::bench::Percentile(g.exit, 50);
    std::printf(
        "game's exit after its first frame: median %.1f ms (a one-frame run opens no sound "
        "device; goal: under 20 ms) %s\n",
        exitOver, exitOver < 20 ? "ok" : "OVER");
    return 0;
}

// Start to first frame shown: from launching fishcatch-desktop to the return of its first
// buffer swap (SDL and GL start-up, the store, the assets and sounds, the font, the scene and
// one frame). Five launches (two when brief); the first may pay for cold disk caches.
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

// One launch: milliseconds to the first frame, and to the process's exit; <0 on failure.
bool Launch(const std::string& store, double& firstFrameMs, double& exitMs) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {FC_DESKTOP_BIN, "--frames", "1", "--store", store};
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
    const int rc = posix_spawn(&pid, FC_DESKTOP_BIN, &actions, nullptr, argv.data(), envp.data());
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

}  // namespace

int main(int argc, char** argv) {
    if (!fc::bench::HaveDisplay()) return fc::bench::SkipWithoutDisplay("desktop_startup");
    const std::string store = "/tmp/fishcatch-bench-startup-" + std::to_string(getpid()) + ".db";
    std::vector<double> first, exits;
    const int launches = fc::bench::Brief(argc, argv) ? 2 : 5;
    for (int i = 0; i < launches; ++i) {
        double f = 0, e = 0;
        if (!Launch(store, f, e)) {
            std::printf("desktop_startup: launch %d failed\n", i + 1);
            return 1;
        }
        std::printf("launch %d: first frame shown after %.0f ms (exited after %.0f ms)\n", i + 1, f,
                    e);
        first.push_back(f);
        exits.push_back(e);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    const double median = fc::bench::Percentile(first, 50);
    std::printf(
        "start to first frame shown: median %.0f ms, best %.0f ms, worst %.0f ms "
        "(goal: under 300 ms) %s\n",
        median, fc::bench::Percentile(first, 0), fc::bench::Percentile(first, 100),
        median < 300 ? "ok" : "OVER");
    return 0;
}

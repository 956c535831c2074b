/*
 * Starts a program through posix_spawnp with the caller's environment and leaves a detached thread
 * to wait for it, so true means that it started, not that it succeeded.
 */
#include "platform/services/spawn_process.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace fc {

bool SpawnDetached(const std::vector<std::string>& argv, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (argv.empty() || argv[0].empty()) return fail("no program given");

    // These pointers borrow the strings of argv, which outlive the call; the null entry ends the
    // list.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return fail("out of memory");
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number, so the text comes from rc and not from errno.
    if (rc != 0) return fail(std::string(argv[0]) + ": " + std::strerror(rc));

    // Collect the exit status off the caller's thread; the helper may run for a long time.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child ends; only then is it repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace fc

// Child processes for the store tests: a body run in a forked child whose test failures count
// as the parent's, and a peer that runs store commands sent to it line by line, for playing a
// second copy of the game.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/store/sqlite_store.h"

namespace fc::testing_files {

// The exit code of a child that found it cannot run its body here.
inline constexpr int kChildSkipped = 77;

// Runs prepare and then body in a forked child. prepare returning false skips the body;
// returns false then (and the test should skip), true when the body ran.
inline bool RunInChild(const std::function<bool()>& prepare, const std::function<void()>& body) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == -1) return false;
    if (child == 0) {
        if (!prepare()) _exit(kChildSkipped);
        // Only failures of the body count, not those the test had before the fork.
        const ::testing::TestResult& result =
            *::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int before = result.total_part_count();
        body();
        bool failed = false;
        for (int i = before; i < result.total_part_count(); ++i) {
            failed = failed || result.GetTestPartResult(i).failed();
        }
        std::fflush(nullptr);
        _exit(failed ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kChildSkipped) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return true;
}

// Another process with a store of its own on a file. Commands, one a line, each answered with
// one line:
//   open            opens the store               -> "persistent" or "memory"
//   set KEY N       SetInt                        -> "ok"
//   get KEY         GetInt                        -> the number
//   close           destroys the store            -> "ok"
class StorePeer {
public:
    explicit StorePeer(const std::string& path) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            Serve(path, fdopen(toChild[0], "r"), fdopen(fromChild[1], "w"));
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        to_ = fdopen(toChild[1], "w");
        from_ = fdopen(fromChild[0], "r");
    }
    ~StorePeer() {
        if (to_) std::fclose(to_);  // the child's end of input: it closes its store and exits
        if (from_) std::fclose(from_);
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
    }
    StorePeer(const StorePeer&) = delete;
    StorePeer& operator=(const StorePeer&) = delete;

    std::string Ask(const std::string& command) {
        std::fprintf(to_, "%s\n", command.c_str());
        std::fflush(to_);
        char line[256] = {};
        if (!std::fgets(line, sizeof line, from_)) return "(no answer)";
        std::string answer(line);
        if (!answer.empty() && answer.back() == '\n') answer.pop_back();
        return answer;
    }
    int Get(const std::string& key) { return std::stoi(Ask("get " + key)); }

private:
    static void Serve(const std::string& path, FILE* in, FILE* out) {
        std::unique_ptr<SqliteStore> store;
        char line[256];
        while (std::fgets(line, sizeof line, in)) {
            std::istringstream words(line);
            std::string command, key;
            int value = 0;
            words >> command >> key >> value;
            std::string answer = "ok";
            if (command == "open") {
                store = SqliteStore::Open(path);
                answer = store->IsPersistent() ? "persistent" : "memory";
            } else if (command == "set" && store) {
                store->SetInt(key, value);
            } else if (command == "get" && store) {
                answer = std::to_string(store->GetInt(key));
            } else if (command == "close") {
                store.reset();
            } else {
                answer = "bad command";
            }
            std::fprintf(out, "%s\n", answer.c_str());
            std::fflush(out);
        }
    }

    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

}  // namespace fc::testing_files

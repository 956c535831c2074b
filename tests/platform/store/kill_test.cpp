// The store killed at random moments: a child plays on a real progress file, telling the parent
// each value once its setter has returned, and is killed with SIGKILL after a random delay.
// After every kill each value told is in the file, and nothing went backwards.
//
// FISHCATCH_KILLS sets how many kills (a few hundred by default; `make soak` runs thousands),
// FISHCATCH_KILL_SEED the random delays (a failure prints the seed to replay it with).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "tests/platform/store/store_test_files.h"

namespace fc {
namespace {

using testing_files::TempDir;

constexpr int kDefaultKills = 300;

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// What one step of play writes for step n: the level, the coins and the owned-fish text.
std::string FishFor(int n) {
    return std::string(static_cast<size_t>(n % 97), 'f') + std::to_string(n);
}

// The child: continues from what the file holds and tells the parent each finished step.
[[noreturn]] void Play(const std::string& path, int tell) {
    auto store = SqliteStore::Open(path);
    int n = store->GetInt("LevelsFinished");
    int start = -n - 1;  // told first: where it started
    if (write(tell, &start, sizeof start) != sizeof start) _exit(2);
    for (;;) {
        ++n;
        store->SetInt("LevelsFinished", n);
        store->SetInt("totalCoins", n * 10);
        store->SetString("vehicleBought", FishFor(n));
        if (write(tell, &n, sizeof n) != sizeof n) _exit(2);
    }
}

TEST(StoreKill, EveryValueToldSurvivesAKillAndNothingGoesBackwards) {
    const int kills = EnvNumber("FISHCATCH_KILLS", kDefaultKills);
    const unsigned seed = static_cast<unsigned>(EnvNumber("FISHCATCH_KILL_SEED", 1));
    std::mt19937 random(seed);
    // Mostly within a few steps of play, now and then right at the open.
    std::uniform_int_distribution<int> delayMicros(0, 12000);

    TempDir dir;
    const std::string path = dir.File("progress.db");
    log::SetEcho(false);  // a line per reopen would drown the output
    int seen = 0;         // the level the file held after the last kill
    int seenCoins = 0;
    long long steps = 0;
    int killedDuringOpen = 0;
    for (int round = 0; round < kills && !HasFailure(); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round) +
                     " of FISHCATCH_KILL_SEED=" + std::to_string(seed));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(pipeEnds[0]);
            Play(path, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        const int delay = round % 16 == 0 ? delayMicros(random) / 20 : delayMicros(random);
        timespec pause{0, delay * 1000L};
        nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);

        // Everything the child told before it died is still in the pipe.
        int told = -1, start = -1, number = 0;
        while (read(pipeEnds[0], &number, sizeof number) == sizeof number) {
            if (number < 0) {
                start = -number - 1;
            } else {
                told = number;
            }
        }
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        if (start < 0) {
            ++killedDuringOpen;
        } else {
            EXPECT_EQ(start, seen) << "the child did not start from what the file held";
        }

        LogCapture log;
        auto store = SqliteStore::Open(path);
        ASSERT_TRUE(store->IsPersistent()) << "the killed child's lock outlived it";
        EXPECT_EQ(log.ErrorCount(), 0) << "the file was found damaged or unusable";
        const int levels = store->GetInt("LevelsFinished");
        const int coins = store->GetInt("totalCoins");
        const std::string fish = store->GetString("vehicleBought");
        // The step in flight at the kill may or may not have reached the file.
        const int floor = told >= 0 ? told : seen;
        EXPECT_GE(levels, floor) << "a value told was lost";
        EXPECT_LE(levels, floor + 1);
        EXPECT_GE(levels, seen) << "progress went backwards";
        // The three keys of a step are saved one after the other: each holds the step told
        // or a later one, never beyond the level.
        const int coinStep = coins / 10;
        const size_t digits = fish.find_first_not_of('f');
        const int fishStep = digits == std::string::npos ? 0 : std::atoi(fish.c_str() + digits);
        EXPECT_EQ(coins, coinStep * 10);
        if (levels > 0) {
            EXPECT_EQ(fish, FishFor(fishStep));
        }
        for (int step : {coinStep, fishStep}) {
            EXPECT_GE(step, told) << "a value told was lost";
            EXPECT_LE(step, levels) << "a later key is ahead of the level";
        }
        EXPECT_GE(coinStep, seenCoins) << "coins went backwards";
        seenCoins = coinStep;
        if (told >= 0) steps += told - seen;
        seen = levels;
    }
    log::SetEcho(true);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"progress.db", "progress.db.lock"}))
        << "a file was moved aside";
    std::printf("kill test: %d kills (%d during the open), %lld steps told, %s\n", kills,
                killedDuringOpen, steps, HasFailure() ? "SOME LOST" : "all found again");
}

}  // namespace
}  // namespace fc

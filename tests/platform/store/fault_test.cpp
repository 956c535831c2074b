// The store on a disk that fills up, a file that may not grow, read-only media and a file that
// another program keeps locked: each fault is told once (log line, onFault, notice), the values
// stay in memory for the run, and nothing the file already held is lost.
//
// The small disks are tmpfs mounts in a mount namespace of a child process of their own, so
// they need root (or the right to mount); without it those tests are skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "tests/platform/store/child_process.h"
#include "tests/platform/store/store_test_files.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using testing_files::RawDatabase;
using testing_files::ReadBytes;
using testing_files::RunInChild;
using testing_files::SameBytes;
using testing_files::TempDir;

constexpr const char* kNoMount =
    "needs root (or the right to mount) to put the store on a small tmpfs of its own";

// A fresh tmpfs of the given size at folder, seen only by this process (call in a child).
bool MountSmallDisk(const std::string& folder, const char* options) {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("fc-store-test", folder.c_str(), "tmpfs", 0, options) == 0;
}

// Fills the disk that holds path with one file; returns false when the disk did not fill.
bool FillDisk(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const std::string block(4096, 'z');
    for (int i = 0; i < 100000; ++i) {
        if (std::fwrite(block.data(), 1, block.size(), file) != block.size()) break;
        if (std::fflush(file) != 0) break;
    }
    std::fclose(file);
    return true;
}

std::string StoredInt(const std::string& path, const char* key) {
    return RawDatabase(path).QueryText(std::string("SELECT ivalue FROM kv WHERE key='") + key +
                                       "'");
}

// A store that counts what it told.
struct ToldStore {
    std::vector<std::string> told;
    std::unique_ptr<SqliteStore> store;

    explicit ToldStore(const std::string& path,
                       std::chrono::milliseconds busy = std::chrono::milliseconds(200)) {
        SqliteStoreOptions options;
        options.busyTimeout = busy;
        options.onFault = [this](const std::string& line) { told.push_back(line); };
        store = SqliteStore::Open(path, options);
    }
    SqliteStore* operator->() const { return store.get(); }
};

// The part every write fault shares: the store starts with saved values, then `fault` makes
// writes fail, a few changes are made, and `mend` lets writes through again.
void ExpectWriteFaultIsToldAndMended(const std::string& path, const std::function<void()>& fault,
                                     const std::function<void()>& mend, const std::string& notice) {
    LogCapture log;
    ToldStore s(path, std::chrono::milliseconds(20));
    ASSERT_TRUE(s->IsPersistent());
    s->SetInt("LevelsFinished", 5);
    s->SetString("IsRated", "true");
    ASSERT_TRUE(s->SavePending());
    EXPECT_TRUE(s.told.empty());

    fault();
    s->SetString("vehicleBought", std::string(200 * 1024, 'x'));
    s->SetInt("LevelsFinished", 6);
    s->SetInt("totalCoins", 1000);
    ASSERT_EQ(s.told.size(), 1u) << "the fault was told more than once, or not at all";
    EXPECT_NE(s.told[0].find("could not save"), std::string::npos) << s.told[0];
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(s->Notice(), notice);
    EXPECT_EQ(s->GetInt("LevelsFinished"), 6) << "the run lost its own progress";
    EXPECT_FALSE(s->SavePending());
    EXPECT_EQ(s->UnsavedChanges(), 3);
    EXPECT_EQ(StoredInt(path, "LevelsFinished"), "5") << "what the file held was lost";

    mend();
    s->SetInt("HighScore", 1);
    EXPECT_EQ(s->Notice(), "");
    EXPECT_TRUE(s->SavePending());
    s.store.reset();
    auto reopened = SqliteStore::Open(path);
    EXPECT_EQ(reopened->GetInt("LevelsFinished"), 6);
    EXPECT_EQ(reopened->GetInt("totalCoins"), 1000);
    EXPECT_EQ(reopened->GetString("vehicleBought").size(), 200u * 1024);
    EXPECT_EQ(reopened->GetString("IsRated"), "true");
}

TEST(StoreFaults, AFullDiskIsToldOnceAndTheChangesAreSavedWhenThereIsRoomAgain) {
    TempDir dir;
    const std::string disk = dir.File("disk");
    fs::create_directory(disk);
    bool ran = RunInChild([&] { return MountSmallDisk(disk, "size=1m"); },
                          [&] {
                              const std::string filler = disk + "/filler";
                              ExpectWriteFaultIsToldAndMended(
                                  disk + "/progress.db", [&] { ASSERT_TRUE(FillDisk(filler)); },
                                  [&] { fs::remove(filler); },
                                  "progress can't be saved: the disk is full");
                          });
    if (!ran) GTEST_SKIP() << kNoMount;
}

// ulimit -f: without the signal ignored, the first write past the limit kills the game.
TEST(StoreFaults, AFileSizeLimitIsAFailedWriteNotTheEndOfTheGame) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // The child starts with the signal's default, as a game started from a shell does.
    bool ran = RunInChild([] { return signal(SIGXFSZ, SIG_DFL) != SIG_ERR; },
                          [&] {
                              ExpectWriteFaultIsToldAndMended(
                                  path,
                                  [] {
                                      rlimit limit{64 * 1024, RLIM_INFINITY};
                                      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                                  },
                                  [] {
                                      rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
                                      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                                  },
                                  "progress can't be saved: the progress file has reached the "
                                  "largest size allowed");
                          });
    ASSERT_TRUE(ran);
}

TEST(StoreFaults, AnotherProgramHoldingTheFileToTheEndIsToldAndLosesNothingStored) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    std::unique_ptr<RawDatabase> other;
    ExpectWriteFaultIsToldAndMended(
        path,
        [&] {
            other = std::make_unique<RawDatabase>(path);
            other->Exec("BEGIN EXCLUSIVE");
        },
        [&] {
            other->Exec("ROLLBACK");
            other.reset();
        },
        "progress can't be saved: another program is holding the progress file");
}

TEST(StoreFaults, ReadOnlyMediaAreReadAndToldAndLeftAsTheyWere) {
    TempDir dir;
    const std::string disk = dir.File("disk");
    fs::create_directory(disk);
    bool ran = RunInChild(
        [&] { return MountSmallDisk(disk, "size=256k"); },
        [&] {
            const std::string path = disk + "/progress.db";
            {
                auto store = SqliteStore::Open(path);
                store->SetInt("LevelsFinished", 12);
                store->SetString("vehicleBought", "flags");
            }
            ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
            const std::string bytes = ReadBytes(path);

            LogCapture log;
            ToldStore s(path);
            EXPECT_FALSE(s->IsPersistent());
            EXPECT_EQ(s->GetInt("LevelsFinished"), 12) << "what the file holds was not read";
            EXPECT_EQ(s->GetString("vehicleBought"), "flags");
            ASSERT_EQ(s.told.size(), 1u);
            EXPECT_EQ(s->Notice(),
                      "progress can't be saved: the progress file or its folder is read-only");
            s->SetInt("LevelsFinished", 13);
            EXPECT_EQ(s->GetInt("LevelsFinished"), 13);
            EXPECT_FALSE(s->SavePending());
            s.store.reset();
            EXPECT_EQ(s.told.size(), 1u);
            EXPECT_EQ(log.ErrorCount(), 1);
            EXPECT_TRUE(SameBytes(ReadBytes(path), bytes));
        });
    if (!ran) GTEST_SKIP() << kNoMount;
}

}  // namespace
}  // namespace fc

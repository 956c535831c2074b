// The file backend: durability, and what it does with files it cannot use.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "tests/platform/store/child_process.h"
#include "tests/platform/store/store_test_files.h"

namespace fc {
namespace {

using namespace std::chrono_literals;
using testing_files::kStoreTable;
using testing_files::RawDatabase;
using testing_files::ReadBytes;
using testing_files::SameBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;

// The names in dir but the lock file, which a store leaves beside the file it held.
std::vector<std::string> NamesButLock(const TempDir& dir) {
    std::vector<std::string> names = dir.Names();
    // The lock's name is fixed to that of progress.db. When no such file exists std::remove finds
    // nothing and the list comes back unchanged.
    names.erase(std::remove(names.begin(), names.end(), "progress.db.lock"), names.end());
    return names;
}

// Locks are given up on quickly so that the lock tests stay short.
const SqliteStoreOptions kQuickLocks{std::chrono::milliseconds(20)};

// The names in dir that are moved-aside copies of progress.db.
std::vector<std::string> MovedAside(const TempDir& dir) {
    // regex_match has to cover the whole name, so a copy's "-wal" companion is not counted: after
    // the eight and six digits only a dash with more digits may follow. The expression is compiled
    // once and shared by later calls.
    static const std::regex pattern(R"(progress\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> moved;
    for (const std::string& name : dir.Names()) {
        if (std::regex_match(name, pattern)) moved.push_back(name);
    }
    return moved;
}

// A progress file with enough in it to span many pages, written and closed by the store.
std::string MakeFullStore(const std::string& path) {
    {
        // The inner scope destroys the store before the bytes are read, so what is returned is the
        // file as a closed store leaves it, with no write still under way.
        auto store = SqliteStore::Open(path);
        for (int i = 0; i < 400; ++i) {
            // 400 values of 300 bytes make 120,000 bytes, about 30 pages of 4096. The fill byte
            // comes from the key's number, so a test can work out from "key37" alone that the
            // value must be 300 bytes of 37. It wraps at 256: key256 holds the same bytes as key0.
            store->SetString("key" + std::to_string(i), std::string(300, static_cast<char>(i)));
        }
    }
    return ReadBytes(path);
}

// The same size and seed give the same bytes on each call, so a test can write them to a file and
// later generate them again as the expected content. Each byte is the low eight bits of one number
// from the generator.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// Neither "deep" nor "er" exists beforehand, so opening has to make both folders before it can
// make the file. The value is then read through a second store, which proves that it went to disk
// and not just to memory.
TEST(SqliteStore, MissingFileIsCreatedWithItsFolders) {
    TempDir dir;
    const std::string path = dir.File("deep/er/progress.db");
    LogCapture log;
    {
        auto store = SqliteStore::Open(path);
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("LevelsFinished", 2);
    }
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(SqliteStore::Open(path)->GetInt("LevelsFinished"), 2);
}

// Two stores on one file, as two copies of the game would have: the second reads what the
// file holds and never writes it, so neither can undo what the other saved.
TEST(SqliteStore, ASecondStoreOnTheSameFileReadsItButNeverWritesIt) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    LogCapture log;
    auto holder = SqliteStore::Open(path);
    holder->SetInt("LevelsFinished", 17);
    // The length is passed because the text holds a zero byte. Built from the literal alone, the
    // string would end after its first byte and the test would no longer show that binary text
    // comes through whole.
    holder->SetString("vehicleBought", std::string("\x01\x00\x01", 3));
    holder->SetInt("totalCoins", 2000);

    std::vector<std::string> told;
    SqliteStoreOptions options;
    // The callback keeps a reference to told, which is declared before the store that uses it and
    // so outlives it.
    options.onFault = [&](const std::string& line) { told.push_back(line); };
    auto second = SqliteStore::Open(path, options);
    EXPECT_FALSE(second->IsPersistent());
    EXPECT_EQ(second->GetInt("LevelsFinished"), 17);
    EXPECT_EQ(second->GetString("vehicleBought"), std::string("\x01\x00\x01", 3));
    // The capture was started before the holder opened, so this single line is the second store's
    // and also shows that the holder logged no error.
    EXPECT_EQ(log.ErrorCount(), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("in use"), std::string::npos) << told[0];
    EXPECT_EQ(second->Notice(), "progress can't be saved: another copy of the game is using it");
    EXPECT_EQ(holder->Notice(), "");
    // Reached through another name, it is still the same file.
    std::filesystem::create_symlink(path, dir.File("link.db"));
    // The temporary store is gone at the end of the statement. Its refusal adds the second error
    // line counted below.
    EXPECT_FALSE(SqliteStore::Open(dir.File("link.db"))->IsPersistent());
    EXPECT_EQ(log.ErrorCount(), 2);

    // Both earn coins from the same 2000; only the holder's reach the file.
    second->SetInt("totalCoins", second->GetInt("totalCoins") + 6000);
    // Both stores go from 2000 to 8000 in their own memory, so the coins can't show whose write
    // reached the file. LevelsFinished can: the holder stored 17 and the second store sets 3.
    holder->SetInt("totalCoins", holder->GetInt("totalCoins") + 6000);
    second->SetInt("LevelsFinished", 3);
    EXPECT_FALSE(second->SavePending());
    // Two keys differ from the file, totalCoins and LevelsFinished. They stay pending for as long
    // as this store lives, because it never gets to write.
    EXPECT_EQ(second->UnsavedChanges(), 2);
    EXPECT_EQ(second->GetInt("totalCoins"), 8000) << "the second store's own play is lost";
    second.reset();
    EXPECT_EQ(log.ErrorCount(), 2) << "the writes kept in memory were logged as failures";
    // A plain connection looks at the file while the holder is still open. 17 shows that closing
    // the second store did not push out its pending 3.
    EXPECT_EQ(RawDatabase(path).QueryText("SELECT ivalue FROM kv WHERE key='LevelsFinished'"),
              "17");
    holder->SetInt("HighScore", 5);
    EXPECT_TRUE(holder->SavePending());

    // Once the holder has gone, the next store holds the file.
    holder.reset();
    auto next = SqliteStore::Open(path);
    EXPECT_TRUE(next->IsPersistent());
    EXPECT_EQ(next->GetInt("totalCoins"), 8000);
    EXPECT_EQ(next->GetInt("LevelsFinished"), 17);
    EXPECT_EQ(next->GetInt("HighScore"), 5);
    EXPECT_EQ(log.ErrorCount(), 2);
}

// The child dies by SIGKILL, which runs no destructor and flushes nothing. Whatever the parent
// finds afterwards must have been written by the setters themselves before they returned.
TEST(SqliteStore, AValueSetSurvivesTheProcessBeingKilledRightAfter) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = SqliteStore::Open(path);
        for (int level = 1; level <= 30; ++level) store->SetInt("LevelsFinished", level);
        store->SetString("IsRated", "true");
        raise(SIGKILL);
        _exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checks that the child died from its own SIGKILL. An ordinary exit or a crash on the way
    // would mean that the values were not all set.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    LogCapture log;
    auto store = SqliteStore::Open(path);
    EXPECT_EQ(store->GetInt("LevelsFinished"), 30);
    // The default differs from the stored text, so a lost value can't pass for a saved one.
    EXPECT_EQ(store->GetString("IsRated", "false"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Each row damages a file in its own way, then goes through the same steps: open, check what was
// carried over, check the copy moved aside, and reopen. The fault text says what would have gone
// wrong if the row fails, not what is expected.
TEST(SqliteStore, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Row {
        const char* fault;
        std::function<std::string(const std::string& path)> damage;  // returns the bytes left
        size_t kept = 0;  // at least this many of the rows of MakeFullStore are carried over
        std::string wal;  // a -wal file beside it, when not empty
    };
    const std::vector<Row> rows = {
        {"random bytes are taken for a database",
         [](const std::string& path) {
             WriteBytes(path, RandomBytes(4096, 1));
             return ReadBytes(path);
         }},
        {"a short text file is taken for a database",
         [](const std::string& path) {
             WriteBytes(path, "LevelsFinished=12\n");
             return ReadBytes(path);
         }},
        {"a store cut in half is used as it is, or loses the rows it still has",
         [](const std::string& path) {
             std::string full = MakeFullStore(path);
             // Half of the file's pages are gone, yet at least 100 of the 400 rows must be
             // recovered from the rest.
             WriteBytes(path, full.substr(0, full.size() / 2));
             return ReadBytes(path);
         },
         100},
        {"a store cut inside its header is used as it is",
         [](const std::string& path) {
             // The header of an SQLite file is 100 bytes long, so a file cut to 60 has not even a
             // whole header. No rows are required back from it.
             WriteBytes(path, MakeFullStore(path).substr(0, 60));
             return ReadBytes(path);
         }},
        {"a store with a page overwritten passes as sound, or loses every row",
         [](const std::string& path) {
             std::string bytes = MakeFullStore(path);
             // Overwrites bytes 12288 to 16383, past the header and well inside the file. With
             // values of 300 bytes a page of 4096 holds about 13 rows, so losing it must cost no
             // more than 20 of the 400.
             bytes.replace(4096 * 3, 4096, RandomBytes(4096, 2));
             WriteBytes(path, bytes);
             return bytes;
         },
         380},
        {"damage on a page no row uses loses the rows",
         [](const std::string& path) {
             std::string bytes = MakeFullStore(path);
             {
                 RawDatabase db(path);  // a free page at the end, then garbage on it
                 // Takes the file out of WAL mode, so that the changes below go into the main
                 // file, whose last page is damaged next, and not into a -wal file beside it.
                 db.Exec("PRAGMA journal_mode=DELETE");
                 db.Exec("CREATE TABLE spare(x)");
                 db.Exec("INSERT INTO spare VALUES(randomblob(3000))");
                 // Dropping the table puts its pages on the free list but does not shrink the
                 // file. The page at the end then belongs to no row, and damage to it must leave
                 // all 400 rows recoverable.
                 db.Exec("DROP TABLE spare");
             }
             bytes = ReadBytes(path);
             bytes.replace(bytes.size() - 4096, 4096, RandomBytes(4096, 7));
             WriteBytes(path, bytes);
             return bytes;
         },
         400},
        {"a database of some other program is used as a store",
         [](const std::string& path) {
             {
                 RawDatabase other(path);
                 // A sound database with a table of the same name but other columns. The file
                 // passes as SQLite, so only a look at the table's shape can tell that it is not a
                 // store.
                 other.Exec("CREATE TABLE kv(a, b)");
                 other.Exec("INSERT INTO kv VALUES(1, 2)");
             }
             return ReadBytes(path);
         }},
        {"the -wal file beside a file that is not a database stays behind or is lost",
         [](const std::string& path) {
             WriteBytes(path, RandomBytes(8192, 3));
             return ReadBytes(path);
         },
         0, RandomBytes(5000, 4)},
        {"the -wal file of a damaged store is removed while it is checked",
         [](const std::string& path) {
             std::string full = MakeFullStore(path);
             // The same cut as above, now with a -wal file of garbage beside it. The row asks for
             // no recovered rows; what it checks is that the -wal file survives the examination
             // and moves along with the database.
             WriteBytes(path, full.substr(0, full.size() / 2));
             return ReadBytes(path);
         },
         0, RandomBytes(5000, 5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TempDir dir;
        const std::string path = dir.File("progress.db");
        const std::string damaged = row.damage(path);
        // Written after the damage function has run, because that function may open and close a
        // store on the same path, which would deal with a -wal file found there.
        if (!row.wal.empty()) WriteBytes(path + "-wal", row.wal);

        // Capturing starts only after the file is prepared, so lines logged while the full store
        // was being made don't enter the count.
        LogCapture log;
        std::vector<std::string> told;
        SqliteStoreOptions options;
        options.onFault = [&](const std::string& line) { told.push_back(line); };
        size_t kept = 0;
        {
            auto store = SqliteStore::Open(path, options);
            EXPECT_TRUE(store->IsPersistent());
            // Whatever is carried over is what was stored, never garbage.
            for (const auto& [key, value] : store->Entries()) {
                // Searching backwards from position 0 can match only at the start, so this is a
                // test for the prefix. It has to stop the test on failure, since the number is
                // parsed from the fourth character on.
                ASSERT_EQ(key.rfind("key", 0), 0u) << key;
                const int i = std::stoi(key.substr(3));
                EXPECT_EQ(value, KeyValueStore::Value(std::string(300, static_cast<char>(i))))
                    << key;
            }
            // Counted before LevelsFinished is added, which is why the reopened store is expected
            // to hold one entry more.
            kept = store->Entries().size();
            EXPECT_GE(kept, row.kept);
            EXPECT_NE(store->Notice().find("saved progress was damaged"), std::string::npos)
                << store->Notice();
            EXPECT_EQ(store->GetInt("LevelsFinished", -1), -1);
            store->SetInt("LevelsFinished", 1);
        }
        // Checked after the store has closed, so a line logged on closing would show up too. The
        // test stops here on a wrong count because the first line is read below.
        ASSERT_EQ(log.ErrorCount(), 1);
        EXPECT_EQ(told.size(), 1u) << "the fault was not told, or told twice";

        const std::vector<std::string> moved = MovedAside(dir);
        ASSERT_EQ(moved.size(), 1u);
        const std::string movedPath = dir.File(moved[0]);
        // The copy must equal the damaged bytes exactly: recovering rows may read the old file but
        // must leave it unaltered.
        EXPECT_TRUE(SameBytes(ReadBytes(movedPath), damaged));
        EXPECT_NE(log.Lines()[0].text.find(movedPath), std::string::npos)
            << "the line does not say where the file went: " << log.Lines()[0].text;
        if (!row.wal.empty()) {
            EXPECT_TRUE(SameBytes(ReadBytes(movedPath + "-wal"), row.wal));
        }

        // The fresh store is a working one with the rows kept, and the copy is still there.
        log.Clear();
        {
            auto reopened = SqliteStore::Open(path);
            EXPECT_EQ(reopened->GetInt("LevelsFinished"), 1);
            EXPECT_EQ(reopened->Entries().size(), kept + 1);
            EXPECT_EQ(reopened->Notice(), "");
        }
        EXPECT_EQ(log.ErrorCount(), 0);
        // The same list as before means that the fresh file was accepted and not moved aside in
        // its turn.
        EXPECT_EQ(MovedAside(dir), moved);
    }
}

// The name of a copy carries a time in whole seconds, so two copies made within one second would
// clash without the optional number at the end. The second must not replace the first.
TEST(SqliteStore, DamageTwiceInOneSecondKeepsBothCopies) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    LogCapture log;
    WriteBytes(path, RandomBytes(3000, 5));
    // The temporary store closes at the end of this statement, so the file is no longer held when
    // it is overwritten below.
    SqliteStore::Open(path)->SetInt("LevelsFinished", 1);
    WriteBytes(path, RandomBytes(3000, 6));
    SqliteStore::Open(path);

    EXPECT_EQ(log.ErrorCount(), 2);
    std::vector<std::string> moved = MovedAside(dir);
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(dir.File(moved[0])),
                                         ReadBytes(dir.File(moved[1]))};
    // Which of the two names holds which bytes is not fixed, so both lists are sorted before they
    // are compared.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {RandomBytes(3000, 5), RandomBytes(3000, 6)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

// SQLite itself treats a file of zero bytes as a new, empty database, and the store is expected to
// agree: no error line and no copy moved aside.
TEST(SqliteStore, AnEmptyFileIsAnEmptyStoreNotDamage) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    WriteBytes(path, "");
    LogCapture log;
    auto store = SqliteStore::Open(path);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_TRUE(MovedAside(dir).empty());
}

// Rows written by something else: each is read for what it means, or skipped; none is lost.
TEST(SqliteStore, RowsOfAnotherTypeOrRangeKeepTheirMeaning) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    {
        RawDatabase db(path);
        db.Exec(kStoreTable);
        // The columns are the key, the type, the integer and the text. In these rows type 1 goes
        // with an integer and 2 with a text. This row is a number kept as text, to be readable
        // both as 7 and as "7".
        db.Exec("INSERT INTO kv VALUES('LevelsFinished', 2, NULL, CAST('7' AS BLOB))");
        // Beyond what an int can hold, 2,147,483,647 at most. It is read as INT_MAX, and the
        // negative row below as INT_MIN, so a huge balance stays huge and does not wrap or drop to
        // zero.
        db.Exec("INSERT INTO kv VALUES('totalCoins', 1, 3000000000, NULL)");
        db.Exec("INSERT INTO kv VALUES('Token', 1, -3000000000, NULL)");
        // The fraction is cut off, not rounded: 41.9 reads as 41.
        db.Exec("INSERT INTO kv VALUES('HighScore', 1, 41.9, NULL)");
        db.Exec("INSERT INTO kv VALUES('IsRated', 2, NULL, CAST('true' AS BLOB))");
        db.Exec("INSERT INTO kv VALUES('intAsText', 1, 'eight', NULL)");
        db.Exec("INSERT INTO kv VALUES('textAsNumber', 2, NULL, 12)");
        db.Exec("INSERT INTO kv VALUES('textIsNull', 2, NULL, NULL)");
        db.Exec("INSERT INTO kv VALUES('unknownType', 9, 1, 'x')");
    }
    // What the store must answer for one of the rows above. The fault text names the wrong outcome
    // that the row guards against, so it reads as the opposite of the values beside it.
    struct Row {
        const char* fault;
        const char* key;
        bool present;
        int asInt;           // GetInt with the default -5
        const char* asText;  // GetString with the default "d"
    };
    const Row rows[] = {
        {"the text \"7\" reads as 0 where a level number is asked for", "LevelsFinished", true, 7,
         "7"},
        {"3,000,000,000 coins are skipped and reset", "totalCoins", true, INT_MAX, "d"},
        {"a large negative number is skipped", "Token", true, INT_MIN, "d"},
        {"a real in the integer column is skipped", "HighScore", true, 41, "d"},
        {"a text stays a text", "IsRated", true, -5, "true"},
        {"a text in the integer column is lost", "intAsText", true, -5, "eight"},
        {"a number in the text column is lost", "textAsNumber", true, 12, "12"},
        {"a missing text reads as the empty text", "textIsNull", false, -5, "d"},
        {"an unknown type reads as some value", "unknownType", false, -5, "d"},
    };
    LogCapture log;
    {
        auto store = SqliteStore::Open(path);
        EXPECT_TRUE(store->IsPersistent());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.fault);
            EXPECT_EQ(store->HasKey(row.key), row.present);
            // No row stores -5 or "d", so getting one back shows that the default was used and not
            // some value from the file.
            EXPECT_EQ(store->GetInt(row.key, -5), row.asInt);
            EXPECT_EQ(store->GetString(row.key, "d"), row.asText);
        }
        // One line says what was skipped and what was clamped, naming the clamped keys.
        ASSERT_EQ(log.ErrorCount(), 1);
        const std::string line = log.Lines().back().text;
        // The two skipped are textIsNull and unknownType, the rows marked as not present. The
        // clamped and converted ones don't count as unreadable.
        EXPECT_NE(line.find("skipped 2 unreadable entries"), std::string::npos) << line;
        EXPECT_NE(line.find("\"totalCoins\" 3000000000"), std::string::npos) << line;
        EXPECT_NE(line.find("\"Token\" -3000000000"), std::string::npos) << line;
        EXPECT_EQ(store->Notice(), "");

        // Writing the value read is no change; a new value replaces the stored one.
        store->SetInt("totalCoins", INT_MAX);
        store->SetInt("Token", 4);
        store->SetInt("LevelsFinished", 8);
    }
    EXPECT_TRUE(MovedAside(dir).empty()) << "a store with a few bad entries is not damaged";
    RawDatabase db(path);
    EXPECT_EQ(db.QueryText("SELECT ivalue FROM kv WHERE key='totalCoins'"), "3000000000");
    EXPECT_EQ(db.QueryText("SELECT ivalue FROM kv WHERE key='Token'"), "4");
    EXPECT_EQ(db.QueryText("SELECT ivalue FROM kv WHERE key='LevelsFinished'"), "8");
    // The pattern matches textAsNumber and textIsNull. The second was skipped on reading, so a
    // count of 2 shows that skipping a row does not delete it.
    EXPECT_EQ(db.QueryText("SELECT count(*) FROM kv WHERE key LIKE 'text%'"), "2")
        << "rows that could not be read were removed";
}

// A file that another process holds is left alone; the game goes on in memory.
TEST(SqliteStore, LockedFileLeavesItAloneAndKeepsValuesInMemory) {
    struct Row {
        const char* fault;
        // Leaves path locked by the returned connection.
        std::function<std::unique_ptr<RawDatabase>(const std::string& path)> lock;
        int readable;  // what "LevelsFinished" reads as while locked; -1: the default
    };
    const std::vector<Row> rows = {
        {"a lock on a file in rollback mode is taken for damage",
         [](const std::string& path) {
             auto other = std::make_unique<RawDatabase>(path);
             other->Exec(kStoreTable);
             other->Exec("INSERT INTO kv VALUES('LevelsFinished', 1, 5, NULL)");
             other->Exec("BEGIN EXCLUSIVE");
             // The change stays uncommitted. In rollback mode an exclusive lock also shuts out
             // readers, so the store sees neither 5 nor 6 and the default is expected.
             other->Exec("UPDATE kv SET ivalue = 6");
             return other;
         },
         -1},
        {"a write lock on a store in WAL mode goes unnoticed until the first write",
         [](const std::string& path) {
             SqliteStore::Open(path)->SetInt("LevelsFinished", 5);
             auto other = std::make_unique<RawDatabase>(path);
             // In WAL mode even an exclusive transaction lets others read the last committed
             // state. The store therefore sees 5, not the uncommitted 6, but it can't write.
             other->Exec("BEGIN EXCLUSIVE");
             other->Exec("UPDATE kv SET ivalue = 6");
             return other;
         },
         5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TempDir dir;
        const std::string path = dir.File("progress.db");
        std::unique_ptr<RawDatabase> other = row.lock(path);
        // Taken while the other connection is open, so its journal files are in the list. The
        // store's own lock file is left out, as opening may add it.
        const std::vector<std::string> before = NamesButLock(dir);
        const std::string bytes = ReadBytes(path);

        LogCapture log;
        {
            auto store = SqliteStore::Open(path, kQuickLocks);
            EXPECT_FALSE(store->IsPersistent());
            EXPECT_EQ(log.ErrorCount(), 1);
            EXPECT_EQ(store->GetInt("LevelsFinished", -1), row.readable);
            store->SetInt("LevelsFinished", 9);
            store->SetString("IsRated", "true");
            EXPECT_EQ(store->GetInt("LevelsFinished"), 9);
            EXPECT_EQ(store->GetString("IsRated"), "true");
        }
        EXPECT_EQ(log.ErrorCount(), 1) << "the writes in memory were logged as failures";
        EXPECT_EQ(NamesButLock(dir), before);
        EXPECT_TRUE(SameBytes(ReadBytes(path), bytes));

        // The commit has to succeed after the store has come and gone. Had the store replaced the
        // file, the 6 would have ended up somewhere the query below doesn't look.
        other->Exec("COMMIT");
        other.reset();
        EXPECT_EQ(RawDatabase(path).QueryText("SELECT ivalue FROM kv WHERE key='LevelsFinished'"),
                  "6")
            << "the other process's change was lost";
    }
}

// Runs body without root's powers (when running as root, which ignores file permissions: in a
// child process that gives them up); returns false when that is not possible here.
bool RunUnprivileged(const std::function<void()>& body) {
    // Without root the permissions already apply, so the body runs directly in this process.
    if (geteuid() != 0) {
        body();
        return true;
    }
    // The group is changed first, because once the user id is given up the process may no longer
    // change its group. If either call fails the body is not run and the caller gets false.
    return testing_files::RunInChild([] { return setgid(65534) == 0 && setuid(65534) == 0; }, body);
}

// Places where no file can be made at all. In each the store must still open, say once that it
// can't save, work from memory and leave what it found there untouched.
TEST(SqliteStore, UnwritablePlaceKeepsValuesInMemory) {
    struct Row {
        const char* fault;
        const char* relativePath;
        std::function<void(const TempDir& dir)> prepare;
    };
    const std::vector<Row> rows = {
        {"a file where the folder should be is overwritten or crashes", "blocker/progress.db",
         [](const TempDir& dir) { WriteBytes(dir.File("blocker"), "keep me"); }},
        {"a folder where the file should be is taken for damage", "progress.db",
         [](const TempDir& dir) { std::filesystem::create_directory(dir.File("progress.db")); }},
    };
    {
        SCOPED_TRACE("an empty path makes a database that nothing will find again");
        LogCapture log;
        auto store = SqliteStore::Open("");
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_EQ(log.ErrorCount(), 1);
        store->SetInt("musicIsOn", 0);
        // Asked with the default 1, so the 0 can only come from the value just set.
        EXPECT_EQ(store->GetInt("musicIsOn", 1), 0);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TempDir dir;
        row.prepare(dir);
        // Listed after the obstacle is in place, so the comparison at the end shows that the store
        // neither moved it aside nor left other files next to it.
        const std::vector<std::string> before = NamesButLock(dir);
        LogCapture log;
        {
            auto store = SqliteStore::Open(dir.File(row.relativePath));
            EXPECT_FALSE(store->IsPersistent());
            EXPECT_EQ(log.ErrorCount(), 1);
            EXPECT_EQ(store->GetInt("musicIsOn", 1), 1);
            store->SetInt("musicIsOn", 0);
            EXPECT_EQ(store->GetInt("musicIsOn", 1), 0);
        }
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_EQ(NamesButLock(dir), before);
    }
}

TEST(SqliteStore, ReadOnlyFileKeepsValuesInMemory) {
    namespace fs = std::filesystem;
    // One combination of rights for the folder. The progress file itself is read-only in both
    // rows, and in both its value must still be readable.
    struct Row {
        const char* fault;
        fs::perms folderMode;
        int readable;  // what "LevelsFinished" reads as; -1: the default
    };
    const Row rows[] = {
        {"a read-only file in a writable folder is taken for damage and moved", fs::perms(0777), 4},
        {"a read-only folder, where the journal's files cannot be made, loses the file",
         fs::perms(0555), 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TempDir dir;
        const std::string folder = dir.File("data");
        const std::string path = folder + "/progress.db";
        // Creates the folder and the file, and closes the store at once, so that the bytes read
        // next are final and the lock is free.
        SqliteStore::Open(path)->SetInt("LevelsFinished", 4);
        const std::string bytes = ReadBytes(path);
        // Lets other users pass through the outer folder. Without this the child that gave up root
        // might not reach the file at all, and the test would be about a missing path, not a
        // read-only one.
        fs::permissions(dir.path(), fs::perms(0755));
        fs::permissions(path, fs::perms(0444));
        fs::permissions(folder, row.folderMode);

        // The body may run in a forked child, so the capture and the store are made inside it.
        // Changes to variables there would not come back; failures do, through the child's exit
        // code.
        bool ran = RunUnprivileged([&] {
            LogCapture log;
            {
                auto store = SqliteStore::Open(path);
                EXPECT_FALSE(store->IsPersistent());
                EXPECT_EQ(log.ErrorCount(), 1);
                EXPECT_EQ(store->GetInt("LevelsFinished", -1), row.readable);
                EXPECT_EQ(store->Notice(),
                          "progress can't be saved: the progress file or its folder is read-only");
                store->SetInt("LevelsFinished", 5);
                EXPECT_EQ(store->GetInt("LevelsFinished"), 5);
                EXPECT_FALSE(store->SavePending());
            }
            EXPECT_EQ(log.ErrorCount(), 1);
            EXPECT_TRUE(SameBytes(ReadBytes(path), bytes));
        });
        if (!ran) GTEST_SKIP() << "cannot give up root's file access here";
        // Back in the parent, which sees what the child did on disk. The file must still have its
        // name, and no entry in the folder may be a copy moved aside.
        EXPECT_TRUE(fs::exists(path));
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos)
                << entry.path();
        }
    }
}

// Changes made while the file refuses writes are saved by the next write that succeeds.
TEST(SqliteStore, ChangesThatFailedToSaveAreSavedWithTheNextWrite) {
    struct Row {
        const char* fault;
        std::function<void(KeyValueStore& store)> change;
        // Runs three times for a row: while writes are refused, once the lock is gone, and on a
        // second store that reads the file. The first two look at memory and the last at what was
        // saved.
        std::function<void(const KeyValueStore& store)> check;
        // The first write once the file takes writes again; by default one of another key.
        std::function<void(KeyValueStore& store)> next = [](KeyValueStore& s) {
            s.SetInt("soundsIsOn", 1);
        };
    };
    const std::vector<Row> rows = {
        {"a new int is lost", [](KeyValueStore& s) { s.SetInt("HighScore", 300); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.GetInt("HighScore"), 300); }},
        {"an overwritten text goes back to its old value",
         [](KeyValueStore& s) { s.SetString("IsRated", "true"); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.GetString("IsRated"), "true"); }},
        {"a key changed twice while failing keeps an old value",
         [](KeyValueStore& s) {
             // Both writes fail. Only the later value may be saved, so what is pending has to
             // follow the key's latest value.
             s.SetInt("LevelsFinished", 8);
             s.SetInt("LevelsFinished", 9);
         },
         [](const KeyValueStore& s) { EXPECT_EQ(s.GetInt("LevelsFinished"), 9); }},
        {"writing the value that failed again is skipped as unchanged",
         [](KeyValueStore& s) { s.SetInt("LevelsFinished", 8); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.GetInt("LevelsFinished"), 8); },
         [](KeyValueStore& s) { s.SetInt("LevelsFinished", 8); }},
        {"a deleted key comes back", [](KeyValueStore& s) { s.DeleteKey("IsRated"); },
         [](const KeyValueStore& s) { EXPECT_FALSE(s.HasKey("IsRated")); }},
        {"a wipe is undone", [](KeyValueStore& s) { s.DeleteAll(); },
         [](const KeyValueStore& s) {
             EXPECT_FALSE(s.HasKey("LevelsFinished"));
             EXPECT_FALSE(s.HasKey("IsRated"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TempDir dir;
        const std::string path = dir.File("progress.db");
        LogCapture log;
        {
            auto store = SqliteStore::Open(path, kQuickLocks);
            // Gives the file old values, so that an overwrite, a deletion or a wipe that was not
            // saved would show as the old state coming back.
            store->SetInt("LevelsFinished", 3);
            store->SetString("IsRated", "false");
            // Refuse writes for a while, then let them through again.
            {
                RawDatabase other(path);
                other.Exec("BEGIN EXCLUSIVE");
                row.change(*store);
                row.check(*store);
                other.Exec("ROLLBACK");
            }
            // One line even for the row that makes two failing changes.
            EXPECT_EQ(log.ErrorCount(), 1);
            row.check(*store);
            row.next(*store);
            EXPECT_TRUE(store->IsPersistent());

            // True means that nothing is left pending: the single write by next also carried out
            // the changes that had failed before it.
            EXPECT_TRUE(store->SavePending());
            EXPECT_EQ(store->Notice(), "") << "the notice outlived the fault";
            EXPECT_EQ(log.ErrorCount(), 1);

            // A second store while the first is still open reads what the file holds now.
            auto reread = SqliteStore::Open(path);
            row.check(*reread);
        }
        EXPECT_EQ(log.ErrorCount(), 2) << "the second store did not say it cannot save";
    }
}

// Follows the logging through two faults with a success between them. The first failure of a run
// is logged, the rest of the run is silent, and a write that succeeds makes the next failure worth
// a line again.
TEST(SqliteStore, FailingWritesAreLoggedOnceUntilOneSucceeds) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    LogCapture log;
    auto store = SqliteStore::Open(path, kQuickLocks);
    {
        RawDatabase other(path);
        other.Exec("BEGIN EXCLUSIVE");
        for (int coins = 1; coins <= 5; ++coins) {
            // Each pass sets a different value, 1000 up to 5000, so none is skipped as unchanged
            // and all five really try to write.
            store->SetInt("totalCoins", coins * 1000);
            EXPECT_EQ(store->GetInt("totalCoins"), coins * 1000);
        }
        store->SetString("IsRated", "true");
        EXPECT_EQ(log.ErrorCount(), 1) << "every failing write was logged";
        other.Exec("ROLLBACK");
    }
    // With the lock gone this write succeeds and ends the run of failures. It also takes along the
    // IsRated text that failed above, which the last check of the test relies on.
    store->SetInt("totalCoins", 6000);
    EXPECT_EQ(log.ErrorCount(), 1);
    {
        RawDatabase other(path);
        other.Exec("BEGIN EXCLUSIVE");
        store->SetInt("totalCoins", 7000);
        store->SetInt("totalCoins", 8000);
        EXPECT_EQ(log.ErrorCount(), 2) << "a failure after a success was not logged";
        // No setter is called after this, so 8000 is still only in memory. Closing the store is
        // the last chance to save it, and the lock must be gone by then.
        other.Exec("ROLLBACK");
    }
    store.reset();
    // The last change is saved when the store closes, without a line of its own.
    EXPECT_EQ(log.ErrorCount(), 2);
    // Opened only after the first store has closed, so its values come from the file alone: 8000
    // from the save on closing and the text from the earlier write.
    auto reread = SqliteStore::Open(path);
    EXPECT_EQ(reread->GetInt("totalCoins"), 8000);
    EXPECT_EQ(reread->GetString("IsRated"), "true");
}

}  // namespace
}  // namespace fc

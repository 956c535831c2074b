// Two copies of the game on one progress file, each in a process of its own: whichever opened
// it first holds it, the other plays without saving, and neither can roll the other back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/sqlite_store.h"
#include "tests/platform/store/child_process.h"
#include "tests/platform/store/store_test_files.h"

namespace fc {
namespace {

using testing_files::RawDatabase;
using testing_files::StorePeer;
using testing_files::TempDir;

// Each row is a script: its commands go one at a time to the numbered copies and each answer is
// compared. Afterwards the file is read directly, to see which writes reached it.
TEST(TwoCopiesOfTheGame, TheSecondCopyNeverUndoesWhatTheFirstSaved) {
    struct Step {
        int copy;  // 0 or 1: which process; 2: a third one started later
        const char* command;
        const char* answer;
    };
    struct Row {
        const char* fault;
        std::vector<Step> steps;
        // 0 also stands for a key with no row: in the first case LevelsFinished 9 goes to the copy
        // in memory, so the file has no such entry.
        int coins;  // what the file holds at the end
        int levels;
    };
    // In the third case copy 1 stays in memory even after copy 0 closes, so its 100 coins are
    // lost. Copy 2 then opens the file, still finds level 4 and saves 300.
    const std::vector<Row> rows = {
        {"the second copy's earnings written last replace the first's",
         {{0, "open", "persistent"},
          {0, "set totalCoins 2000", "ok"},
          {1, "open", "memory"},
          {1, "get totalCoins", "2000"},
          {0, "set totalCoins 8000", "ok"},
          {1, "set totalCoins 8000", "ok"},
          {1, "set LevelsFinished 9", "ok"},
          {1, "close", "ok"}},
         8000,
         0},
        {"the first copy's later write undoes nothing but its cache is stale",
         {{0, "open", "persistent"},
          {0, "set LevelsFinished 5", "ok"},
          {1, "open", "memory"},
          {1, "set LevelsFinished 7", "ok"},
          {0, "set LevelsFinished 6", "ok"},
          {1, "get LevelsFinished", "7"},
          {0, "get LevelsFinished", "6"}},
         0,
         6},
        {"the second copy takes the file over when the first closes, with its stale values",
         {{0, "open", "persistent"},
          {1, "open", "memory"},
          {0, "set LevelsFinished 4", "ok"},
          {0, "close", "ok"},
          {1, "set totalCoins 100", "ok"},
          {1, "close", "ok"},
          {2, "open", "persistent"},
          {2, "get LevelsFinished", "4"},
          {2, "set totalCoins 300", "ok"}},
         300,
         4},
        {"a copy started after the first has gone is left without saving",
         {{0, "open", "persistent"},
          {0, "set LevelsFinished 3", "ok"},
          {0, "close", "ok"},
          {1, "open", "persistent"},
          {1, "get LevelsFinished", "3"},
          {1, "set LevelsFinished 4", "ok"}},
         0,
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TempDir dir;
        const std::string path = dir.File("progress.db");
        {
            // The order of the open commands, not of construction, decides which copy gets the
            // file.
            StorePeer copies[3] = {StorePeer(path), StorePeer(path), StorePeer(path)};
            for (const Step& step : row.steps) {
                EXPECT_EQ(copies[step.copy].Ask(step.command), step.answer)
                    << "copy " << step.copy << ": " << step.command;
            }
        }  // every copy exits here
        // Opened once the block above has destroyed the peers, so this connection cannot compete
        // with them for the file.
        RawDatabase file(path);
        auto number = [&](const char* key) {
            std::string text =
                file.QueryText(std::string("SELECT ivalue FROM kv WHERE key='") + key + "'");
            // QueryText gives an empty string when there is no row, and std::stoi would throw on
            // that.
            return text.empty() ? 0 : std::stoi(text);
        };
        EXPECT_EQ(number("totalCoins"), row.coins);
        EXPECT_EQ(number("LevelsFinished"), row.levels);
    }
}

}  // namespace
}  // namespace fc

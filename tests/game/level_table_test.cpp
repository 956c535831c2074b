#include <gtest/gtest.h>

#include "content/shipped_levels.h"
#include "run/level_table.h"

namespace fc {
namespace {

constexpr const char* kHeader =
    "reds,greens,yellows,obstacleFreq,specialFreq,columnProbability,bufferSpace,moveSpeed,"
    "fogColor,enivObjects,colorIndexes,zigzagLevel\n";

TEST(LevelTable, ReadsEveryFieldAndGivesMissingOnesTheirInitialValues) {
    LevelTableLimits limits{3, 5};
    auto r = ParseLevelTable(std::string("# a comment\n\n") + kHeader +
                                 "5,6,7,2,3,40,12.5,18,#FF000080,#00FF00,4 3 2,true\n"
                                 ",,,,,,,,,,,\n",
                             limits);
    ASSERT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors[0]);
    ASSERT_EQ(r.levels.size(), 2u);
    const LevelData& a = r.levels[0];
    EXPECT_EQ(a.reds, 5);
    EXPECT_EQ(a.greens, 6);
    EXPECT_EQ(a.yellows, 7);
    EXPECT_EQ(a.obstacleFreq, 2);
    EXPECT_EQ(a.specialFreq, 3);
    EXPECT_EQ(a.columnProbability, 40);
    EXPECT_FLOAT_EQ(a.bufferSpace, 12.5f);
    EXPECT_FLOAT_EQ(a.moveSpeed, 18);
    EXPECT_FLOAT_EQ(a.fogColor.r, 1);
    EXPECT_NEAR(a.fogColor.a, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(a.enivObjects.g, 1);
    EXPECT_EQ(a.colorIndexes, (std::vector<int>{4, 3, 2}));
    EXPECT_TRUE(a.zigzagLevel);
    const LevelData& b = r.levels[1];
    LevelData initial;
    EXPECT_EQ(b.reds, initial.reds);
    EXPECT_EQ(b.columnProbability, 50);
    EXPECT_FLOAT_EQ(b.bufferSpace, 10);
    EXPECT_FLOAT_EQ(b.moveSpeed, 20);
    EXPECT_EQ(b.colorIndexes, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(b.zigzagLevel);
    // Columns may be missing altogether.
    auto c = ParseLevelTable("reds,moveSpeed\n3,25\n", limits);
    ASSERT_TRUE(c.Ok());
    EXPECT_EQ(c.levels[0].reds, 3);
    EXPECT_EQ(c.levels[0].greens, 0);
}

TEST(LevelTable, RefusesBrokenLevelsNamingTheLevelAndTheField) {
    struct Case {
        const char* why;
        const char* row;
        const char* expected;  // the start of the first error
    };
    const Case cases[] = {
        {"a word where a number belongs", "five,,,,,,,,,,,",
         "level 0, reds: must be a whole number"},
        {"a fraction for a count", "2.5,,,,,,,,,,,", "level 0, reds: must be a whole number"},
        {"a negative target", ",-1,,,,,,,,,,", "level 0, greens: must be from 0 to 500"},
        {"a negative period", ",,,-2,,,,,,,,", "level 0, obstacleFreq: must be from 0 to 100"},
        {"a probability over 100", ",,,,,101,,,,,,",
         "level 0, columnProbability: must be from 0 to 100"},
        {"a non-finite spacing", ",,,,,,inf,,,,,", "level 0, bufferSpace: must be a finite number"},
        {"not a number", ",,,,,,,nan,,,,", "level 0, moveSpeed: must be a finite number"},
        {"a speed of zero", ",,,,,,,0,,,,", "level 0, moveSpeed: must be from 1 to 200"},
        {"a colour without #", ",,,,,,,,FF0000,,,", "level 0, fogColor: must be a colour"},
        {"a colour with a bad digit", ",,,,,,,,,#GG0000,,",
         "level 0, enivObjects: must be a colour"},
        {"a colour index past the tables", ",,,,,,,,,,0 1 3,",
         "level 0, colorIndexes: index 3 is outside"},
        {"a negative colour index", ",,,,,,,,,,0 -1 2,",
         "level 0, colorIndexes: index -1 is outside"},
        {"fewer indexes than slots", ",,,,,,,,,,0 1,", "level 0, colorIndexes: needs one index"},
        {"a switch that is not a switch", ",,,,,,,,,,,yes",
         "level 0, zigzagLevel: must be true or false"},
        {"too many cells", ",,,,,,,,,,,,5", "level 0 (line 2): 13 cells for 12 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto r = ParseLevelTable(std::string(kHeader) + c.row + "\n", {3, 3});
        EXPECT_FALSE(r.Ok());
        ASSERT_FALSE(r.errors.empty());
        EXPECT_EQ(r.errors[0].rfind(c.expected, 0), 0u) << r.errors[0];
    }
    // A later level is named by its own index.
    auto r =
        ParseLevelTable(std::string(kHeader) + ",,,,,,,,,,,\n,,,,,,,,,,,\n,,x,,,,,,,,,\n", {3, 3});
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("level 2, yellows", 0), 0u);
}

TEST(LevelTable, EachFieldKeepsToTheRangeALevelCanUse) {
    struct Case {
        const char* fault;  // what accepting the row would let through
        const char* row;
        const char* expected;  // the start of the first error; nullptr: accepted
    };
    const Case cases[] = {
        {"a speed that never finishes a frame", ",,,,,,,3.4e38,,,,",
         "level 0, moveSpeed: must be from 1 to 200"},
        {"a speed just past the top", ",,,,,,,200.5,,,,",
         "level 0, moveSpeed: must be from 1 to 200"},
        {"a crawl that never reaches a box", ",,,,,,,0.5,,,,",
         "level 0, moveSpeed: must be from 1 to 200"},
        {"a spacing that lays obstacles behind each other", ",,,,,,3.9,,,,,",
         "level 0, bufferSpace: must be from 4 to 100"},
        {"a spacing too wide to play", ",,,,,,1e9,,,,,",
         "level 0, bufferSpace: must be from 4 to 100"},
        {"a target no one can catch", "501,,,,,,,,,,,", "level 0, reds: must be from 0 to 500"},
        {"a target past the whole-number type read as malformed", ",,99999999999,,,,,,,,,",
         "level 0, yellows: must be from 0 to 500"},
        {"a period past the top", ",,,,101,,,,,,,", "level 0, specialFreq: must be from 0 to 100"},
        {"the top of every range refused", "500,500,500,100,100,100,100,200,,,,", nullptr},
        {"the bottom of every range refused", "0,0,0,0,0,0,4,1,,,,", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto r = ParseLevelTable(std::string(kHeader) + c.row + "\n", {3, 3});
        if (!c.expected) {
            EXPECT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors[0]);
            continue;
        }
        ASSERT_FALSE(r.errors.empty());
        EXPECT_EQ(r.errors[0].rfind(c.expected, 0), 0u) << r.errors[0];
    }
}

TEST(LevelTable, TheShippedTableLoadsWhole) {
    auto r = ParseLevelTable(content::ShippedLevelTable(), {3, 6});
    EXPECT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(r.levels.size(), 40u);
}

TEST(LevelTable, RefusesTablesThatCannotBePlayed) {
    struct Case {
        const char* why;
        const char* text;
        LevelTableLimits limits;
    };
    const Case cases[] = {
        {"an empty file", "", {3, 3}},
        {"a header and no level", kHeader, {3, 3}},
        {"an unknown column", "reds,blues\n1,2\n", {3, 3}},
        {"fewer than two colour slots", "reds\n1\n", {1, 3}},
        {"initial colour indexes outside a small table", "reds\n1\n", {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(ParseLevelTable(c.text, c.limits).Ok());
    }
}

TEST(LevelTable, AStoredIndexBeyondTheTablePlaysTheLastLevel) {
    struct Case {
        int stored, count, expected;
    };
    for (const Case& c : {Case{0, 40, 0}, Case{39, 40, 39}, Case{40, 40, 39}, Case{1000, 40, 39},
                          Case{-3, 40, 0}}) {
        EXPECT_EQ(ClampLevelIndex(c.stored, c.count), c.expected) << c.stored;
    }
}

}  // namespace
}  // namespace fc

/*
 * Feeds small comma-separated texts to ParseLevelTable and checks the levels or the error messages
 * that come back. A row passes through the header's column names, then the parsing of its cells,
 * then the range checks, and an empty cell or absent column leaves the field at its initial value.
 * Errors name the level by its index from 0, and the tests compare the start of the first one. The
 * last test covers ClampLevelIndex, which maps a stored level number onto the table.
 */
#include <gtest/gtest.h>

#include "content/shipped_levels.h"
#include "run/level_table.h"

namespace fc {
namespace {

// The twelve columns in the order the rows below rely on: a cell's column is given by the commas
// before it, so five commas and then 101 is columnProbability. Adding or moving a column means
// revising the rows and the cell count in the expected message.
constexpr const char* kHeader =
    "reds,greens,yellows,obstacleFreq,specialFreq,columnProbability,bufferSpace,moveSpeed,"
    "fogColor,enivObjects,colorIndexes,zigzagLevel\n";

TEST(LevelTable, ReadsEveryFieldAndGivesMissingOnesTheirInitialValues) {
    // The first number is how many colour slots a level must fill, the second the size of the
    // colour table. With 5 the indexes 0 to 4 are valid, so "4 3 2" is accepted.
    LevelTableLimits limits{3, 5};
    // The comment and the blank line ahead of the header must be skipped. The last row has nothing
    // but commas, yet it counts as a level.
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
    // Alpha comes from the last two hex digits: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(a.fogColor.a, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(a.enivObjects.g, 1);
    EXPECT_EQ(a.colorIndexes, (std::vector<int>{4, 3, 2}));
    EXPECT_TRUE(a.zigzagLevel);
    const LevelData& b = r.levels[1];
    LevelData initial;
    EXPECT_EQ(b.reds, initial.reds);
    // From here the initial values are written out as numbers, so changing a default in LevelData
    // has to be a deliberate change here too.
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
        {.why = "a word where a number belongs",
         .row = "five,,,,,,,,,,,",
         .expected = "level 0, reds: must be a whole number"},
        {.why = "a fraction for a count",
         .row = "2.5,,,,,,,,,,,",
         .expected = "level 0, reds: must be a whole number"},
        {.why = "a negative target",
         .row = ",-1,,,,,,,,,,",
         .expected = "level 0, greens: must be from 0 to 500"},
        {.why = "a negative period",
         .row = ",,,-2,,,,,,,,",
         .expected = "level 0, obstacleFreq: must be from 0 to 100"},
        {.why = "a probability over 100",
         .row = ",,,,,101,,,,,,",
         .expected = "level 0, columnProbability: must be from 0 to 100"},
        {.why = "a non-finite spacing",
         .row = ",,,,,,inf,,,,,",
         .expected = "level 0, bufferSpace: must be a finite number"},
        {.why = "not a number",
         .row = ",,,,,,,nan,,,,",
         .expected = "level 0, moveSpeed: must be a finite number"},
        {.why = "a speed of zero",
         .row = ",,,,,,,0,,,,",
         .expected = "level 0, moveSpeed: must be from 1 to 200"},
        {.why = "a colour without #",
         .row = ",,,,,,,,FF0000,,,",
         .expected = "level 0, fogColor: must be a colour"},
        {.why = "a colour with a bad digit",
         .row = ",,,,,,,,,#GG0000,,",
         .expected = "level 0, enivObjects: must be a colour"},
        {.why = "a colour index past the tables",
         .row = ",,,,,,,,,,0 1 3,",
         .expected = "level 0, colorIndexes: index 3 is outside"},
        {.why = "a negative colour index",
         .row = ",,,,,,,,,,0 -1 2,",
         .expected = "level 0, colorIndexes: index -1 is outside"},
        {.why = "fewer indexes than slots",
         .row = ",,,,,,,,,,0 1,",
         .expected = "level 0, colorIndexes: needs one index"},
        {.why = "a switch that is not a switch",
         .row = ",,,,,,,,,,,yes",
         .expected = "level 0, zigzagLevel: must be true or false"},
        {.why = "too many cells",
         .row = ",,,,,,,,,,,,5",
         .expected = "level 0 (line 2): 13 cells for 12 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Three slots and three colours: a row needs three indexes, drawn from 0 to 2.
        auto r = ParseLevelTable(std::string(kHeader) + c.row + "\n", {3, 3});
        EXPECT_FALSE(r.Ok());
        ASSERT_FALSE(r.errors.empty());
        // rfind with position 0 matches nowhere but at the beginning, so this asks whether the
        // message starts with the expected text; what follows may be reworded freely.
        EXPECT_EQ(r.errors[0].rfind(c.expected, 0), 0u) << r.errors[0];
    }
    // A later level is named by its own index.
    auto r =
        ParseLevelTable(std::string(kHeader) + ",,,,,,,,,,,\n,,,,,,,,,,,\n,,x,,,,,,,,,\n", {3, 3});
    // Exactly one error also shows that the two empty levels before the bad one were accepted.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("level 2, yellows", 0), 0u);
}

// Both ends of a range belong to it: targets 0 to 500, periods and probability 0 to 100, spacing 4
// to 100, speed 1 to 200. The last two rows put these fields on their limits at once. A whole
// number too large for an int, such as 99999999999, must still be reported as out of range, not as
// malformed.
TEST(LevelTable, EachFieldKeepsToTheRangeALevelCanUse) {
    struct Case {
        const char* fault;  // what accepting the row would let through
        const char* row;
        const char* expected;  // the start of the first error; nullptr: accepted
    };
    const Case cases[] = {
        {.fault = "a speed that never finishes a frame",
         .row = ",,,,,,,3.4e38,,,,",
         .expected = "level 0, moveSpeed: must be from 1 to 200"},
        {.fault = "a speed just past the top",
         .row = ",,,,,,,200.5,,,,",
         .expected = "level 0, moveSpeed: must be from 1 to 200"},
        {.fault = "a crawl that never reaches a box",
         .row = ",,,,,,,0.5,,,,",
         .expected = "level 0, moveSpeed: must be from 1 to 200"},
        {.fault = "a spacing that lays obstacles behind each other",
         .row = ",,,,,,3.9,,,,,",
         .expected = "level 0, bufferSpace: must be from 4 to 100"},
        {.fault = "a spacing too wide to play",
         .row = ",,,,,,1e9,,,,,",
         .expected = "level 0, bufferSpace: must be from 4 to 100"},
        {.fault = "a target no one can catch",
         .row = "501,,,,,,,,,,,",
         .expected = "level 0, reds: must be from 0 to 500"},
        {.fault = "a target past the whole-number type read as malformed",
         .row = ",,99999999999,,,,,,,,,",
         .expected = "level 0, yellows: must be from 0 to 500"},
        {.fault = "a period past the top",
         .row = ",,,,101,,,,,,,",
         .expected = "level 0, specialFreq: must be from 0 to 100"},
        {.fault = "the top of every range refused",
         .row = "500,500,500,100,100,100,100,200,,,,",
         .expected = nullptr},
        {.fault = "the bottom of every range refused",
         .row = "0,0,0,0,0,0,4,1,,,,",
         .expected = nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto r = ParseLevelTable(std::string(kHeader) + c.row + "\n", {3, 3});
        // Without an expected message the row has to load cleanly, and there is no error to
        // compare.
        if (!c.expected) {
            EXPECT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors[0]);
            continue;
        }
        ASSERT_FALSE(r.errors.empty());
        EXPECT_EQ(r.errors[0].rfind(c.expected, 0), 0u) << r.errors[0];
    }
}

// Runs the shipped levels through the same checks, here with three slots and six colours. The
// count is exact, so adding or removing a level means changing it.
TEST(LevelTable, TheShippedTableLoadsWhole) {
    auto r = ParseLevelTable(content::ShippedLevelTable(), {3, 6});
    EXPECT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(r.levels.size(), 40u);
}

// These faults concern the table as a whole, so the test asks for a refusal and leaves the wording
// open.
TEST(LevelTable, RefusesTablesThatCannotBePlayed) {
    struct Case {
        const char* why;
        const char* text;
        // Varies by case because two of the refusals come from the limits and not from the text.
        // With a table of two colours the initial indexes 0, 1, 2 already reach too far, even
        // though the text has no colorIndexes column.
        LevelTableLimits limits;
    };
    const Case cases[] = {
        {.why = "an empty file", .text = "", .limits = {3, 3}},
        {.why = "a header and no level", .text = kHeader, .limits = {3, 3}},
        {.why = "an unknown column", .text = "reds,blues\n1,2\n", .limits = {3, 3}},
        {.why = "fewer than two colour slots", .text = "reds\n1\n", .limits = {1, 3}},
        {.why = "initial colour indexes outside a small table",
         .text = "reds\n1\n",
         .limits = {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(ParseLevelTable(c.text, c.limits).Ok());
    }
}

// For a table of 40 levels the result stays between 0 and 39: 40 and 1000 both give 39, and -3
// gives 0. A saved number thus still yields a playable level when it lies outside the table.
TEST(LevelTable, AStoredIndexBeyondTheTablePlaysTheLastLevel) {
    struct Case {
        const char* why;
        int stored, count, expected;
    };
    const Case cases[] = {
        {.why = "the first level plays as itself", .stored = 0, .count = 40, .expected = 0},
        {.why = "the last level plays as itself", .stored = 39, .count = 40, .expected = 39},
        {.why = "one past the table plays the last", .stored = 40, .count = 40, .expected = 39},
        {.why = "far past the table plays the last", .stored = 1000, .count = 40, .expected = 39},
        {.why = "a negative index plays the first", .stored = -3, .count = 40, .expected = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ClampLevelIndex(c.stored, c.count), c.expected) << c.stored;
    }
}

}  // namespace
}  // namespace fc

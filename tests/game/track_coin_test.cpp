/*
 * Checks how coins are grouped, placed, coloured and spun by starting them one at a time in a
 * track scene whose spawner is held. The state of a group lives in static fields of CoinBehaviour,
 * which pass from one coin to the next, so the order of the StartCoin calls matters and tests
 * write those fields to set up a situation. Setting the count equal to the group's total makes the
 * next coin open a new group, which is when column and colour are drawn. The draws are random, so
 * the tests repeat them many times and check rules and loose shares instead of exact sequences.
 */
#include <map>
#include <optional>
#include <set>

#include "track_fixture.h"

namespace fc::test {
namespace {

// The text of the last column line written, if any.
std::optional<LogLine> LastColumnLine(const LogCapture& log) {
    // Overwritten by every match, so the newest line wins; it stays empty when no line starts with
    // the prefix.
    std::optional<LogLine> last;
    for (const LogLine& l : log.Lines())
        if (l.text.rfind("columnProbability ", 0) == 0) last = l;
    return last;
}

// A group is full when the count reaches the total. The next coin then opens a new group and sets
// the count back to 0.
void EndGroup() {
    CoinBehaviour::spawnedSofar = CoinBehaviour::totalTobeSpawned;
}

// The coin wears slot `slot`: both renderers its material, the skin its mesh.
void ExpectSlot(const TrackScene& s, CoinBehaviour& c, int slot) {
    EXPECT_EQ(c._coin->Get<MeshRenderer>()->material(), s.coinMats[slot]);
    EXPECT_EQ(c.coinSkin->Get<MeshRenderer>()->material(), s.coinMats[slot]);
    EXPECT_EQ(c.coinSkin->Get<MeshFilter>()->SharedMesh(), s.coinMeshes[slot]);
}

// With probability 0 the column stays at index 1, the middle, and lastPosIndex keeps its 0. With
// 100 every group draws, and the draw must differ from the one before it.
TEST(CoinBehaviour, ColumnProbabilityDecidesWhetherANewGroupDrawsItsColumn) {
    struct Case {
        const char* fault;
        int probability;
    };
    const Case cases[] = {
        {.fault = "0: every group stays in the middle and no draw is remembered", .probability = 0},
        {.fault = "100: every group draws, never repeating the previous draw", .probability = 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TrackScene s;
        s.HoldSpawner();
        CoinBehaviour::columnProbability = c.probability;
        LogCapture log;
        std::set<int> seen;
        // Read before the first group, so the first draw is also held to the rule of not
        // repeating.
        int previous = CoinBehaviour::lastPosIndex;
        for (int i = 0; i < 150; ++i) {
            EndGroup();
            CoinBehaviour& coin = s.StartCoin();
            const int column = CoinBehaviour::indexx;
            seen.insert(column);
            EXPECT_TRUE(
                Near(coin._coin->localPosition(), {CoinBehaviour::xvals.at(column), 0.34f, 0}));
            auto line = LastColumnLine(log);
            ASSERT_TRUE(line.has_value());
            // This line is expected at error level although nothing failed, which is why the test
            // at the end of the file leaves it out when it counts errors.
            EXPECT_EQ(line->level, LogLevel::Error);
            EXPECT_EQ(line->text,
                      Cat("columnProbability ", c.probability, " column indexx ", column));
            if (c.probability == 0) {
                EXPECT_EQ(column, 1);
                EXPECT_EQ(CoinBehaviour::lastPosIndex, 0);
            } else {
                EXPECT_NE(column, previous) << "group " << i;
                EXPECT_EQ(CoinBehaviour::lastPosIndex, column);
                previous = column;
            }
        }
        if (c.probability == 100) {
            // With 150 draws each of the three columns is all but certain to appear, so a missing
            // one points to a draw that cannot reach it.
            EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
        }
    }
}

TEST(CoinBehaviour, ANewGroupNeverRepeatsTheColourOfTheOneBefore) {
    TrackScene s;
    s.HoldSpawner();
    // Counts each step from one colour to the next, keyed by the pair; from holds how many steps
    // left each colour, the divisor for the shares below.
    std::map<std::pair<int, int>, int> transitions;
    std::map<int, int> from;
    int previous = CoinBehaviour::lastmatIndex;
    for (int i = 0; i < 600; ++i) {
        EndGroup();
        CoinBehaviour& coin = s.StartCoin();
        const int slot = CoinBehaviour::matIndex;
        // The checks on slot are ASSERTs because ExpectSlot uses it as an index into the material
        // and mesh lists.
        ASSERT_NE(slot, previous) << "group " << i;
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, 3);
        ExpectSlot(s, coin, slot);
        ++transitions[{previous, slot}];
        ++from[previous];
        previous = slot;
    }
    // From each colour, the two others are equally likely.
    for (auto [key, n] : transitions) {
        SCOPED_TRACE(Cat(key.first, " -> ", key.second));
        // Around 200 of the 600 groups follow each colour, so each of its two successors should
        // come up about 100 times, a share near 0.5. The limits of 0.35 and 0.65 leave room for
        // chance.
        const double share = static_cast<double>(n) / from[key.first];
        EXPECT_GT(share, 0.35);
        EXPECT_LT(share, 0.65);
    }
    // Three colours with two possible successors each make six pairs. The loop above sees just the
    // pairs that occurred, so a step that never happens is caught here.
    EXPECT_EQ(transitions.size(), 6u);
}

TEST(CoinBehaviour, GroupsAfterTheFirstHoldThreeToFiveCoins) {
    TrackScene s;
    s.HoldSpawner();
    CoinBehaviour::columnProbability = 100;
    // The level's set-up state with the colour carried over from the last scene.
    CoinBehaviour::spawnedSofar = 0;
    // The first group is set up by hand as 0 of 5 coins. Since it is not full, its coins draw
    // nothing: they keep column 1 and colour 1 even though the column probability is 100.
    CoinBehaviour::totalTobeSpawned = 5;
    CoinBehaviour::indexx = 1;
    CoinBehaviour::matIndex = 1;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(Cat("first group, coin ", i + 1));
        CoinBehaviour& coin = s.StartCoin();
        EXPECT_EQ(CoinBehaviour::spawnedSofar, i + 1);
        EXPECT_TRUE(Near(coin._coin->localPosition(), {0, 0.34f, 0}));
        ExpectSlot(s, coin, 1);
    }
    EXPECT_EQ(CoinBehaviour::spawnedSofar, 5);
    s.StartCoin();
    EXPECT_EQ(CoinBehaviour::spawnedSofar, 0) << "the sixth coin opens the second group";
    std::map<int, int> sizes;
    // Starts at 1 because the coin that opened the second group has already been placed.
    int size = 1;
    for (int i = 0; i < 800; ++i) {
        s.StartCoin();
        // A count of 0 marks the coin that opens a group, so the size gathered so far belongs to
        // the group before it. The opener is not counted in spawnedSofar, so a later group with a
        // total of 4 holds 5 coins. The unfinished group at the end is left out.
        if (CoinBehaviour::spawnedSofar == 0) {
            ++sizes[size];
            size = 1;
        } else {
            ++size;
        }
    }
    EXPECT_EQ(sizes.size(), 3u);
    for (auto [n, count] : sizes) {
        SCOPED_TRACE(n);
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 5);
        // 800 coins in groups of about four make some 200 groups, so each of the three sizes
        // should come up far more than 20 times.
        EXPECT_GT(count, 20);
    }
}

TEST(CoinBehaviour, TheBoosterPaintsCoinsInSlotTwoAndLeavesTheDrawnColourRemembered) {
    TrackScene s;
    s.HoldSpawner();
    CoinBehaviour::columnProbability = 100;
    GameManager::boosterOn = true;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        // Both remembered draws are saved before the new group opens, because StartCoin replaces
        // them.
        const int lastColour = CoinBehaviour::lastmatIndex;
        const int lastColumn = CoinBehaviour::lastPosIndex;
        EndGroup();
        CoinBehaviour& coin = s.StartCoin();
        // While the booster is on, the slot in use is 2 whatever was drawn, and the drawn colour
        // goes to lastmatIndex alone.
        EXPECT_EQ(CoinBehaviour::matIndex, 2);
        ExpectSlot(s, coin, 2);
        EXPECT_NE(CoinBehaviour::lastmatIndex, lastColour) << "the draw is still made and kept";
        EXPECT_NE(CoinBehaviour::indexx, lastColumn) << "columns are drawn as usual";
    }
    // The booster ends inside a group: the group keeps slot 2 until the next one draws.
    CoinBehaviour::spawnedSofar = 0;
    // The count of 0 out of 3 puts the next coin inside a running group, so it draws nothing and
    // keeps the booster's slot although the booster is off.
    CoinBehaviour::totalTobeSpawned = 3;
    GameManager::boosterOn = false;
    ExpectSlot(s, s.StartCoin(), 2);
    const int drawn = CoinBehaviour::lastmatIndex;
    EndGroup();
    s.StartCoin();
    // The new colour must avoid the remembered draw, not the painted slot. If 0 was remembered,
    // the next group may take 1 or 2, so slot 2 can follow itself here.
    EXPECT_NE(CoinBehaviour::matIndex, drawn);
}

// The rows sit on both sides of the limit: 151 ahead zigzags and exactly 150 does not, so the
// comparison is a strict one.
TEST(CoinBehaviour, ZigzagStepsLeftAQuarterColumnAtATimeOnlyFarAhead) {
    struct Case {
        const char* fault;
        bool zigzag;
        float ahead;
        bool wantZigzag;
    };
    const Case cases[] = {
        {.fault = "more than 150 ahead on a zigzag level: zigzag",
         .zigzag = true,
         .ahead = 151,
         .wantZigzag = true},
        {.fault = "exactly 150 ahead is not far enough",
         .zigzag = true,
         .ahead = 150,
         .wantZigzag = false},
        {.fault = "a level without zigzag never steps",
         .zigzag = false,
         .ahead = 500,
         .wantZigzag = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TrackScene s;
        s.HoldSpawner();
        CoinBehaviour::isZigzag = c.zigzag;
        CoinBehaviour::columnProbability = 100;
        s.spawner->aheadOfPlayer = c.ahead;
        s.gm->gameIsOver = true;  // keeps the spawner where the test puts it
        // Lengths of the lines that step left, each counted from a coin in the middle.
        std::set<int> runs;
        float previousX = 0.225f;  // so the first coin must stand in the middle
        int run = 0;
        for (int i = 0; i < 600; ++i) {
            CoinBehaviour& coin = s.StartCoin();
            const Vec3 p = coin._coin->localPosition();
            EXPECT_FLOAT_EQ(p.y, 0.34f);
            EXPECT_FLOAT_EQ(p.z, 0);
            ExpectSlot(s, coin, CoinBehaviour::matIndex);
            if (!c.wantZigzag) {
                // Without zigzag a coin stands exactly on its group's column, and the checks for
                // lines below do not apply.
                ASSERT_FLOAT_EQ(p.x, CoinBehaviour::xvals[CoinBehaviour::indexx]);
                continue;
            }
            const bool opensGroup = CoinBehaviour::spawnedSofar == 0;
            // A new group has to start again in the middle. With previousX at 0.225 the one
            // position the step rule accepts is 0.
            if (opensGroup) previousX = 0.225f;
            // Either back in the middle, or a quarter column further left than the coin before.
            if (std::fabs(p.x) < 1e-5f) {
                runs.insert(run);
                run = 1;
            } else {
                ASSERT_NEAR(p.x, previousX - 0.225f, 1e-5f) << "coin " << i;
                ++run;
            }
            // zigzagCount is the coin's place in its line, counted from 1: the third coin has
            // count 3 and stands at -0.45.
            ASSERT_NEAR(p.x, -0.225f * static_cast<float>(CoinBehaviour::zigzagCount - 1), 1e-5f);
            previousX = p.x;
        }
        // The set is ordered, so its last element is the longest line that was seen.
        if (c.wantZigzag) {
            // Lines of 0, -0.225, -0.45, -0.675 (and longer) do occur.
            EXPECT_GE(*runs.rbegin(), 4);
        }
    }
}

// At 300 degrees a second, 0.3 seconds of game time turn the skin by 90 degrees, negative for the
// backward sense. With a time scale of 0 no game time passes and it must not turn.
TEST(CoinBehaviour, TheSkinSpinsBackwardsAboutItsForwardAxisInGameTime) {
    struct Case {
        const char* fault;
        float timeScale;
        float wantDegrees;
    };
    const Case cases[] = {
        {.fault = "300 degrees a second, in the negative sense",
         .timeScale = 1,
         .wantDegrees = -90},
        {.fault = "frozen with the time scale at 0", .timeScale = 0, .wantDegrees = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TrackScene s;
        s.HoldSpawner();
        CoinBehaviour& coin = s.StartCoin();
        // The starting rotation is kept so that the expected turn is applied on top of it, about
        // the skin's own forward axis.
        const Quat before = coin.coinSkin->localRotation();
        const Vec3 bodyBefore = coin._coin->localPosition();
        s.world.Time().timeScale = c.timeScale;
        s.Run(0.3f, 0.05f);
        EXPECT_TRUE(Near(coin.coinSkin->localRotation(),
                         before * Quat::AngleAxis(c.wantDegrees, Vec3::Forward()), 0.5f));
        EXPECT_EQ(coin._coin->localPosition(), bodyBefore) << "the body does not move";
    }
}

// A draw that must differ from the last one has no answer when the last one was the sole choice,
// or when there are none. The coin must still start, log an error and fall back to a fixed value.
TEST(CoinBehaviour, DrawsWithNoOtherChoiceEndWithAnErrorInsteadOfSpinningForever) {
    struct Case {
        const char* fault;
        int colourSlots;
        int lastColour;
        std::vector<float> columns;
        bool wantError;
        // A negative value here or in wantX means that the row does not check it. The row with one
        // column expects x = 0, the middle, and not that column's own 0.4.
        int wantSlot;
        float wantX;
    };
    const Case cases[] = {
        {.fault = "one colour slot that was also the last: no other colour exists",
         .colourSlots = 1,
         .lastColour = 0,
         .columns = {-0.9f, 0, 0.9f},
         .wantError = true,
         .wantSlot = 0,
         .wantX = -1},
        {.fault = "no colour slots at all",
         .colourSlots = 0,
         .lastColour = 0,
         .columns = {-0.9f, 0, 0.9f},
         .wantError = true,
         .wantSlot = 0,
         .wantX = -1},
        {.fault = "one colour slot after a different last one still draws it",
         .colourSlots = 1,
         .lastColour = 2,
         .columns = {-0.9f, 0, 0.9f},
         .wantError = false,
         .wantSlot = 0,
         .wantX = -1},
        {.fault = "one column that was also the last: no other column exists",
         .colourSlots = 3,
         .lastColour = 0,
         .columns = {0.4f},
         .wantError = true,
         .wantSlot = -1,
         .wantX = 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TrackScene s;
        s.HoldSpawner();
        // Shortens the material list to the row's number of slots; with 0 it becomes empty.
        s.gm->coinMats.resize(static_cast<size_t>(c.colourSlots));
        CoinBehaviour::lastmatIndex = c.lastColour;
        CoinBehaviour::xvals = c.columns;
        // Marks column 0 as the last draw, so that a list with a single column has no other one to
        // offer.
        CoinBehaviour::lastPosIndex = 0;
        CoinBehaviour::columnProbability = 100;
        LogCapture log;
        EndGroup();
        CoinBehaviour& coin = s.StartCoin();  // must return
        int errors = 0;
        // Adds 1 for each error line except the column report, which is logged at error level for
        // every new group and would make every row look like a failure.
        for (const LogLine& l : log.Lines())
            errors += l.level == LogLevel::Error && l.text.rfind("columnProbability ", 0) != 0;
        EXPECT_EQ(errors > 0, c.wantError);
        if (c.wantSlot >= 0) {
            EXPECT_EQ(CoinBehaviour::matIndex, c.wantSlot);
        }
        if (c.wantX >= 0) {
            EXPECT_FLOAT_EQ(coin._coin->localPosition().x, c.wantX);
        }
    }
}

}  // namespace
}  // namespace fc::test

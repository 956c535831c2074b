/*
 * Checks the score display: caught-over-target labels, clamping, the periodic refresh with its
 * completion check, level label, icon tints and tokens. The static counters are named targetReds
 * and so on, yet they hold what has been caught; the targets themselves come from the level data.
 * Tests write the counters directly, then call a method or run frames until the scheduled tick.
 * They do so after building the scene, since building one resets process-wide state and already
 * runs the scene-start frame.
 */
#include <gtest/gtest.h>

#include "tests/game/collection_fixture.h"

namespace fc::test {
namespace {

// Both entries are the same level, so the test gets its targets whether storedLevel picks index 0
// or 1.
CollectionSetup WithLevel(LevelData level, int storedLevel = 1) {
    CollectionSetup setup;
    setup.levels = {level, level};
    setup.storedLevel = storedLevel;
    return setup;
}

// TestLevel takes reds, greens, yellows while the labels run red, yellow, green, so (12, 0, 3)
// must read 12, 3, 0. Three different targets make a swap visible.
TEST(ScoreManager, LabelsShowCaughtOverTargetInRedYellowGreenOrder) {
    CollectionScene s(WithLevel(TestLevel(12, 0, 3)));
    EXPECT_EQ(s.targ1Txt->text, "0/12") << "targ1 is the red counter";
    EXPECT_EQ(s.targ2Txt->text, "0/3") << "targ2 is the yellow counter";
    EXPECT_EQ(s.targ3Txt->text, "0/0") << "targ3 is the green counter";
    ScoreManager::targetReds = 12;
    ScoreManager::targetYellows = 1;
    s.score->SetTexts();
    EXPECT_EQ(s.targ1Txt->text, "12/12");
    EXPECT_EQ(s.targ2Txt->text, "1/3");
}

TEST(ScoreManager, ClampingKeepsEveryCounterWithinZeroAndItsTarget) {
    struct Case {
        const char* fault;
        int reds, greens, yellows;  // before
        int wantR, wantG, wantY;    // after, with targets 12 / 0 / 3
    } cases[] = {
        {.fault = "beyond a target stays at the target",
         .reds = 13,
         .greens = 0,
         .yellows = 4,
         .wantR = 12,
         .wantG = 0,
         .wantY = 3},
        {.fault = "a target of 0 clamps its catches back to 0",
         .reds = 0,
         .greens = 2,
         .yellows = 0,
         .wantR = 0,
         .wantG = 0,
         .wantY = 0},
        {.fault = "never below 0",
         .reds = -1,
         .greens = -5,
         .yellows = -2,
         .wantR = 0,
         .wantG = 0,
         .wantY = 0},
        {.fault = "within the targets nothing changes",
         .reds = 7,
         .greens = 0,
         .yellows = 2,
         .wantR = 7,
         .wantG = 0,
         .wantY = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new scene for each case also clears the counters left by the one before. The upper
        // bounds come from this level: 13 reds become 12, and 2 greens become 0.
        CollectionScene s(WithLevel(TestLevel(12, 0, 3)));
        ScoreManager::targetReds = c.reds;
        ScoreManager::targetGreens = c.greens;
        ScoreManager::targetYellows = c.yellows;
        ScoreManager::ClampScores();
        EXPECT_EQ(ScoreManager::targetReds, c.wantR);
        EXPECT_EQ(ScoreManager::targetGreens, c.wantG);
        EXPECT_EQ(ScoreManager::targetYellows, c.wantY);
    }
}

TEST(ScoreManager, CountersStartAtZeroOnEverySceneStart) {
    CollectionScene s;
    // Static counters outlive their scene, so this 3 would carry into the next run if scene start
    // did not zero it.
    ScoreManager::targetReds = 3;
    s.world.LoadScene(1);
    s.Tick();  // the reload
    s.Tick();  // its scene start
    EXPECT_EQ(ScoreManager::targetReds, 0);
}

TEST(ScoreManager, LabelsAndTheCompletionCheckFollowTheHalfSecondCadence) {
    CollectionScene s(WithLevel(TestLevel(2, 0, 0)));
    // Scene start was one frame ago. A catch is shown only at the next tick, first at 1 s.
    ScoreManager::targetReds = 1;
    // The checks sit between ticks so that rounding in the summed frame times cannot matter: 0.85
    // s and 1.05 s bracket the tick at 1 s, 1.45 s and 1.6 s the one at 1.5 s.
    s.Run(0.85f);
    EXPECT_EQ(s.targ1Txt->text, "0/2") << "not refreshed on each catch";
    s.Run(0.2f);
    EXPECT_EQ(s.targ1Txt->text, "1/2") << "first tick 1 s after the scene start";
    ScoreManager::targetReds = 2;
    s.Run(0.4f);
    EXPECT_EQ(s.targ1Txt->text, "1/2");
    EXPECT_FALSE(s.gm->gameIsOver) << "completion waits for the tick too";
    s.Run(0.15f);
    EXPECT_EQ(s.targ1Txt->text, "2/2") << "then every 0.5 s";
    EXPECT_TRUE(s.gm->gameIsOver) << "the level is complete at that tick";
    EXPECT_TRUE(s.endEffect->ActiveSelf());
    // The ticks go on after the run is over.
    EXPECT_TRUE(s.score->IsScheduled("SetTexts"));
}

TEST(ScoreManager, ALevelWithoutTargetsCompletesAtTheCheckMadeAtSceneStart) {
    // 0 of 0 already meets the targets, and the fixture's constructor has run the scene start, so
    // no further frames are needed.
    CollectionScene s(WithLevel(TestLevel(0, 0, 0)));
    EXPECT_TRUE(s.gm->gameIsOver);
    EXPECT_TRUE(s.endEffect->ActiveSelf());
    EXPECT_EQ(s.targ1Txt->text, "0/0");
}

TEST(ScoreManager, AFailureBeforeTheTickMeansNoCompletion) {
    CollectionScene s(WithLevel(TestLevel(1, 0, 0)));
    // The only target is met on paper, so the 1 s tick would complete the level if the wrong coin
    // did not end the run first.
    ScoreManager::targetReds = 1;
    s.PlaceCoin(*s.red, s.coinMats[kGreenSlot]);  // wrong colour
    s.Tick(kPhysicsStep);
    ASSERT_TRUE(s.gm->gameIsOver);
    // gameIsOver is true after a failure and after a completion alike, so the end effect has to
    // tell them apart.
    s.Run(1.5f);
    EXPECT_FALSE(s.endEffect->ActiveSelf()) << "the completion check finds the run over";
}

TEST(ScoreManager, TheLevelLabelShowsIndexPlusOne) {
    struct Case {
        const char* fault;
        int storedLevel;
        const char* want;
    } cases[] = {
        {.fault = "level index 0 reads as 1", .storedLevel = 0, .want = "Level:?? 1"},
        {.fault = "level index 1 reads as 2", .storedLevel = 1, .want = "Level:?? 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionScene s(WithLevel(TestLevel(), c.storedLevel));
        EXPECT_EQ(s.levelInfo->text, c.want);
    }
}

TEST(ScoreManager, IconsTakeTheColoursOfTheirCountersSlots) {
    struct Case {
        const char* fault;
        std::vector<int> colorIndexes;
        Color red, yellow, green;  // targ1, targ2, targ3
    } cases[] = {
        {.fault = "red counter in slot 1's colour, yellow in slot 2's, green in slot 0's",
         .colorIndexes = {0, 1, 2},
         .red = kRed,
         .yellow = kYellow,
         .green = kGreen},
        {.fault = "the tints follow the level's colour indexes",
         .colorIndexes = {2, 0, 3},
         .red = kGreen,
         .yellow = kBlue,
         .green = kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        LevelData level = TestLevel();
        // Each entry belongs to a slot and points into the colour table green, red, yellow, blue.
        // With {2, 0, 3} the red counter reads slot 1, entry 0, green; the yellow one slot 2,
        // entry 3, blue; the green one slot 0, entry 2, yellow.
        level.colorIndexes = c.colorIndexes;
        CollectionScene s(WithLevel(level));
        EXPECT_EQ(s.targ1->color, c.red);
        EXPECT_EQ(s.targ2->color, c.yellow);
        EXPECT_EQ(s.targ3->color, c.green);
    }
}

TEST(ScoreManager, TokensAreStoredShownAndAnimated) {
    CollectionSetup setup;
    setup.storedTokens = 5;
    CollectionScene s(setup);
    EXPECT_EQ(s.tokenText->text, "5") << "shown from the store at creation";

    s.score->IncrementToken(3);
    EXPECT_EQ(Store().GetInt(kTokenKey), 8);
    EXPECT_EQ(s.tokenText->text, "8");
    EXPECT_EQ(s.tokenAnim->PlayCount(), 1);

    s.score->IncrementToken();
    EXPECT_EQ(Store().GetInt(kTokenKey), 9) << "the plain form adds one";

    EXPECT_TRUE(s.score->CallMethod("IncrementToken", 2)) << "reachable by name with its count";
    EXPECT_EQ(Store().GetInt(kTokenKey), 11);

    s.gm->gameIsOver = true;
    const int plays = s.tokenAnim->PlayCount();
    s.score->IncrementToken(4);
    EXPECT_EQ(Store().GetInt(kTokenKey), 11) << "nothing is added while the run is over";
    EXPECT_EQ(s.tokenText->text, "11");
    EXPECT_EQ(s.tokenAnim->PlayCount(), plays);

    // Unlike the increment, this goes through with gameIsOver still true: 11 - 20 = -9.
    s.score->DecrementToken(20);
    EXPECT_EQ(Store().GetInt(kTokenKey), -9) << "no lower bound, whatever the run's state";
    EXPECT_EQ(s.tokenText->text, "-9");
    EXPECT_EQ(s.tokenAnim->PlayCount(), plays) << "no animation for a decrement";
}

// No scene is built here, so FreshLaunch alone must zero the counters that tests in one process
// share.
TEST(ScoreManager, AFreshLaunchPutsTheCountersBack) {
    ScoreManager::targetReds = 4;
    ScoreManager::targetGreens = 2;
    ScoreManager::targetYellows = 1;
    FreshLaunch();
    EXPECT_EQ(ScoreManager::targetReds, 0);
    EXPECT_EQ(ScoreManager::targetGreens, 0);
    EXPECT_EQ(ScoreManager::targetYellows, 0);
}

}  // namespace
}  // namespace fc::test

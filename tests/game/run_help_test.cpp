// The first-play help: the count to the hold, the two pages, the release, and the hold across
// reloads.
#include <gtest/gtest.h>

#include <string>

#include "run_fixture.h"

namespace fc::test {
namespace {

// Asks for both signs of a hold at once: the class-wide flag and a stopped clock. A false result
// says just that at least one of them is off, which is why tests that need full speed also compare
// timeScale with 1.
bool Held(const RunScene& scene) {
    return GameManager::gamePaused && scene.world.Time().timeScale == 0.0f;
}

TEST(RunHelp, ThreeSecondsIntoTheFirstLevelTheGameIsHeldUntilReleaseAndFinish) {
    RunScene scene;
    scene.Load();
    const RunScene::Parts& p = scene.parts;
    // Stops at 2.9 s, one tenth short of the third count; the next run ends at 3.1 s. The margin
    // on both sides keeps rounding in the summed frame times from deciding the result.
    scene.Run(3.0f - 0.1f);
    EXPECT_FALSE(p.helps[0]->ActiveSelf()) << "not before 3 s";
    EXPECT_FALSE(Held(scene));
    EXPECT_TRUE(scene.logs.Contains("timeSinceStart 1"));
    EXPECT_TRUE(scene.logs.Contains("timeSinceStart 2"));

    scene.Run(0.2f);
    EXPECT_TRUE(scene.logs.Contains("timeSinceStart 3"));
    EXPECT_TRUE(p.helps[0]->ActiveSelf());
    EXPECT_FALSE(p.helps[1]->ActiveSelf());
    EXPECT_TRUE(Held(scene));
    EXPECT_FALSE(scene.gm().IsScheduled("RepeatCheckForSlider")) << "the count ends at the hold";
    // The log has shown 3 by now, so a 0 here means the counter was put back when the hold began.
    EXPECT_EQ(scene.gm().TimeSinceStart(), 0);

    // While held: the carrier stands and nothing waits out its time.
    const float distance = p.carrier->distanceTravelled;
    scene.Run(5);
    EXPECT_FLOAT_EQ(p.carrier->distanceTravelled, distance);
    EXPECT_TRUE(p.helps[0]->ActiveSelf());

    scene.gm().HelpSlider();
    EXPECT_FALSE(p.helps[0]->ActiveSelf());
    EXPECT_TRUE(p.helps[1]->ActiveSelf());
    EXPECT_TRUE(Held(scene)) << "the release only turns the page";

    scene.gm().FinishHelp();
    EXPECT_FALSE(p.helps[1]->ActiveSelf());
    EXPECT_FALSE(Held(scene));
    EXPECT_EQ(scene.world.Time().timeScale, 1.0f);
    scene.Run(0.5f);
    EXPECT_NE(p.carrier->distanceTravelled, distance) << "the carrier moves again";

    scene.Run(5);
    EXPECT_FALSE(p.helps[0]->ActiveSelf()) << "the help comes once per play of the level";
    // The logs cover the whole scene, so a count that had started again in the last 5.5 s would
    // raise this to 2.
    EXPECT_EQ(scene.logs.Count("timeSinceStart 1"), 1);
}

TEST(RunHelp, TheCountOnlyAdvancesWhileTheRunIsOn) {
    struct Case {
        const char* fault;
        // A value beyond the 10 s limit of the loop below, such as 100, means the run is not held
        // at all.
        float pauseAt;  // seconds into the run the run is held (settings page open)
        float pauseFor;
        // The page needs 3 s of counted time, and held time comes on top: held from 1.5 s to 3.5
        // s, it is due at 3 + 2 = 5 s.
        float holdExpected;  // when the help page shows
    };
    const Case cases[] = {
        {.fault = "an uninterrupted run: the page at 3 s",
         .pauseAt = 100,
         .pauseFor = 0,
         .holdExpected = 3},
        {.fault = "a held second does not count: the settings page open for 2 s",
         .pauseAt = 1.5f,
         .pauseFor = 2,
         .holdExpected = 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        scene.Load();
        float t = 0;
        bool paused = false;
        // Stays at -1 if the page does not show within 10 s, so the closing comparison fails
        // instead of the loop running on.
        float shownAt = -1;
        while (t < 10 && shownAt < 0) {
            if (!paused && t >= c.pauseAt) {
                scene.gm().gameIsOver = true;
                paused = true;
            }
            if (paused && t >= c.pauseAt + c.pauseFor) scene.gm().gameIsOver = false;
            scene.Tick();
            // The time is added after the tick, so shownAt is the end of the frame that brought
            // the page up. The tolerance below allows for the frame step and the rounding of the
            // sum.
            t += kRunFrame;
            if (scene.parts.helps[0]->ActiveSelf()) shownAt = t;
        }
        EXPECT_NEAR(shownAt, c.holdExpected, 0.05f);
    }
}

TEST(RunHelp, AReleaseBeforeTheHoldChangesNothing) {
    RunScene scene;
    scene.Load();
    scene.Run(1.5f);
    scene.gm().HelpSlider();
    EXPECT_FALSE(scene.parts.helps[0]->ActiveSelf());
    EXPECT_FALSE(scene.parts.helps[1]->ActiveSelf());
    EXPECT_FALSE(Held(scene));
    // 1.5 + 1.6 = 3.1 s in all: the page shows just if the early call neither stopped the count
    // nor set it back to zero.
    scene.Run(1.6f);
    EXPECT_TRUE(scene.parts.helps[0]->ActiveSelf()) << "the count went on";
}

TEST(RunHelp, FinishingWithoutAHoldShowsNoPageAndRunsAtFullSpeed) {
    RunScene scene;
    scene.Start();
    // Half speed and a visible second page are set by hand, with no hold behind them. FinishHelp
    // must therefore hide the page and write 1 even when the game is not held.
    scene.world.Time().timeScale = 0.5f;
    scene.parts.helps[1]->SetActive(true);
    scene.gm().FinishHelp();
    EXPECT_FALSE(scene.parts.helps[1]->ActiveSelf());
    EXPECT_EQ(scene.world.Time().timeScale, 1.0f);
    EXPECT_FALSE(GameManager::gamePaused);
}

TEST(RunHelp, ARestartDuringTheHoldKeepsTheNewSceneHeldUntilReleaseAndFinish) {
    RunScene scene;
    scene.Load();
    scene.Run(3.1f);
    ASSERT_TRUE(Held(scene));
    scene.gm().RestartButton();
    scene.Tick();
    ASSERT_EQ(scene.builds, 2);
    const RunScene::Parts& p = scene.parts;
    EXPECT_TRUE(Held(scene)) << "the hold is process-wide";
    // Longer than the 3 s count, so the first page would be up by now if the count ran during the
    // carried hold.
    scene.Run(4);
    EXPECT_FALSE(p.helps[0]->ActiveSelf()) << "no page: the count stands still too";
    EXPECT_TRUE(Held(scene));

    // The first page is not showing here, yet the call still opens the second one: it depends on
    // the hold, unlike the early call in AReleaseBeforeTheHoldChangesNothing.
    scene.gm().HelpSlider();
    EXPECT_TRUE(p.helps[1]->ActiveSelf());
    scene.gm().FinishHelp();
    EXPECT_FALSE(Held(scene));
    scene.Run(3.1f);
    EXPECT_TRUE(p.helps[0]->ActiveSelf()) << "the replayed first level shows the help again";
}

TEST(RunHelp, OnlyTheFirstLevelHasTheHelp) {
    struct Case {
        const char* fault;
        int stored;
        bool isTest;
        int testLevel;
        bool helps;
    };
    const Case cases[] = {
        {.fault = "the first level counts",
         .stored = 0,
         .isTest = false,
         .testLevel = 0,
         .helps = true},
        {.fault = "level index 1: no count, no help",
         .stored = 1,
         .isTest = false,
         .testLevel = 0,
         .helps = false},
        {.fault = "the last level: no help",
         .stored = 2,
         .isTest = false,
         .testLevel = 0,
         .helps = false},
        {.fault = "the help follows the level played, not the one stored",
         .stored = 1,
         .isTest = true,
         .testLevel = 0,
         .helps = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        // The index and the test switch have to be in place before Load, because the start-up
        // reads them to choose the level.
        Store().SetInt(kLevelsFinishedKey, c.stored);
        scene.isTest = c.isTest;
        scene.testLevel = c.testLevel;
        scene.Load();
        // Checked before a frame has run: the count is scheduled, or left out, during the start-up
        // itself.
        EXPECT_EQ(scene.gm().IsScheduled("RepeatCheckForSlider"), c.helps);
        scene.Run(3.5f);
        EXPECT_EQ(scene.parts.helps[0]->ActiveSelf(), c.helps);
        EXPECT_EQ(Held(scene), c.helps);
        EXPECT_EQ(scene.logs.Contains("timeSinceStart 1"), c.helps);
    }
}

TEST(RunHelp, ACompletionOrALevelChangeDuringTheHoldLetsTheGameGo) {
    struct Case {
        const char* fault;
        const char* step;
        bool reloads;  // the step ends in a reload (else in the level-complete page)
    };
    const Case cases[] = {
        {.fault = "a skip during the hold froze its wait: the reload never came",
         .step = "SkipLevel",
         .reloads = true},
        {.fault = "a next level during the hold carried the hold into the next level",
         .step = "NextLevel",
         .reloads = true},
        {.fault = "a completion (the shortcut key) during the hold froze its sequence: no page",
         .step = "ShowLevelComplete",
         .reloads = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        scene.Load();
        scene.Run(3.1f);
        ASSERT_TRUE(Held(scene));
        EXPECT_TRUE(scene.gm().CallMethod(c.step));
        // No frame runs between the call and these checks, so the step itself has to end the hold
        // and hide both pages; with the clock stopped, its own timed wait could not run out.
        EXPECT_FALSE(Held(scene)) << "the hold ends with the level";
        EXPECT_FALSE(scene.parts.helps[0]->ActiveSelf()) << "no help page left over the level";
        EXPECT_FALSE(scene.parts.helps[1]->ActiveSelf());
        scene.Run(2.1f);
        if (c.reloads) {
            ASSERT_EQ(scene.builds, 2);
            EXPECT_EQ(GameManager::level, 1);
            EXPECT_FALSE(Held(scene));
            const float distance = scene.parts.carrier->distanceTravelled;
            scene.Run(0.5f);
            EXPECT_NE(scene.parts.carrier->distanceTravelled, distance) << "the new level runs";
        } else {
            EXPECT_EQ(scene.builds, 1);
            EXPECT_TRUE(scene.parts.completePage->ActiveSelf());
        }
    }
}

// The help teaches the first level until the player has completed it once: a retry from its
// complete page plays without it, a retry after a failure still teaches.
TEST(RunHelp, OnceTheFirstLevelIsCompletedItsRetryHasNoHelp) {
    struct Case {
        const char* fault;
        const char* end;  // how the first play ends
        bool helpsAgain;
    };
    const Case cases[] = {
        {.fault = "the help came back on a level the player has already completed",
         .end = "ShowLevelComplete",
         .helpsAgain = false},
        {.fault = "a failed player lost the help before completing the level",
         .end = "EndPanelActivation",
         .helpsAgain = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        scene.Load();
        // Ends the first play well before 3 s, so the help has not been shown in either row.
        // Whether it comes back then depends on the completion and not on the player having seen
        // it.
        scene.Run(0.5f);
        EXPECT_TRUE(scene.gm().CallMethod(c.end));
        scene.Run(2.5f);
        scene.gm().RestartButton();
        scene.Run(0.1f);
        ASSERT_EQ(scene.builds, 2);
        EXPECT_EQ(GameManager::level, 0);
        scene.Run(3.5f);
        EXPECT_EQ(scene.parts.helps[0]->ActiveSelf(), c.helpsAgain);
        EXPECT_EQ(Held(scene), c.helpsAgain);
    }
}

TEST(RunHelp, AHoldCarriedIntoALaterLevelIsLetGo) {
    // Held on the first level, a restart after the saved index has moved on (a script, or a
    // second window writing the store) brings a later level up still held; its help never
    // runs, so nothing else could release it.
    RunScene scene;
    scene.Load();
    scene.Run(3.1f);
    ASSERT_TRUE(Held(scene));
    // Written before the restart, because the new scene reads the index as it starts: it comes up
    // as level 1 while the flag and the clock still carry the hold.
    Store().SetInt(kLevelsFinishedKey, 1);
    scene.gm().RestartButton();
    scene.Tick();
    ASSERT_EQ(scene.builds, 2);
    EXPECT_EQ(GameManager::level, 1);
    EXPECT_FALSE(Held(scene));
    EXPECT_EQ(scene.world.Time().timeScale, 1.0f);
    const float distance = scene.parts.carrier->distanceTravelled;
    scene.Run(0.5f);
    EXPECT_NE(scene.parts.carrier->distanceTravelled, distance);
}

}  // namespace
}  // namespace fc::test

// The level flow: completion and its timing, failure, restart, next level, skip, start over,
// the audio flag and the rate offer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run_fixture.h"
#include "screens/levelcomplete_ui.h"
#include "screens/rate_pop_handler.h"
#include "screens/rate_settings.h"

namespace fc::test {
namespace {

// Compares by distance, not by component: the offset as a whole must stay under eps. The default,
// 0.001, absorbs the float rounding left when an animated value comes to rest.
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    return Length(a - b) < eps;
}

// Just short of and just past a moment, in frames.
constexpr float kBefore = -2 * kRunFrame;
// Run() rounds to whole frames, so 2 s is 120 frames. Run(2.0f + kBefore) stops at frame 118, and
// a further Run(kAfter - kBefore) adds 4 frames and stops at 122. An event due at 2 s must fall
// inside that window, while a frame of drift either way does not fail the test.
constexpr float kAfter = 2 * kRunFrame;

// Walks one completion along a frame count: nothing at 118, the page or a key at 122, and with a
// key the landing at 182, no page yet at 238 and the page by 242. Each Run() continues from where
// the last one stopped, so changing one length shifts all later checks.
TEST(RunFlow, CompletionShowsThePageAfterTwoSecondsOrFourWithAKeyFlyingIn) {
    struct Case {
        const char* fault;
        int completions;  // level-complete pages shown since the last chest
        int key;          // the icon that flies in, or -1
    };
    // Keys fall on counts 2, 5 and 8, three apart, so the key index is (count - 2) / 3: count 5
    // gives 1 and count 8 gives 2. The counts on either side of these steps guard the boundaries.
    const Case cases[] = {
        {.fault = "no key at 0: the page must come at 2 s", .completions = 0, .key = -1},
        {.fault = "the 3rd completion of a cycle (count 2) flies key 0 in",
         .completions = 2,
         .key = 0},
        {.fault = "count 3 is not a key step (off by one)", .completions = 3, .key = -1},
        {.fault = "count 4: no key, page at 2 s", .completions = 4, .key = -1},
        {.fault = "the 6th completion (count 5) flies key 1 in", .completions = 5, .key = 1},
        {.fault = "the 9th completion (count 8) flies key 2 in", .completions = 8, .key = 2},
        {.fault = "count 9 is past the cycle: no key", .completions = 9, .key = -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        scene.Start();
        // The counter is static and set by hand here, which stands in for playing that many
        // levels. It has to be in place before the completion check starts the wait.
        levelcompleteui::lvlCompleteForKeys = c.completions;
        const RunScene::Parts& p = scene.parts;
        // Needs a started scene: the targets are read from the controller's current level, and
        // there is no controller until the scene is built.
        scene.ReachTargets();
        scene.gm().CheckLevelComplete();

        EXPECT_TRUE(scene.gm().gameIsOver) << "the run ends at once";
        EXPECT_TRUE(p.endEffect->ActiveSelf());
        EXPECT_EQ(scene.Played("jingle"), 1) << "the jingle plays at once";
        scene.Run(2.0f + kBefore);
        // This log line marks the moment the wait ends and the key decision is made. Its absence
        // here and its single presence four frames later time that step apart from the page
        // itself.
        EXPECT_EQ(scene.logs.Count(Cat("lvlCompleteForKeys ", c.completions)), 0);
        EXPECT_FALSE(p.completePage->ActiveSelf()) << "not before 2 s";
        scene.Run(kAfter - kBefore);
        EXPECT_EQ(scene.logs.Count(Cat("lvlCompleteForKeys ", c.completions)), 1);
        // With key -1 no index matches, so all three icons must stay hidden. With a key, exactly
        // that one is shown.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p.keyIcons[k]->ActiveSelf(), k == c.key) << "key icon " << k;
        if (c.key >= 0) {
            EXPECT_FALSE(p.completePage->ActiveSelf()) << "a key holds the page 2 s longer";
            SceneObject& icon = *p.keyIcons[c.key];
            // The icon may already be a frame or two into its flight, so these are loose bounds
            // and not exact start values. At rest it has scale 0.8 and y 40, far from both.
            EXPECT_GT(icon.localScale().x, 2.5f) << "the icon starts three times as large";
            EXPECT_LT(icon.localPosition().y, -600) << "the icon starts from below";
            scene.Run(1.0f);
            EXPECT_TRUE(Near(icon.localScale(), RunScene::kKeyScale))
                << "it lands at its own scale";
            EXPECT_TRUE(Near(icon.localPosition(), RunScene::KeyRest(c.key)));
            // Takes off the four frames already spent around the 2 s mark: 60 - 4 = 56 frames,
            // from 182 to 238, two short of 4 s.
            scene.Run(1.0f + kBefore - kAfter);
            EXPECT_FALSE(p.completePage->ActiveSelf()) << "not before 4 s";
            EXPECT_EQ(scene.Played("completeMusic"), 0);
            scene.Run(kAfter - kBefore);
        }
        const char* pageAt = c.key >= 0 ? "4 s" : "2 s";
        EXPECT_TRUE(p.completePage->ActiveSelf()) << "shown at " << pageAt;
        EXPECT_FALSE(p.hudPage->ActiveSelf());
        EXPECT_FALSE(p.startPanel->ActiveSelf());
        EXPECT_EQ(scene.Played("completeMusic"), 1);
        EXPECT_TRUE(scene.gm().IsScheduled("callratepopup"));
        // The targets stay reached for the whole wait, so a repeated check that ignored the
        // finished run would play the jingle a second time.
        EXPECT_EQ(scene.Played("jingle"), 1) << "later checks must not complete again";
    }
}

// Sets the static counters directly and calls the check with no frame in between, so the result
// comes from this call alone and not from the score display's repeating checks.
TEST(RunFlow, ACompletionCheckMeetsEveryTargetOrDoesNothing) {
    struct Case {
        const char* fault;
        int reds, greens, yellows;  // caught, against the level's 2, 3, 1
        bool completes;
    };
    // The last row is the level's 2, 3, 1 rotated to 3, 1, 2. The sum is 6 in both, so a check on
    // the total would pass it, as would one that read each counter from the wrong colour in turn.
    // Only greens, 1 against 3, falls short.
    const Case cases[] = {
        {.fault = "all targets reached", .reds = 2, .greens = 3, .yellows = 1, .completes = true},
        {.fault = "reds short: a check ignoring red",
         .reds = 1,
         .greens = 3,
         .yellows = 1,
         .completes = false},
        {.fault = "greens short: a check ignoring green",
         .reds = 2,
         .greens = 2,
         .yellows = 1,
         .completes = false},
        {.fault = "yellows short: a check ignoring yellow",
         .reds = 2,
         .greens = 3,
         .yellows = 0,
         .completes = false},
        {.fault = "counters swapped between colours",
         .reds = 3,
         .greens = 1,
         .yellows = 2,
         .completes = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each row gets its own scene, whose constructor and destructor reset the store and launch
        // state. Without that, counters or stored values from one row could decide the next.
        RunScene scene;
        scene.Start();
        ScoreManager::targetReds = c.reds;
        ScoreManager::targetGreens = c.greens;
        ScoreManager::targetYellows = c.yellows;
        scene.gm().CheckLevelComplete();
        EXPECT_EQ(scene.gm().gameIsOver, c.completes);
        EXPECT_EQ(scene.parts.endEffect->ActiveSelf(), c.completes);
    }
}

TEST(RunFlow, AFailureEndsTheRunAndALaterCompletionCheckDoesNothing) {
    RunScene scene;
    Store().SetInt(kHighScoreKey, 20);
    scene.Start();
    const RunScene::Parts& p = scene.parts;
    // The label text and the numeric score are made to disagree on purpose. The fail page must
    // copy the text, 1234, while the best score must come from the number, 70, which beats the
    // stored 20.
    p.scoreText->text = "1234";
    p.scores->score = 70;
    scene.gm().EndPanelActivation();

    EXPECT_TRUE(scene.gm().gameIsOver);
    EXPECT_EQ(scene.Played("death"), 1);
    EXPECT_FALSE(p.startPanel->ActiveSelf());
    EXPECT_TRUE(p.failPage->ActiveSelf());
    EXPECT_FALSE(p.hudPage->ActiveSelf());
    EXPECT_FALSE(p.scoreText->enabled());
    EXPECT_EQ(p.endScoreText->text, "1234");
    EXPECT_EQ(Store().GetInt(kHighScoreKey, 0), 70)
        << "the score display on the HUD, hidden by now, is still read";
    EXPECT_EQ(p.endHighScoreText->text, "BEST 70");
    scene.Tick();
    EXPECT_EQ(scene.Played("failMusic"), 1);

    // All targets met in the same half second as the wrong catch: the checks find the run over,
    // the repeating ones of the score display included.
    scene.ReachTargets();
    scene.gm().CheckLevelComplete();
    // Five seconds outlasts both the 2 s page delay and the 4 s one with a key, so a completion
    // wrongly started here would have shown its page by now.
    scene.Run(5);
    EXPECT_FALSE(p.endEffect->ActiveSelf());
    EXPECT_FALSE(p.completePage->ActiveSelf());
    EXPECT_EQ(scene.Played("jingle"), 0);
    EXPECT_TRUE(p.failPage->ActiveSelf());
}

// ShowLevelComplete() looks neither at the colour targets nor at whether the run is over, unlike
// CheckLevelComplete(), which does nothing after a failure. No targets are set here for that
// reason.
TEST(RunFlow, TheShortcutShowsTheCompletePageEvenAfterAFailure) {
    RunScene scene;
    scene.Start();
    scene.gm().EndPanelActivation();
    scene.gm().ShowLevelComplete();
    scene.Run(2.0f + kAfter);
    EXPECT_TRUE(scene.parts.completePage->ActiveSelf());
}

TEST(RunFlow, ABestScoreIsOnlyReplacedByAGreaterOne) {
    struct Case {
        const char* fault;
        std::optional<int> best;
        int score;
        std::optional<int> stored;  // "HighScore" afterwards, absent when nullopt
    };
    const Case cases[] = {
        {.fault = "a first launch with score 0 writes nothing (equal is not greater)",
         .best = std::nullopt,
         .score = 0,
         .stored = std::nullopt},
        {.fault = "a greater score replaces the best", .best = 50, .score = 80, .stored = 80},
        {.fault = "a smaller score keeps the best", .best = 90, .score = 80, .stored = 90},
        {.fault = "an equal score keeps the best", .best = 80, .score = 80, .stored = 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        // The stored best and the starting score must both be set before Load(), because the
        // comparison runs in the controller's start-up. No frame is needed afterwards.
        if (c.best) Store().SetInt(kHighScoreKey, *c.best);
        scene.scoreAtStart = c.score;
        scene.Load();
        // HasKey() tells "nothing written" from a stored 0, which a read with default 0 could not.
        // The value itself is checked through the labels, where an absent best reads as BEST 0.
        EXPECT_EQ(Store().HasKey(kHighScoreKey), c.stored.has_value());
        const std::string label = Cat("BEST ", c.stored.value_or(0));
        EXPECT_EQ(scene.parts.highScoreText->text, label);
        EXPECT_EQ(scene.parts.endHighScoreText->text, label);
    }
}

TEST(RunFlow, RestartReplaysTheLevelAtOnceAndStoresNothing) {
    RunScene scene;
    // Level 1 is stored so that the later checks cannot pass by default: a reload that lost the
    // level would fall back to 0.
    Store().SetInt(kLevelsFinishedKey, 1);
    scene.Start();
    // Copied by value now, since the reload replaces the carrier and parts then names the new one.
    // The draws are seeded, so the later inequality gives the same result on each run.
    const float startDistance = scene.parts.carrier->distanceTravelled;
    const int clicks = scene.Played("click");
    scene.gm().RestartButton();
    EXPECT_TRUE(scene.gm().gameIsOver);
    EXPECT_EQ(scene.Played("click"), clicks + 1);
    scene.Tick();
    EXPECT_EQ(scene.builds, 2) << "reloaded at the end of the frame";
    EXPECT_EQ(GameManager::level, 1);
    EXPECT_EQ(scene.StoredLevel(), 1);
    // gm() looks up the controller of the latest build on each call, so this reads the new one.
    // The old controller had the flag set a few lines above.
    EXPECT_FALSE(scene.gm().gameIsOver) << "the new scene's run is on";
    EXPECT_NE(scene.parts.carrier->distanceTravelled, startDistance) << "a new start point";
}

// Three values move separately: the static level steps at once, the stored index steps only if the
// level played is not behind it, and the reloaded scene picks its level afresh.
TEST(RunFlow, NextLevelStoresTheStepWhenAtTheFrontierAndReloads) {
    struct Case {
        const char* fault;
        std::optional<int> stored;
        bool isTest;
        int testLevel;
        int levelAfter;  // GameManager::level once the request is done
        int storedAfter;
        bool reloads;
        int playedAfter;  // the level the next scene plays
    };
    // With three levels the last index is 2. In the test-level rows the rebuilt scene is given the
    // same test level again, so it overrides the step: playing 1 with 0 stored moves the level to
    // 2 and the store to 1, yet level 1 is played again.
    const Case cases[] = {
        {.fault = "first level: the index advances",
         .stored = std::nullopt,
         .isTest = false,
         .testLevel = 0,
         .levelAfter = 1,
         .storedAfter = 1,
         .reloads = true,
         .playedAfter = 1},
        {.fault = "second-to-last level still moves on",
         .stored = 1,
         .isTest = false,
         .testLevel = 0,
         .levelAfter = 2,
         .storedAfter = 2,
         .reloads = true,
         .playedAfter = 2},
        {.fault = "the last level shows the coming-soon page only",
         .stored = 2,
         .isTest = false,
         .testLevel = 0,
         .levelAfter = 2,
         .storedAfter = 2,
         .reloads = false,
         .playedAfter = 2},
        {.fault = "test level ahead of the store: the stored index steps by one, not to the level",
         .stored = 0,
         .isTest = true,
         .testLevel = 1,
         .levelAfter = 2,
         .storedAfter = 1,
         .reloads = true,
         .playedAfter = 1},
        {.fault = "test level behind the store: nothing stored",
         .stored = 2,
         .isTest = true,
         .testLevel = 0,
         .levelAfter = 1,
         .storedAfter = 2,
         .reloads = true,
         .playedAfter = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        if (c.stored) Store().SetInt(kLevelsFinishedKey, *c.stored);
        scene.isTest = c.isTest;
        scene.testLevel = c.testLevel;
        scene.Start();
        // Clicks are counted from here, so the checks hold whatever start-up may have played. The
        // coming-soon path must add none.
        const int clicks = scene.Played("click");
        scene.gm().NextLevel();
        EXPECT_EQ(GameManager::level, c.levelAfter);
        EXPECT_EQ(scene.StoredLevel(), c.storedAfter);
        EXPECT_EQ(scene.Played("click"), clicks + (c.reloads ? 1 : 0));
        EXPECT_EQ(scene.parts.comingSoonPage->ActiveSelf(), !c.reloads);
        scene.Tick();
        EXPECT_EQ(scene.builds, c.reloads ? 2 : 1);
        EXPECT_EQ(GameManager::level, c.playedAfter);
    }
}

// Unlike NextLevel(), a skip steps the store even when the level played is behind it: with test
// level 0 and 2 stored, NextLevel() leaves 2 but SkipLevel() writes 3. The store is read before
// any frame runs, which proves the write does not depend on the wait.
TEST(RunFlow, SkipStoresBeforeItsWaitAndReloadsTwoSecondsLater) {
    struct Case {
        const char* fault;
        std::optional<int> stored;
        bool isTest;
        int testLevel;
        int levelAfter;
        int storedAfter;
        int playedAfter;
    };
    const Case cases[] = {
        {.fault = "the first level: level and store both step",
         .stored = std::nullopt,
         .isTest = false,
         .testLevel = 0,
         .levelAfter = 1,
         .storedAfter = 1,
         .playedAfter = 1},
        {.fault = "test level behind the store: the stored value steps, not the level",
         .stored = 2,
         .isTest = true,
         .testLevel = 0,
         .levelAfter = 1,
         .storedAfter = 3,
         .playedAfter = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        if (c.stored) Store().SetInt(kLevelsFinishedKey, *c.stored);
        scene.isTest = c.isTest;
        scene.testLevel = c.testLevel;
        scene.Start();
        const RunScene::Parts& p = scene.parts;
        EXPECT_FALSE(p.skipPage->ActiveSelf());
        const int clicks = scene.Played("click");
        scene.gm().SkipLevel();
        EXPECT_EQ(scene.StoredLevel(), c.storedAfter)
            << "the skip counts even if the reload never comes";
        EXPECT_EQ(GameManager::level, c.levelAfter);
        EXPECT_EQ(scene.Played("click"), clicks + 1);
        EXPECT_TRUE(p.skipPage->ActiveSelf());
        EXPECT_TRUE(scene.gm().gameIsOver);

        scene.Run(2.0f + kBefore);
        EXPECT_EQ(scene.builds, 1) << "not before 2 s";
        scene.Run(kAfter - kBefore);
        EXPECT_EQ(scene.builds, 2);
        // The level set by the skip does not survive in test mode: it went to 1 at the request,
        // and the rebuilt scene goes back to test level 0.
        EXPECT_EQ(GameManager::level, c.playedAfter);
        EXPECT_FALSE(scene.parts.skipPage->ActiveSelf());
    }
}

// Both requests arrive before any frame runs, so the second finds the first still pending. The
// methods are called by name so that the table can pair them freely.
TEST(RunFlow, RepeatedLevelChangesBeforeTheReloadStepOnlyOnce) {
    struct Case {
        const char* fault;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {.fault = "a second skip during the wait must not skip another level",
         .first = "SkipLevel",
         .second = "SkipLevel"},
        {.fault = "a next level during a skip's wait must not step again",
         .first = "SkipLevel",
         .second = "NextLevel"},
        {.fault = "a double tap on next level must not step twice",
         .first = "NextLevel",
         .second = "NextLevel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        scene.Start();
        scene.gm().CallMethod(c.first);
        scene.gm().CallMethod(c.second);
        EXPECT_EQ(scene.StoredLevel(), 1);
        EXPECT_EQ(GameManager::level, 1);
        // Covers the skip's full wait. For a double next level, which reloads at the end of the
        // first frame, the remaining frames would expose a second, late reload as a third build.
        scene.Run(2.0f + kAfter);
        EXPECT_EQ(scene.builds, 2);
        EXPECT_EQ(GameManager::level, 1);
    }
}

TEST(RunFlow, SkipOnTheLastLevelShowsTheComingSoonPageOnly) {
    RunScene scene;
    Store().SetInt(kLevelsFinishedKey, 2);
    scene.Start();
    scene.gm().SkipLevel();
    EXPECT_TRUE(scene.parts.comingSoonPage->ActiveSelf());
    EXPECT_FALSE(scene.parts.skipPage->ActiveSelf());
    EXPECT_FALSE(scene.gm().gameIsOver) << "the run goes on";
    // Longer than the 2 s a skip waits, so a reload scheduled by mistake would show up in the
    // build count.
    scene.Run(3);
    EXPECT_EQ(scene.builds, 1);
    EXPECT_EQ(scene.StoredLevel(), 2);
    EXPECT_EQ(GameManager::level, 2);
}

TEST(RunFlow, StartOverStoresTheFirstLevelAndReloads) {
    RunScene scene;
    Store().SetInt(kLevelsFinishedKey, 2);
    scene.Start();
    scene.gm().ResetGame();
    EXPECT_EQ(scene.StoredLevel(), 0);
    // StoredLevel() returns 0 for a missing key too, so this check is what separates storing level
    // 0 from erasing the entry.
    EXPECT_TRUE(Store().HasKey(kLevelsFinishedKey));
    scene.Tick();
    EXPECT_EQ(scene.builds, 2);
    EXPECT_EQ(GameManager::level, 0);
    EXPECT_TRUE(scene.gm().IsScheduled("RepeatCheckForSlider")) << "the first level's help";
}

TEST(RunFlow, TheAudioButtonClicksAndFlipsTheStoredFlag) {
    RunScene scene;
    scene.Start();
    const int clicks = scene.Played("click");
    // The store starts empty and a missing flag counts as 0, so the first press gives 1. Reading
    // with default -1 makes a flag that was never written fail the check.
    for (int expected : {1, 0, 1}) {
        scene.gm().AudioButton();
        EXPECT_EQ(Store().GetInt(kAudioKey, -1), expected);
    }
    Store().SetInt(kAudioKey, 5);
    scene.gm().AudioButton();
    EXPECT_EQ(Store().GetInt(kAudioKey, -1), 0) << "any stored value but 0 flips to 0";
    EXPECT_EQ(scene.Played("click"), clicks + 4);
}

// The offer is timed from the complete page, at 120 frames, so it is due at 180: the checks stop
// at 178 and 182. The empty store means index 0 is played, which is level number 1.
TEST(RunFlow, TheRateOfferComesOneSecondAfterTheCompletePageWhenDue) {
    struct Case {
        const char* fault;
        std::optional<int> offerLevel;  // the scene's rate level number; nullopt: no rate values
        const char* isRated;            // stored "IsRated", nullptr when absent
        bool hasPage;                   // the rate values name a popup page
        bool shown;                     // the popup page is shown
        const char* errorLine;          // besides the trigger's own line
    };
    const Case cases[] = {
        {.fault = "the trigger level (number 1) with no answer yet offers the popup",
         .offerLevel = 1,
         .isRated = nullptr,
         .hasPage = true,
         .shown = true,
         .errorLine = nullptr},
        {.fault = "level numbers count from 1, not from the index",
         .offerLevel = 0,
         .isRated = nullptr,
         .hasPage = true,
         .shown = false,
         .errorLine = nullptr},
        {.fault = "another level's number offers nothing",
         .offerLevel = 3,
         .isRated = nullptr,
         .hasPage = true,
         .shown = false,
         .errorLine = nullptr},
        {.fault = "an answered popup is never offered again",
         .offerLevel = 1,
         .isRated = "true",
         .hasPage = true,
         .shown = false,
         .errorLine = nullptr},
        {.fault = "no ad manager: skipped with one error line",
         .offerLevel = std::nullopt,
         .isRated = nullptr,
         .hasPage = true,
         .shown = false,
         .errorLine = "GameManager: no ad manager; no rate popup"},
        {.fault = "no popup to open: one error line",
         .offerLevel = 1,
         .isRated = nullptr,
         .hasPage = false,
         .shown = false,
         .errorLine = "GameManager: no rate popup to open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        if (c.isRated) Store().SetString(kIsRatedKey, c.isRated);
        scene.Start();
        SceneObject& page = scene.world.Create("RatePage");
        // The page has to begin hidden, since its active state is what later tells whether the
        // popup was offered.
        page.SetActive(false);
        page.Add<RatePopHandler>();
        // Without an offer level no RateSettings object exists at all, which is the case the
        // controller reports as having no ad manager.
        if (c.offerLevel) {
            auto& settings = scene.world.Create("RateSettings").Add<RateSettings>();
            settings.Ratelvlnum = *c.offerLevel;
            if (c.hasPage) settings.Ratepopup = &page;
        }
        scene.gm().ShowLevelComplete();
        scene.Run(2.0f + kAfter);
        // Fatal, unlike the other checks: the one-second wait counts from this page, so nothing
        // below means anything without it.
        ASSERT_TRUE(scene.parts.completePage->ActiveSelf());
        // Drops the start-up and completion lines, so the counts below cover the offer alone.
        scene.logs.Clear();
        scene.Run(1.0f + kBefore - kAfter);
        EXPECT_FALSE(page.ActiveSelf()) << "not before 1 s";
        scene.Run(2 * kAfter);
        // The parts join without spaces, giving "1Level Numberfalse" when no answer is stored. The
        // line is expected once in every row, even where no popup can be shown: the trigger runs
        // first and decides afterwards.
        const std::string triggerLine = Cat(1, "Level Number", c.isRated ? c.isRated : "false");
        EXPECT_EQ(scene.logs.Count(triggerLine), 1);
        EXPECT_EQ(page.ActiveSelf(), c.shown);
        if (c.errorLine) {
            EXPECT_EQ(scene.logs.Count(c.errorLine), 1);
        }
        // Counts all of the controller's error lines, so an extra complaint fails the row even
        // when the expected line is there.
        EXPECT_EQ(scene.ControllerErrors(), c.errorLine ? 1 : 0);
    }
}

TEST(RunFlow, MissingScenePiecesAreSkippedWithOneErrorLine) {
    struct Case {
        const char* fault;
        // A function and not a pointer, because the objects exist only once the row's scene has
        // been built.
        std::function<SceneObject&(RunScene&)> piece;  // removed before the step
        const char* step;
        const char* line;
        std::function<void(RunScene&)> check;  // what still happens
    };
    const Case cases[] = {
        {.fault = "no AudioManager: restart must reload without its click",
         .piece = [](RunScene& s) -> SceneObject& { return s.parts.audio->object(); },
         .step = "RestartButton",
         .line = "GameManager: no AudioManager in the scene; no button click",
         .check =
             [](RunScene& s) {
                 s.Tick();
                 EXPECT_EQ(s.builds, 2);
             }},
        {.fault = "no AudioManager: a failure must still show the fail page",
         .piece = [](RunScene& s) -> SceneObject& { return s.parts.audio->object(); },
         .step = "EndPanelActivation",
         .line = "GameManager: no AudioManager in the scene; no death sound",
         .check = [](RunScene& s) { EXPECT_TRUE(s.parts.failPage->ActiveSelf()); }},
        {.fault = "no HUD: a key completion must still show the complete page",
         .piece = [](RunScene& s) -> SceneObject& {
             // A side effect the row depends on: count 2 is a key step, and only a key step makes
             // the controller look for the HUD. The object removed is the HUD's controls, a child
             // of the page, so the score display stays.
             levelcompleteui::lvlCompleteForKeys = 2;
             return s.parts.hud->object();
         },
         .step = "ShowLevelComplete",
         .line = "GameManager: no ingameui in the scene; no key icon",
         .check =
             [](RunScene& s) {
                 // A key would normally hold the page until 4 s. With no HUD to fly it into, the
                 // page must come at 2 s.
                 s.Run(2.0f + kAfter);
                 EXPECT_TRUE(s.parts.completePage->ActiveSelf());
             }},
        {.fault = "no page registry: a skip must still store and reload",
         .piece = [](RunScene& s) -> SceneObject& { return s.parts.pages->object(); },
         .step = "SkipLevel",
         .line = "GameManager: no page registry; no skip page",
         .check =
             [](RunScene& s) {
                 EXPECT_EQ(s.StoredLevel(), 1);
                 s.Run(2.0f + kAfter);
                 EXPECT_EQ(s.builds, 2);
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        scene.Start();
        scene.world.Destroy(c.piece(scene));
        // Gives the removal a frame to take effect. Clearing the log after it keeps anything
        // written during that frame out of the counts.
        scene.Tick();
        scene.logs.Clear();
        EXPECT_TRUE(scene.gm().CallMethod(c.step));
        // Runs before the lines are counted, because some rows play their waiting time inside it
        // and the controller may report the missing piece only then.
        c.check(scene);
        EXPECT_EQ(scene.logs.Count(c.line), 1);
        // Holds across the reload as well: the rebuilt scene has all its pieces again, so its
        // start-up must add no error of its own.
        EXPECT_EQ(scene.ControllerErrors(), 1);
    }
}

}  // namespace
}  // namespace fc::test

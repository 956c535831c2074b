/*
 * Drives the level-complete page in the real game scene and checks its payout, star reveal, chest
 * offer, fish bar and buttons. A test launches the scene, calls Complete() to run the completion
 * and wait for the page, then steps frames and reads widgets, the store and the log. The two
 * completion counters are statics that a launch sets to zero, so a test sets them between Launch()
 * and Complete(). Store values go in before Launch() instead. The log capture belongs to the
 * fixture and spans launches, so table tests that count log lines clear it after a row.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/sound_manager.h"
#include "economy/flag_list.h"
#include "economy/store_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "screens/levelcomplete_ui.h"
#include "screens/ui_handler.h"
#include "tests/game/screens_game_fixture.h"

namespace fc::test {
namespace {

using LevelComplete = ScreensGame;

// Coins and the fish counter follow different rules: the payout is tied to the scene, the counter
// to the page being shown. Complete() shows the page once and the loop twice more, so the counter
// reads 3 while the coins have risen by a single 1000.
TEST_F(LevelComplete, PaysOncePerSceneHoweverOftenThePageIsShown) {
    Launch();
    const int before = StoreManager::GetCoins();
    Complete();
    EXPECT_EQ(StoreManager::GetCoins(), before + 1000);
    EXPECT_EQ(Text("RewardText"), "+1000");
    EXPECT_EQ(Text("LevelInfoText"), "Level 1");
    for (int again = 0; again < 2; ++again) {
        Obj("LevelComplete").SetActive(false);
        Obj("LevelComplete").SetActive(true);
        Tick();
    }
    EXPECT_EQ(StoreManager::GetCoins(), before + 1000) << "a second show paid again";
    EXPECT_EQ(levelcompleteui::lvlcompleteCount, 3) << "every show counts toward the fish";

    // Retry() reloads the level without a fresh launch, so the second 1000 comes from the new
    // scene alone and the total stands at 2000 above the start.
    Retry();
    Complete();
    EXPECT_EQ(StoreManager::GetCoins(), before + 2000) << "a new scene pays its completion";
}

TEST_F(LevelComplete, StarsAppearAtOneOneAndAHalfAndTwoSecondsSilentWithSoundsOff) {
    struct Case {
        const char* fault;
        bool soundsOn;
    } cases[] = {
        {.fault = "stars play their sound when sounds are on", .soundsOn = true},
        {.fault = "stars are silent with sounds off, on the same schedule", .soundsOn = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Launch();
        if (!c.soundsOn) SoundManager::obj->DisableSounds();
        const double shown = Complete();
        std::vector<UiAnimator*> stars;
        for (const char* name : {"Star0", "Star1", "Star2"}) {
            stars.push_back(&Comp<UiAnimator>(name));
            EXPECT_FALSE(stars.back()->enabled()) << name << " is hidden when the page opens";
            EXPECT_FALSE(Obj(name).Get<UiImage>()->enabled()) << name;
        }
        // -1 marks a star not seen yet. A star that fails to appear within the 180 frames keeps it
        // and fails the time check below.
        std::vector<double> revealedAt(3, -1);
        std::vector<bool> played(3, false);
        for (int frame = 0; frame < 3 * 60; ++frame) {
            Tick();
            for (size_t i = 0; i < 3; ++i) {
                // The test for a negative time records the first enabled frame and no later one.
                // The sound is sampled in that same frame, because a short clip could have ended
                // by the time the loop is over.
                if (revealedAt[i] < 0 && stars[i]->enabled()) {
                    revealedAt[i] = Now() - shown;
                    played[i] = stars[i]->object().Get<AudioSource>()->IsPlaying();
                }
            }
        }
        const double want[3] = {1.0, 1.5, 2.0};
        for (size_t i = 0; i < 3; ++i) {
            // The tolerance is one and a half frames, about 25 ms, since a reveal can be observed
            // only on a frame boundary.
            EXPECT_NEAR(revealedAt[i], want[i], 1.5 * kStep) << "star " << i;
            EXPECT_EQ(played[i], c.soundsOn) << "star " << i;
            // The star's image component stays disabled even after the reveal; it is the animator
            // that is switched on.
            EXPECT_FALSE(stars[i]->object().Get<UiImage>()->enabled()) << "star " << i;
        }
        EXPECT_EQ(log.Count("ShowStars 3"), 1);
        // Without this the second row would count the first row's "ShowStars 3" line as well.
        log.Clear();
    }
}

// The page adds one to the key counter and offers the chest when the result is exactly 9: 7
// becomes 8 and 9 becomes 10, both without a chest. The page does not wrap the counter itself,
// which is why 9 and 10 can still be read after Complete().
TEST_F(LevelComplete, TheChestButtonComesWithTheNinthCompletionOnly) {
    struct Case {
        const char* fault;
        int completionsBefore;
        bool chest;
    } cases[] = {
        {.fault = "the eighth completion offers no chest", .completionsBefore = 7, .chest = false},
        {.fault = "the ninth completion offers the chest", .completionsBefore = 8, .chest = true},
        {.fault = "the tenth completion offers no chest", .completionsBefore = 9, .chest = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Launch();
        // Set after Launch(), which would otherwise put it back to zero.
        levelcompleteui::lvlCompleteForKeys = c.completionsBefore;
        Complete();
        EXPECT_EQ(levelcompleteui::lvlCompleteForKeys, c.completionsBefore + 1);
        EXPECT_EQ(Shown("ChestButton"), c.chest);
    }
}

// Starts at 8 so that this completion is the ninth, the one that brings the button up. Tap() goes
// through the UI system, so the button must be shown and interactable when it is pressed.
TEST_F(LevelComplete, TheChestButtonOpensTheChestPageAndGoes) {
    Launch();
    levelcompleteui::lvlCompleteForKeys = 8;
    Complete();
    Run(1);  // settled
    ASSERT_TRUE(Tap("ChestButton"));
    EXPECT_FALSE(Shown("ChestButton"));
    EXPECT_TRUE(UiHandler::_instance->Chest_Page->ActiveSelf());
}

TEST_F(LevelComplete, AFreshLaunchStartsBothCountersAtZero) {
    Launch();
    levelcompleteui::lvlCompleteForKeys = 5;
    levelcompleteui::lvlcompleteCount = 4;
    Launch();
    EXPECT_EQ(levelcompleteui::lvlCompleteForKeys, 0);
    EXPECT_EQ(levelcompleteui::lvlcompleteCount, 0);
}

// The handler is called directly and then given three seconds, so a reward paid late would be
// caught too. Its log line shows that the call did reach the handler.
TEST_F(LevelComplete, WithoutAnAdManagerTheCoinsVideoDoesNothing) {
    Launch();
    Complete();
    const int coins = StoreManager::GetCoins();
    levelcompleteui& page = Comp<levelcompleteui>("LevelComplete");
    page.call_videoreward();
    Run(3);
    EXPECT_EQ(StoreManager::GetCoins(), coins);
    EXPECT_TRUE(log.Contains("call_videoreward"));
    EXPECT_TRUE(Shown("LevelComplete"));
}

// The fish progress bar: where it starts, where it ends, and what a full bar does.
TEST_F(LevelComplete, FishProgressFillsAFifthPerCompletionAndAFullBarOffersTheNextFish) {
    // The texts follow the count out of five, capped at 100%: a count of 4 starts at 80% and ends
    // at 100%, while 7 starts at 140% and so reads 100% from the outset. A null logLine means that
    // no line is checked for that row.
    struct Case {
        const char* fault;
        int countBefore;  // completions already counted toward the fish
        int offered;      // stored "_upgradesAvail"
        bool fishOneOwned;
        const char* startText;
        const char* endText;
        int offeredAfter;
        bool claimPage;
        const char* logLine;
    } cases[] = {
        {.fault = "first completion: empty bar rising to a fifth",
         .countBefore = 0,
         .offered = 0,
         .fishOneOwned = false,
         .startText = "0%",
         .endText = "20%",
         .offeredAfter = 0,
         .claimPage = false,
         .logLine = nullptr},
        {.fault = "fifth completion: full bar offers fish 1",
         .countBefore = 4,
         .offered = 0,
         .fishOneOwned = false,
         .startText = "80%",
         .endText = "100%",
         .offeredAfter = 1,
         .claimPage = true,
         .logLine = "fishesAvailable: 0 is Next unlocked? False"},
        {.fault = "a bought fish 1 is skipped once",
         .countBefore = 4,
         .offered = 0,
         .fishOneOwned = true,
         .startText = "80%",
         .endText = "100%",
         .offeredAfter = 2,
         .claimPage = true,
         .logLine = "fishesAvailable: 0 is Next unlocked? True"},
        {.fault = "a bar left before full is full at the next completion and claims",
         .countBefore = 5,
         .offered = 0,
         .fishOneOwned = false,
         .startText = "100%",
         .endText = "100%",
         .offeredAfter = 1,
         .claimPage = true,
         .logLine = "fishesAvailable: 0 is Next unlocked? False"},
        {.fault = "the last fish on offer: the bar fills, nothing beyond it is claimed",
         .countBefore = 4,
         .offered = 8,
         .fishOneOwned = false,
         .startText = "80%",
         .endText = "100%",
         .offeredAfter = 8,
         .claimPage = false,
         .logLine = nullptr},
        {.fault = "pages left early twice count past the target: the text stops at 100%",
         .countBefore = 7,
         .offered = 0,
         .fishOneOwned = false,
         .startText = "100%",
         .endText = "100%",
         .offeredAfter = 1,
         .claimPage = true,
         .logLine = "fishesAvailable: 0 is Next unlocked? False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Store().SetInt(GameEnums::upgradesAvailable, c.offered);
        // Fish 0 is owned in each row and only fish 1 varies. With nothing offered so far, an
        // unowned fish 1 makes the stored value 1, and an owned one moves it on to 2.
        std::vector<bool> owned(9, false);
        owned[0] = true;
        owned[1] = c.fishOneOwned;
        WriteFlagList(GameEnums::charactersBought, owned);
        Launch();
        levelcompleteui::lvlcompleteCount = c.countBefore;
        Complete();
        UiImage& bar = Comp<UiImage>("FishProgressBar");
        EXPECT_EQ(Text("FishProgressText"), c.startText);
        // This is 54 frames, just inside the one-second wait. The next run brings the total to 2.2
        // seconds, by which time the bar has finished rising.
        Run(0.9f);
        EXPECT_EQ(Text("FishProgressText"), c.startText) << "the bar waits a second";
        Run(1.3f);
        EXPECT_EQ(Text("FishProgressText"), c.endText);
        // Computed from the count after this completion: a count of 0 before needs a fill of at
        // least 0.2, and 7 before gives 1.6, capped to 1. The small slack absorbs float rounding.
        EXPECT_GE(bar.FillAmount(), std::min((c.countBefore + 1) / 5.0f, 1.0f) - 1e-6f);
        EXPECT_EQ(Store().GetInt(GameEnums::upgradesAvailable, 0), c.offeredAfter);
        if (c.logLine) {
            EXPECT_EQ(log.Count(c.logLine), 1);
        }
        if (c.claimPage) {
            // A claim leaves the counter at 1 and not at 0, whatever the overshoot: both 5 and 8
            // end up as 1.
            EXPECT_EQ(levelcompleteui::lvlcompleteCount, 1);
        }
        // The claim page comes up after the bar is full, so it is checked later, at 2.8 seconds.
        // Rows without a claim use the same wait to show that it stays hidden.
        Run(0.6f);
        EXPECT_EQ(UiHandler::_instance->Upgradeunlock_Page->ActiveSelf(), c.claimPage);
        log.Clear();
    }
}

// The text and the half-full bar are marker values put in by the test after the launch. A write by
// the page would replace them, so finding them unchanged after three seconds shows that the bar
// was left alone.
TEST_F(LevelComplete, WithEveryFishEarnedTheBarStaysAsItIs) {
    Store().SetInt(GameEnums::upgradesAvailable, 9);
    Launch();
    Comp<UiText>("FishProgressText").text = "scene";
    Comp<UiImage>("FishProgressBar").SetFillAmount(0.5f);
    Complete();
    Run(3);
    EXPECT_EQ(Text("FishProgressText"), "scene");
    EXPECT_FLOAT_EQ(Comp<UiImage>("FishProgressBar").FillAmount(), 0.5f);
}

TEST_F(LevelComplete, NextAndRetryLeadOnWithTheirLogLines) {
    struct Case {
        const char* fault;
        const char* button;
        const char* line;
        int levelAfter;
    } cases[] = {
        {.fault = "next moves to the next level",
         .button = "NextButton",
         .line = "call_nextlevel",
         .levelAfter = 1},
        {.fault = "retry plays the same level again",
         .button = "CompleteRetryButton",
         .line = "call_retry",
         .levelAfter = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Launch();
        Complete();
        Run(1);
        ASSERT_TRUE(Tap(c.button));
        // The tap asks for a scene change, and this frame lets it happen. The page is then looked
        // up by name in the new scene, where it starts hidden.
        Tick();
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(GameManager::level, c.levelAfter);
        EXPECT_FALSE(Shown("LevelComplete")) << "the scene was reloaded";
    }
}

}  // namespace
}  // namespace fc::test

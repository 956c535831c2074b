/*
 * Opens the settings page from the HUD and checks its three toggles, the lock on its buttons while
 * it arrives and the hold it puts on the run; a last test covers the level-fail page without an ad
 * manager. A toggle tap is followed to the animator's bool, the stored integer and, for sound and
 * music, the sound manager's static switch. Stored values survive a new launch within a test. Taps
 * count only after the page's settle time, so the tests wait it out before tapping.
 */
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "platform/services/fake_vibration.h"
#include "platform/ui/ui_animator.h"
#include "run/game_enums.h"
#include "screens/levelfail_ui.h"
#include "screens/settings_ui.h"
#include "screens/ui_base.h"
#include "screens/ui_handler.h"
#include "tests/game/screens_game_fixture.h"

namespace fc::test {
namespace {

class Settings : public ScreensGame {
protected:
    void SetUp() override {
        ScreensGame::SetUp();
        services.vibration = &motor;
    }

    // Opens the page from the HUD and waits until its buttons take taps.
    void Open() {
        Comp<ingameui>("InGameUI").call_settings();
        // The delay is read after the page is shown, because showing it adds up the settle time;
        // the extra 0.05 s carries the run past the unlock.
        Run(Comp<UIBase>("Settings").totalDelay + 0.05f);
    }
    bool IsOn(const char* toggle) { return Comp<UiAnimator>(toggle).GetBool("isOn"); }

    FakeVibration motor;

private:
};

TEST_F(Settings, OnAFirstLaunchEveryToggleShowsOn) {
    Launch();
    Open();
    for (const char* t : {"SoundToggle", "MusicToggle", "VibrationToggle"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(IsOn(t));
        EXPECT_EQ(Comp<UiAnimator>(t).CurrentState(), "On");
    }
    // The log speaks of muting, so False here goes with a toggle that is on.
    EXPECT_TRUE(log.Contains("isMutedSound False"));
    EXPECT_TRUE(log.Contains("isMutedMusic False"));
}

TEST_F(Settings, ATapFlipsTheToggleStoresItAndAppliesIt) {
    struct Case {
        const char* fault;
        const char* toggle;
        IntKey key;
        const bool* muted;  // the sound manager's switch, or none
    } cases[] = {
        {.fault = "the sound toggle mutes the effects",
         .toggle = "SoundToggle",
         .key = kSoundsIsOnKey,
         .muted = &SoundManager::ismutesound},
        {.fault = "the music toggle mutes the music",
         .toggle = "MusicToggle",
         .key = kMusicIsOnKey,
         .muted = &SoundManager::ismutemusic},
        {.fault = "the vibration toggle is stored",
         .toggle = "VibrationToggle",
         .key = kVibrationKey,
         .muted = nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case leaves its own toggle stored as off. The next case uses another key, so its
        // toggle still starts on, as the first tap expects.
        Launch();
        Open();
        ASSERT_TRUE(Tap(c.toggle));
        EXPECT_FALSE(IsOn(c.toggle));
        // The default of -1 keeps a missing key from passing as a stored 0.
        EXPECT_EQ(Store().GetInt(c.key, -1), 0);
        if (c.muted) {
            EXPECT_TRUE(*c.muted);
        }
        ASSERT_TRUE(Tap(c.toggle));
        EXPECT_TRUE(IsOn(c.toggle));
        EXPECT_EQ(Store().GetInt(c.key, -1), 1);
        if (c.muted) {
            EXPECT_FALSE(*c.muted);
        }

        // Off again; the next opening shows what was stored.
        ASSERT_TRUE(Tap(c.toggle));
        ASSERT_TRUE(Tap("SettingsCloseButton"));
        Open();
        EXPECT_FALSE(IsOn(c.toggle));
    }
}

TEST_F(Settings, VibrationBuzzesOnceOnTheSwitchToOnOnly) {
    Launch();
    Open();
    ASSERT_TRUE(Tap("VibrationToggle"));
    EXPECT_TRUE(motor.Milliseconds().empty()) << "switching off buzzed";
    ASSERT_TRUE(Tap("VibrationToggle"));
    // Comparing the whole list checks both the count and the length: two taps give a single buzz
    // of 200 ms.
    EXPECT_EQ(motor.Milliseconds(), (std::vector<std::chrono::milliseconds::rep>{200}));
}

TEST_F(Settings, StoredMusicOffReadsAsOffWhenTheSceneLoadsAgain) {
    Launch();
    Open();
    ASSERT_TRUE(Tap("MusicToggle"));
    Launch();
    // Checked before the page opens, so the switch cannot owe its value to the page.
    EXPECT_TRUE(SoundManager::ismutemusic) << "the stored switch was not the one read";
    Open();
    EXPECT_FALSE(IsOn("MusicToggle"));
}

TEST_F(Settings, ClosingLetsTheHeldRunGoOnWhateverItWasBefore) {
    struct Case {
        const char* fault;
        bool overBefore;
    } cases[] = {
        {.fault = "a running run is let go", .overBefore = false},
        {.fault = "a run that was already over is let go too", .overBefore = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Launch();
        // Set before opening, since the open page makes the flag true in either case. Closing then
        // clears it rather than restoring this value.
        gm().gameIsOver = c.overBefore;
        Open();
        EXPECT_TRUE(gm().gameIsOver) << "the open page holds the run";
        ASSERT_TRUE(Tap("SettingsCloseButton"));
        EXPECT_FALSE(Shown("Settings"));
        EXPECT_FALSE(gm().gameIsOver);
        EXPECT_TRUE(log.Contains("call_settingsclose"));
    }
}

TEST_F(Settings, ThePageLocksItsButtonsUntilItHasSettled) {
    Launch();
    Comp<ingameui>("InGameUI").call_settings();
    const float settle = Comp<UIBase>("Settings").totalDelay;
    // Guards the waits below: the settle time must be long enough for a run of 0.1 s less to be a
    // real wait.
    ASSERT_GT(settle, 0.5f);
    Tick();
    EXPECT_FALSE(Tap("SettingsCloseButton")) << "a tap went through while arriving";
    EXPECT_FALSE(Tap("SoundToggle"));
    EXPECT_TRUE(Shown("Settings"));
    // Still about 0.1 s short of the unlock; the next 0.15 s ends just past it.
    Run(settle - 0.1f);
    EXPECT_FALSE(Tap("SettingsCloseButton"));
    Run(0.15f);
    EXPECT_TRUE(Tap("SettingsCloseButton"));
}

using LevelFail = ScreensGame;

TEST_F(LevelFail, WithoutAnAdManagerTheVideoButtonsDoNothingAndRetryReloads) {
    Launch(1);
    gm().EndPanelActivation();
    // Bounded to 300 frames, so a page that does not come fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 300 && !Shown("LevelFail"); ++i) Tick();
    ASSERT_TRUE(Shown("LevelFail"));
    Run(Comp<UIBase>("LevelFail").totalDelay + 0.05f);
    struct Case {
        const char* fault;
        const char* button;
        const char* line;
    } cases[] = {
        {.fault = "the skip needs a video here",
         .button = "FailSkipButton",
         .line = "call_skiplvl"},
        {.fault = "the coins need a video",
         .button = "FailVideoButton",
         .line = "call_videoreward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(Tap(c.button));
        // Two seconds leave time for a skip or reward to take effect; the log line proves that the
        // tap arrived and the level stayed by choice of the handler.
        Run(2);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(GameManager::level, 1);
        EXPECT_TRUE(Shown("LevelFail"));
    }
    ASSERT_TRUE(Tap("FailRetryButton"));
    // The reload shows its result after one more frame; the level index stays 1 because a retry
    // replays the same level.
    Tick();
    EXPECT_TRUE(log.Contains("call_retry"));
    EXPECT_FALSE(Shown("LevelFail"));
    EXPECT_EQ(GameManager::level, 1);
}

}  // namespace
}  // namespace fc::test

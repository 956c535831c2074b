/*
 * Checks the page registry's start-up and the HUD: its level label, its key icons and its button
 * handlers. Tests mostly build a CollectionScene, optionally from a CollectionSetup filled in
 * beforehand because the HUD reads the level and the key count as it starts. They then call a
 * handler directly and look at the pages, the run controller, the store and the log. The key
 * counter is a static shared with the level-complete page, which adds to it while the HUD turns it
 * into icons and wraps it.
 */
#include <gtest/gtest.h>

#include "tests/game/ad_stand_in.h"
#include "tests/game/collection_fixture.h"

namespace fc::test {
namespace {

// An empty log gives an empty string, so a silent handler fails the comparison instead of reading
// the front of an empty vector.
std::string FirstLine(const LogCapture& log) {
    std::vector<LogLine> lines = log.Lines();
    return lines.empty() ? "" : lines.front().text;
}

TEST(UiHandler, SceneStartRegistersAndHidesThePagesItOwns) {
    CollectionScene s;
    EXPECT_EQ(UiHandler::_instance.get(), s.registry);
    EXPECT_EQ(s.registry->RewardCoins, 1000) << "whatever the scene held";
    EXPECT_EQ(s.registry->starsCollected, 3);
    // Start-up hides the first seven pages. The last two are left as the scene made them, so their
    // expected states differ.
    struct Row {
        const char* page;
        SceneObject* obj;
        bool shown;
    } rows[] = {
        {.page = "Settings_Page", .obj = s.settingsPage, .shown = false},
        {.page = "Lcomplete_Page", .obj = s.completePage, .shown = false},
        {.page = "Lfail_Page", .obj = s.failPage, .shown = false},
        {.page = "Upgrade_Page", .obj = s.upgradePage, .shown = false},
        {.page = "Chest_Page", .obj = s.chestPage, .shown = false},
        {.page = "Upgradeunlock_Page", .obj = s.unlockPage, .shown = false},
        {.page = "LSkip_Page", .obj = s.skipPage, .shown = false},
        {.page = "InagmeUI_Page keeps its state (shown)", .obj = s.hudPage, .shown = true},
        {.page = "comingSoonPage keeps its state (hidden)",
         .obj = s.comingSoonPage,
         .shown = false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        EXPECT_EQ(r.obj->ActiveSelf(), r.shown);
    }
}

// The table above has this page hidden from the start, which would look the same if start-up hid
// it. Here it is shown first and start-up is run again by hand, so the two can be told apart.
TEST(UiHandler, AComingSoonPageShownByTheSceneStaysShown) {
    CollectionScene s;
    s.comingSoonPage->SetActive(true);
    s.registry->OnSceneStart();
    EXPECT_TRUE(s.comingSoonPage->ActiveSelf());
}

TEST(IngameUi, TheLevelLabelShowsIndexPlusOne) {
    struct Case {
        const char* fault;
        int storedLevel;
        const char* want;
    } cases[] = {
        {.fault = "level index 0 reads as 1", .storedLevel = 0, .want = "Level: 1"},
        {.fault = "level index 1 reads as 2", .storedLevel = 1, .want = "Level: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionSetup setup;
        // Must be set before the scene is built, as the label is written during start-up.
        setup.storedLevel = c.storedLevel;
        CollectionScene s(setup);
        EXPECT_EQ(s.levelNum->text, c.want);
    }
}

// The icons shown are the completions divided by three, rounded down: 5 gives one and 8 gives two.
// From 9 upward all three show and the counter goes to 0, so 11 leaves no remainder of 2 behind.
TEST(IngameUi, KeysShowOnePerThreeCompletionsAndTheNinthStartsTheCountAgain) {
    struct Case {
        const char* fault;
        int completions;
        bool k0, k1, k2;
        int after;
    } cases[] = {
        {.fault = "no key before the third completion",
         .completions = 2,
         .k0 = false,
         .k1 = false,
         .k2 = false,
         .after = 2},
        {.fault = "the first key at 3",
         .completions = 3,
         .k0 = true,
         .k1 = false,
         .k2 = false,
         .after = 3},
        {.fault = "still one key at 5",
         .completions = 5,
         .k0 = true,
         .k1 = false,
         .k2 = false,
         .after = 5},
        {.fault = "two keys at 6",
         .completions = 6,
         .k0 = true,
         .k1 = true,
         .k2 = false,
         .after = 6},
        {.fault = "still two at 8",
         .completions = 8,
         .k0 = true,
         .k1 = true,
         .k2 = false,
         .after = 8},
        {.fault = "three keys at 9, and the count starts again",
         .completions = 9,
         .k0 = true,
         .k1 = true,
         .k2 = true,
         .after = 0},
        {.fault = "past 9 counts as 9",
         .completions = 11,
         .k0 = true,
         .k1 = true,
         .k2 = true,
         .after = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionSetup setup;
        setup.completionsForKeys = c.completions;
        CollectionScene s(setup);  // the HUD shows the keys when it starts
        EXPECT_EQ(s.keys[0]->ActiveSelf(), c.k0);
        EXPECT_EQ(s.keys[1]->ActiveSelf(), c.k1);
        EXPECT_EQ(s.keys[2]->ActiveSelf(), c.k2);
        EXPECT_EQ(levelcompleteui::lvlCompleteForKeys, c.after);
    }
}

// Three completions earn the first icon only, yet the third, switched on by hand, stays on.
// ShowKeys turns icons on and leaves the others as they are.
TEST(IngameUi, KeysAreNeverHiddenByShowKeys) {
    CollectionScene s;
    s.keys[2]->SetActive(true);
    levelcompleteui::lvlCompleteForKeys = 3;
    s.hud->ShowKeys();
    EXPECT_TRUE(s.keys[0]->ActiveSelf());
    EXPECT_TRUE(s.keys[2]->ActiveSelf());
}

TEST(IngameUi, AHudWithFewerKeyIconsDoesNotFail) {
    CollectionScene s;
    // Shortens the HUD's list but not the scene's own keys, so the second icon still exists and
    // can be checked. Nine completions ask for three icons: the one in the list is shown, and the
    // counter still wraps to 0.
    s.hud->activeKeys.resize(1);
    levelcompleteui::lvlCompleteForKeys = 9;
    s.hud->ShowKeys();
    EXPECT_TRUE(s.keys[0]->ActiveSelf());
    EXPECT_FALSE(s.keys[1]->ActiveSelf());
    EXPECT_EQ(levelcompleteui::lvlCompleteForKeys, 0);
}

TEST(IngameUi, EveryHandlerLogsItsOwnNameFirst) {
    for (const char* handler : {"call_settings", "call_reset", "call_skiplvl", "call_upgrade"}) {
        SCOPED_TRACE(handler);
        // A new scene for each handler, since they change pages and the run's state. The capture
        // is created after it, so lines logged while the scene starts cannot come first.
        CollectionScene s;
        LogCapture log;
        ASSERT_TRUE(s.hud->CallMethod(handler)) << "reachable by name";
        EXPECT_EQ(FirstLine(log), handler);
    }
}

TEST(IngameUi, SettingsShowsItsPageAndHoldsTheRun) {
    CollectionSetup setup;
    setup.levels = {TestLevel(1, 0, 0), TestLevel(1, 0, 0)};
    CollectionScene s(setup);
    s.hud->call_settings();
    EXPECT_TRUE(s.settingsPage->ActiveSelf());
    EXPECT_TRUE(s.gm->gameIsOver);
    // Held: the boxes do not follow the finger and a reached target is not a completion.
    ScoreManager::targetReds = 1;
    // A drag from 500 to 800 would normally move the boxes, so a group still at 0 shows that input
    // is held. The 1.5 seconds that follow give a completion time to start its end effect, if one
    // were going to.
    s.Press(500);
    s.MoveTo(800);
    s.Release(800);
    EXPECT_FLOAT_EQ(s.GroupX(), 0);
    s.Run(1.5f);
    EXPECT_FALSE(s.endEffect->ActiveSelf());
}

TEST(IngameUi, ResetReloadsTheScene) {
    CollectionScene s;
    s.hud->call_reset();
    EXPECT_TRUE(s.gm->gameIsOver);
    // The reload is only requested at this point. No frame is run afterwards, so the old scene and
    // its run controller can still be read.
    EXPECT_TRUE(s.world.SceneChangePending());
    EXPECT_EQ(Store().GetInt(kLevelsFinishedKey), 1) << "nothing is stored";
}

// Both rows end the run, but only the one without an ad manager moves on: it shows the skip page,
// raises the stored level from 1 to 2 and starts the level change. With an ad manager those three
// wait for the reward, which this test does not grant.
TEST(IngameUi, SkipGoesThroughTheAdServiceWhenThereIsOne) {
    struct Case {
        const char* fault;
        bool adManager;  // a live ad manager with a loaded video
        bool skippedAtOnce;
    } cases[] = {
        {.fault = "no ad manager: the level is skipped at once",
         .adManager = false,
         .skippedAtOnce = true},
        {.fault = "an ad manager: nothing happens until the reward is earned",
         .adManager = true,
         .skippedAtOnce = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionSetup setup;
        // The scene starts at stored index 1, so three levels leave index 2 to skip to.
        setup.levels = {TestLevel(), TestLevel(), TestLevel()};  // not on the last level
        CollectionScene s(setup);
        // Optional, so that the ad manager exists in one row only. It is declared after the scene
        // and is therefore destroyed before the world it was added to.
        std::optional<AdStandIn> ads;
        if (c.adManager) ads.emplace(s.world);
        s.hud->call_skiplvl();
        if (ads) {
            // Comparing the whole list also checks that exactly one video was asked for.
            EXPECT_EQ(ads->codes(), std::vector<int>{0}) << "the reward code of a skip is 0";
        }
        EXPECT_EQ(s.skipPage->ActiveSelf(), c.skippedAtOnce);
        EXPECT_EQ(Store().GetInt(kLevelsFinishedKey), c.skippedAtOnce ? 2 : 1);
        // Skipped, or held while the video covers the run.
        EXPECT_TRUE(s.gm->gameIsOver);
        EXPECT_EQ(s.gm->LevelChangeUnderWay(), c.skippedAtOnce);
    }
}

TEST(IngameUi, UpgradeSwapsTheHudForTheShop) {
    CollectionScene s;
    s.hud->call_upgrade();
    EXPECT_FALSE(s.hudPage->ActiveSelf());
    EXPECT_TRUE(s.upgradePage->ActiveSelf());
}

// The world holds nothing but the HUD, so each handler has to cope with a missing registry and run
// controller.
TEST(IngameUi, HandlersWithoutARegistryOrRunControllerChangeNothing) {
    TestServices services;
    World w;
    w.SetServices(services);
    FreshLaunch();
    SceneObject& hudObj = w.Create("HUD");
    auto& hud = hudObj.Add<ingameui>();
    // Lets the HUD start before the capture exists, so that the log holds just what the handlers
    // say.
    w.Tick(kFrame);
    LogCapture log;
    hud.call_settings();
    hud.call_reset();
    hud.call_skiplvl();
    hud.call_upgrade();
    w.Tick(kFrame);
    EXPECT_TRUE(hudObj.ActiveSelf()) << "the HUD is not swapped for a page that is not there";
    // The default of -1 tells a key that was not written apart from a stored level 0.
    EXPECT_EQ(Store().GetInt(kLevelsFinishedKey, -1), -1) << "no level was skipped";
    std::vector<std::string> said;
    for (const LogLine& line : log.Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
        said.push_back(line.text);
    }
    // The exact list, in call order, also rules out extra lines such as warnings about the absent
    // objects.
    EXPECT_EQ(said, (std::vector<std::string>{"call_settings", "call_reset", "call_skiplvl",
                                              "call_upgrade"}));
}

TEST(IngameUi, AFreshLaunchPutsTheKeyCounterBack) {
    // The counters are statics, so they can be set and read with no scene at all. Without the
    // reset, keys earned in one launch would carry over into the next.
    levelcompleteui::lvlCompleteForKeys = 7;
    levelcompleteui::lvlcompleteCount = 4;
    FreshLaunch();
    EXPECT_EQ(levelcompleteui::lvlCompleteForKeys, 0);
    EXPECT_EQ(levelcompleteui::lvlcompleteCount, 0);
}

}  // namespace
}  // namespace fc::test

// The run controller's start-up: the order of its steps, the level set-up, the saved index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_fixture.h"

namespace fc::test {
namespace {

// What the start-up had done when the score label changed.
struct Moment {
    // The value the label was switched to; the fields below are read from the scene at that same
    // instant, so each Moment is a snapshot of how far the start-up had got.
    bool shown;
    bool instanceSet;
    int level;
    std::string best;
    Color coin0;
    bool carrierEnabled;
    bool spawnerEnabled;
    bool startPanelShown;
    bool gameIsOver;
    bool helpCounting;
};

TEST(RunStartup, StepsRunInOrderAndTheRunIsOnBeforeTheFirstFrame) {
    RunScene scene;
    // Stored values that differ from those of a first launch: level 1 instead of 0 and a best of
    // 35 instead of 0. A step that has not run yet can then be told from one that has.
    Store().SetInt(kLevelsFinishedKey, 1);
    Store().SetInt(kHighScoreKey, 35);
    std::vector<Moment> moments;
    // The hook has to be set before Load, since the label changes it watches for happen inside
    // Load. It turns the order of the start-up steps into a list of snapshots.
    scene.onScoreLabel = [&](bool shown) {
        const RunScene::Parts& p = scene.parts;
        // The snapshot reads through p.gm, so it waits for that pointer to be set. Once the
        // controller counts as started, later label changes are left out, which keeps the list to
        // the start-up.
        if (p.gm && !p.gm->IsStarted()) {
            moments.push_back({shown, GameManager::Instance.get() == p.gm, GameManager::level,
                               p.highScoreText->text, scene.coinMats[0]->color,
                               p.carrier->enabled(), p.spawner->enabled(),
                               p.startPanel->ActiveSelf(), p.gm->gameIsOver,
                               p.gm->IsScheduled("RepeatCheckForSlider")});
        }
    };
    scene.Load();
    const RunScene::Parts& p = scene.parts;

    // The label's own creation shows it first, before the run controller is created.
    ASSERT_EQ(moments.size(), 3u) << "created shown, hidden by Initialize, shown by StartButton";
    EXPECT_FALSE(moments[0].instanceSet);
    const Moment& hidden = moments[1];
    const Moment& shownAgain = moments[2];
    {
        SCOPED_TRACE("Initialize: after Instance and the level read, before everything else");
        EXPECT_FALSE(hidden.shown);
        EXPECT_TRUE(hidden.instanceSet);
        EXPECT_EQ(hidden.level, 1);
        EXPECT_EQ(hidden.best, "") << "the best-score check comes after Initialize";
        EXPECT_EQ(hidden.coin0, Color::White()) << "the level set-up comes after Initialize";
        EXPECT_TRUE(hidden.carrierEnabled) << "the label is hidden before the carrier stops";
        EXPECT_TRUE(hidden.gameIsOver);
    }
    {
        SCOPED_TRACE("StartButton: after the best score and the set-up, before the run starts");
        EXPECT_TRUE(shownAgain.shown);
        EXPECT_EQ(shownAgain.best, "BEST 35");
        // Level 1 has colour indexes 2 3 0, so the first coin slot must already hold entry 2 of
        // the main table, not the white seen in the earlier snapshot.
        EXPECT_EQ(shownAgain.coin0, TableColour(kMainTable, scene.Level(1).colorIndexes[0]))
            << "the level set-up comes before the run start";
        EXPECT_FALSE(shownAgain.carrierEnabled) << "Initialize stopped the carrier";
        EXPECT_FALSE(shownAgain.spawnerEnabled) << "Initialize stopped the spawner";
        EXPECT_TRUE(shownAgain.startPanelShown) << "the label comes before the pages";
        EXPECT_TRUE(shownAgain.gameIsOver) << "the run flag is cleared last";
        EXPECT_FALSE(shownAgain.helpCounting);
    }
    // After the start-up, before any frame: the run is on.
    EXPECT_FALSE(p.gm->gameIsOver);
    EXPECT_TRUE(p.carrier->enabled());
    EXPECT_TRUE(p.spawner->enabled());
    EXPECT_TRUE(p.scoreText->enabled());
    EXPECT_FALSE(p.startPanel->ActiveSelf());
    EXPECT_TRUE(p.hudPage->ActiveSelf());
    EXPECT_EQ(p.endHighScoreText->text, "BEST 35");
    EXPECT_EQ(scene.Played("click"), 1) << "the run start clicks";
    EXPECT_FALSE(p.gm->IsScheduled("RepeatCheckForSlider")) << "no help past the first level";
    EXPECT_EQ(scene.ControllerErrors(), 0);
}

TEST(RunStartup, FirstLaunchPlaysTheFirstLevelWithABestOfZeroAndTheHelpCounting) {
    RunScene scene;
    scene.Load();
    EXPECT_EQ(GameManager::level, 0);
    EXPECT_EQ(scene.parts.highScoreText->text, "BEST 0");
    EXPECT_EQ(scene.parts.endHighScoreText->text, "BEST 0");
    EXPECT_FALSE(scene.gm().gameIsOver);
    EXPECT_TRUE(scene.gm().IsScheduled("RepeatCheckForSlider"));
    // Reading an absent key gives level 0 and a best of 0 without creating it, so the store still
    // shows a player with no progress.
    EXPECT_FALSE(Store().HasKey(kLevelsFinishedKey)) << "the start-up only reads the index";
    EXPECT_FALSE(Store().HasKey(kHighScoreKey)) << "a score equal to the best is not written";
}

TEST(RunStartup, LevelSetUpCopiesTheLevelRecordAndPaintsTheColourSlots) {
    struct Case {
        const char* fault;
        int stored;
    };
    const Case cases[] = {
        {.fault = "level 0, colour indexes 0 1 2: a set-up reading another record, or none",
         .stored = 0},
        {.fault = "level 1, indexes 2 3 0: slot i painted with entry i instead of colorIndexes[i]",
         .stored = 1},
        {.fault = "level 2, indexes 3 2 1: the tables mixed up (glow, box and bolt entries)",
         .stored = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        Store().SetInt(kLevelsFinishedKey, c.stored);
        // Leftovers of an earlier scene that the set-up must overwrite.
        GameManager::boosterOn = true;
        CoinBehaviour::spawnedSofar = 4;
        CoinBehaviour::indexx = 2;
        CoinBehaviour::totalTobeSpawned = 3;
        CoinBehaviour::columnProbability = -1;
        // The opposite of the record's own value, so leaving the flag alone fails in every row,
        // whatever the level holds.
        CoinBehaviour::isZigzag = !scene.Level(c.stored).zigzagLevel;
        scene.roadMat->mainTextureScale = {3, 3};
        scene.Load();

        const LevelData& L = scene.Level(c.stored);
        const RunScene::Parts& p = scene.parts;
        EXPECT_EQ(GameManager::level, c.stored);
        EXPECT_FALSE(GameManager::boosterOn);
        EXPECT_EQ(CoinBehaviour::spawnedSofar, 0);
        EXPECT_EQ(CoinBehaviour::indexx, 1) << "the first group stands in the middle";
        EXPECT_EQ(CoinBehaviour::totalTobeSpawned, 5) << "the first group has 5 coins";
        EXPECT_EQ(CoinBehaviour::columnProbability, L.columnProbability);
        EXPECT_EQ(CoinBehaviour::isZigzag, L.zigzagLevel);
        EXPECT_FLOAT_EQ(p.carrier->movementSpeed, L.moveSpeed);
        EXPECT_FLOAT_EQ(p.spawner->bufferSpace, L.bufferSpace);
        EXPECT_FLOAT_EQ(p.spawner->obstacleFreq, static_cast<float>(L.obstacleFreq));
        EXPECT_FLOAT_EQ(p.spawner->specialFreq, static_cast<float>(L.specialFreq));
        EXPECT_EQ(scene.roadMat->mainTextureScale, (Vec2{1, 2000}));
        EXPECT_EQ(scene.world.Get<RenderSettings>().fogColor, L.fogColor);
        EXPECT_EQ(p.camera->backgroundColor, L.fogColor);
        EXPECT_EQ(scene.enviMat->color, L.enivObjects);
        for (size_t slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(Cat("slot ", slot));
            // The slot is looked up through the record first. For level 1 the indexes 2 3 0 give
            // slot 0 entry 2, slot 1 entry 3 and slot 2 entry 0. The same entry is used in all
            // four tables, so coin, glow, box and bolt of a slot belong together.
            const int entry = L.colorIndexes[slot];
            EXPECT_EQ(scene.coinMats[slot]->color, TableColour(kMainTable, entry));
            EXPECT_EQ(scene.coinMats[slot]->GetColor(kEmissionColor),
                      TableColour(kGlowTable, entry));
            EXPECT_EQ(scene.boxMats[slot]->color, TableColour(kBoxTable, entry));
            EXPECT_EQ(scene.boltMats[slot]->color, TableColour(kBoltTable, entry));
        }
        EXPECT_EQ(scene.StoredLevel(), c.stored);
    }
}

TEST(RunStartup, TheLevelPlayedComesFromTheStoreTheTestSwitchOrTheTableEnd) {
    struct Case {
        const char* fault;
        // Without a value the key is not written at all, which is a different case from a stored
        // 0.
        std::optional<int> stored;
        bool isTest;
        int testLevel;
        int played;
        // True where the stored index lies outside the table of three levels, 0 to 2: 7 and 3 are
        // brought down to 2, -4 up to 0, and each such start logs one controller error.
        bool logsClamp;
    };
    const Case cases[] = {
        {.fault = "an absent key must read as the first level",
         .stored = std::nullopt,
         .isTest = false,
         .testLevel = 0,
         .played = 0,
         .logsClamp = false},
        {.fault = "the test switch must replace the stored index",
         .stored = 0,
         .isTest = true,
         .testLevel = 2,
         .played = 2,
         .logsClamp = false},
        {.fault = "the test switch must not write the stored index",
         .stored = std::nullopt,
         .isTest = true,
         .testLevel = 1,
         .played = 1,
         .logsClamp = false},
        {.fault = "an index past the table (fewer levels now) must play the last level",
         .stored = 7,
         .isTest = false,
         .testLevel = 0,
         .played = 2,
         .logsClamp = true},
        {.fault = "an index just past the end must play the last level",
         .stored = 3,
         .isTest = false,
         .testLevel = 0,
         .played = 2,
         .logsClamp = true},
        {.fault = "a negative index must play the first level",
         .stored = -4,
         .isTest = false,
         .testLevel = 0,
         .played = 0,
         .logsClamp = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        if (c.stored) Store().SetInt(kLevelsFinishedKey, *c.stored);
        scene.isTest = c.isTest;
        scene.testLevel = c.testLevel;
        scene.Load();
        EXPECT_EQ(GameManager::level, c.played);
        // The level number could be right while another record was copied, so the speed is
        // compared with the record of the level played.
        EXPECT_FLOAT_EQ(scene.parts.carrier->movementSpeed, scene.Level(c.played).moveSpeed);
        // Presence is compared as well as the value: in the row with the test switch and no stored
        // index, a write by the start-up would make the key appear.
        EXPECT_EQ(Store().HasKey(kLevelsFinishedKey), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(scene.StoredLevel(), *c.stored) << "progress is never reset";
        }
        EXPECT_EQ(scene.ControllerErrors(), c.logsClamp ? 1 : 0);
        EXPECT_FALSE(scene.gm().gameIsOver);
    }
}

TEST(RunStartup, AnIndexPastTheTableKeepsItsProgressThroughNextAndSkip) {
    for (const char* step : {"NextLevel", "SkipLevel"}) {
        SCOPED_TRACE(Cat(step, " on a clamped last level must show the coming-soon page only"));
        RunScene scene;
        Store().SetInt(kLevelsFinishedKey, 9);
        scene.Start();
        EXPECT_TRUE(scene.gm().CallMethod(step));
        // Longer than the wait of a skip, so a reload that was merely late would still be counted.
        scene.Run(3);
        EXPECT_EQ(scene.builds, 1) << "no reload";
        EXPECT_TRUE(scene.parts.comingSoonPage->ActiveSelf());
        // Storing the played level plus one would put 3 here and lose the higher index.
        EXPECT_EQ(scene.StoredLevel(), 9);
        EXPECT_EQ(GameManager::level, 2);
    }
}

TEST(RunStartup, ANegativeIndexReadsAsTheFirstLevelAndTheNextChangeStoresOne) {
    struct Case {
        const char* fault;
        const char* step;
        // NextLevel reloads almost at once, while SkipLevel waits first and needs the longer run.
        float wait;  // for the reload
    };
    const Case cases[] = {
        {.fault = "next from a negative index stored the index + 1 (the first level again)",
         .step = "NextLevel",
         .wait = 0.1f},
        {.fault = "a skip from a negative index stored the index + 1 (the first level again)",
         .step = "SkipLevel",
         .wait = 2.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunScene scene;
        Store().SetInt(kLevelsFinishedKey, -4);
        scene.Start();
        ASSERT_EQ(GameManager::level, 0);
        EXPECT_TRUE(scene.gm().CallMethod(c.step));
        // The new index is counted from the level played, 0 + 1 = 1. Counting from the stored -4
        // would give -3, which reads as the first level again. It is checked before another frame
        // runs, so the call itself writes the store, not the reload.
        EXPECT_EQ(scene.StoredLevel(), 1);
        EXPECT_TRUE(scene.logs.Contains("GameManager: the saved level index -4 reads as 0"));
        scene.Run(c.wait);
        ASSERT_EQ(scene.builds, 2);
        EXPECT_EQ(GameManager::level, 1) << "the second level follows the first";
    }
}

TEST(RunStartup, ScriptedScenariosReachEveryHandlerByName) {
    RunScene scene;
    scene.Load();
    for (const char* name :
         {"RepeatCheckForSlider", "callratepopup", "RestartButton", "NextLevel", "SkipLevel",
          "ResetGame", "AudioButton", "FinishHelp", "StartButton", "StartPanelActivation",
          "ShowLevelComplete", "CheckLevelComplete", "HelpSlider", "EndPanelActivation",
          "Initialize", "HighScoreCheck", "AudioCheck"}) {
        SCOPED_TRACE(name);
        // Looks each name up without calling it, so the order of the list does not matter.
        // CallMethod takes such names as plain strings, as the tests above do; a renamed handler
        // compiles without complaint and shows up here as a null entry.
        EXPECT_NE(scene.gm().Methods().Find(name), nullptr);
    }
}

}  // namespace
}  // namespace fc::test

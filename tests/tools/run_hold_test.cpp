// Pages that cover the run hold it: with nobody steering, a run left going fails on its first
// fish, so a page that let it go on showed the fail page behind it, and its close brought the
// HUD back over the fail page with its buttons live.
#include <gtest/gtest.h>

#include <string>

#include "run/game_manager.h"
#include "tests/tools/scenario_fixture.h"
#include "track/follow_path.h"
#include "track/spawner.h"

namespace fc::tools {
namespace {

class RunHold : public ScenarioFixture {
protected:
    bool Shown(const std::string& page) {
        const std::string dump = runner.Dump();
        return dump.find("\"" + page + "\"") != std::string::npos;
    }
    float Travelled() {
        FollowPath* carrier = game.world().FindFirst<FollowPath>();
        return carrier ? carrier->distanceTravelled : -1;
    }
    bool CoinsComing() {
        Spawner* spawner = game.world().FindFirst<Spawner>();
        return spawner && spawner->IsScheduled("Spawn");
    }
};

TEST_F(RunHold, APageOverTheRunHoldsItAndGivesItBackWithTheCoinsComing) {
    struct Case {
        const char* fault;
        const char* open;   // steps that cover the run
        const char* close;  // steps that give it back
    };
    const Case cases[] = {
        {.fault = "the level failed behind the fish shop",
         .open = "click UpgradeButton\n",
         .close = "click ShopBackButton\n"},
        {.fault = "the level failed behind the skip video",
         .open = "ad-load ok\nwait 0.2\nclick SkipButton\n",
         .close = "ad-close\n"},
        {.fault = "the coins stopped for good after the settings page",
         .open = "click SettingsButton\n",
         .close = "click SettingsCloseButton\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string error;
        // Past the first level, so the help does not hold the run on its own.
        ASSERT_TRUE(runner.Run(std::string("wipe\nstore-int LevelsFinished 3\nlaunch\nwait 0.5\n") +
                                   c.open + "wait 1\n",
                               &error))
            << error;
        const float at = Travelled();
        ASSERT_TRUE(runner.Run("wait 20\n", &error)) << error;
        EXPECT_FALSE(Shown("LevelFail")) << "the run went on behind the page";
        EXPECT_EQ(Travelled(), at) << "the carrier drove on behind the page";
        ASSERT_NE(GameManager::Instance.get(), nullptr);
        EXPECT_TRUE(GameManager::Instance->gameIsOver);

        ASSERT_TRUE(runner.Run(std::string(c.close) + "wait 0.2\n", &error)) << error;
        EXPECT_TRUE(Shown("InGameUI"));
        EXPECT_FALSE(Shown("LevelFail"));
        EXPECT_FALSE(GameManager::Instance->gameIsOver) << "the run was not given back";
        EXPECT_TRUE(CoinsComing()) << "the coins stopped coming";
        ASSERT_TRUE(runner.Run("wait 0.5\n", &error)) << error;
        EXPECT_GT(Travelled(), at) << "the carrier stands after the close";
    }
}

// A video watched to its end pays the skip: the close that follows must not set the run going
// again under the skip page.
TEST_F(RunHold, AWatchedSkipVideoSkipsAndItsCloseLeavesTheRunEnded) {
    std::string error;
    ASSERT_TRUE(
        runner.Run("wipe\nstore-int LevelsFinished 3\nlaunch\nwait 0.5\nad-load ok\n"
                   "wait 0.2\nclick SkipButton\nwait 3\nad-finish\nwait 0.5\n",
                   &error))
        << error;
    EXPECT_TRUE(Shown("LevelSkip")) << runner.Dump();
    ASSERT_NE(GameManager::Instance.get(), nullptr);
    EXPECT_TRUE(GameManager::Instance->gameIsOver) << "the close set the run going again";
    EXPECT_EQ(GameManager::level, 4);
    ASSERT_TRUE(runner.Run("wait 2\n", &error)) << error;
    EXPECT_EQ(GameManager::level, 4);
    EXPECT_FALSE(Shown("LevelFail"));
}

}  // namespace
}  // namespace fc::tools

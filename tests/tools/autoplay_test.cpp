#include <gtest/gtest.h>

#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "run/game_manager.h"
#include "tests/game/test_services.h"
#include "tests/tools/scenario_fixture.h"
#include "tools/autoplay.h"

namespace fc::tools {
namespace {

class Autoplay : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetEcho(false);
        ASSERT_TRUE(GamePrepared());
    }
    void TearDown() override { log::SetEcho(true); }
    test::TestServices services;
};

TEST_F(Autoplay, PlaysTheFirstLevelsFromAFreshLaunchWithThePointerAlone) {
    content::Game game;
    game.UseServices(services);
    game.Launch(content::kFirstScene, 1);
    AutoplayReport report = PlayLevels(game, 3, 3);
    EXPECT_EQ(report.completed, 3);
    EXPECT_FALSE(report.gaveUp);
    // Next was pressed after the first two; the third completion ends the run on its page.
    EXPECT_EQ(Store().GetInt("LevelsFinished"), 2) << "each next moved the progress on";
    EXPECT_EQ(GameManager::level, 2);
    for (const LevelResult& r : report.levels) {
        SCOPED_TRACE(FormatLevelLine(r));
        EXPECT_GT(r.simulatedSeconds, 20.0) << "a level is a real run, not a shortcut";
        EXPECT_LT(r.simulatedSeconds, 120.0);
    }
}

TEST_F(Autoplay, ASeededRunReplaysLevelForLevel) {
    auto play = [&] {
        services.store->DeleteAll();
        content::Game game;
        game.UseServices(services);
        game.Launch(content::kFirstScene, 42);
        std::vector<std::string> lines;
        PlayLevels(game, 2, 3, [&](const LevelResult& r) { lines.push_back(FormatLevelLine(r)); });
        return lines;
    };
    std::vector<std::string> a = play();
    std::vector<std::string> b = play();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace fc::tools

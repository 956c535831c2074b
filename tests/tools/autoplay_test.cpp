#include <gtest/gtest.h>

#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "run/game_enums.h"
#include "run/game_manager.h"
#include "tests/game/test_services.h"
#include "tests/tools/scenario_fixture.h"
#include "tools/autoplay_session.h"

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
    EXPECT_EQ(Store().GetInt(kLevelsFinishedKey), 2) << "each next moved the progress on";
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

TEST_F(Autoplay, ALevelThatFailsAllItsTriesEndsTheRunThere) {
    content::Game game;
    game.Launch(content::kFirstScene, 1);
    std::vector<std::string> heard;
    // No level can be completed in a second: every attempt runs out of time.
    AutoplayReport report = PlayLevels(
        game, 3, 3, [&](const LevelResult& r) { heard.push_back(FormatLevelLine(r)); }, 1.0);
    EXPECT_TRUE(report.gaveUp);
    EXPECT_EQ(report.completed, 0);
    ASSERT_EQ(report.levels.size(), 3u) << "the third failure in a row, and no other, ends it";
    EXPECT_EQ(heard.size(), 3u);
    for (const LevelResult& r : report.levels) {
        SCOPED_TRACE(FormatLevelLine(r));
        EXPECT_EQ(r.index, 0) << "a failure retries the same level";
        EXPECT_FALSE(r.completed);
        EXPECT_NEAR(r.simulatedSeconds, 1.0, 1.0 / 60);
    }
    EXPECT_EQ(heard.front().rfind("level 1  failed", 0), 0u) << heard.front();
}

// The window's way: a frame at a time from outside, each end page left up for a moment.
TEST_F(Autoplay, ASessionSteppedByTheFrontEndLeavesEachEndPageUpBeforeAnsweringIt) {
    content::Game game;
    game.UseServices(services);
    game.Launch(content::kFirstScene, 1);
    int attempts = 0;
    AutoplaySession session({.levels = 2, .pageSeconds = 0.5, .startFrames = 0},
                            [&](const LevelResult&) { ++attempts; });
    const float dt = 1.0f / 60.0f;
    int frames = 0;
    int pageFrames = 0;  // frames with the complete page up and the run still on
    while (session.Running() && frames < 60 * 600) {
        session.BeforeTick(game.world());
        game.world().Tick(dt);
        const bool more = session.AfterTick(dt);
        ++frames;
        GameManager* gm = GameManager::Instance.get();
        if (more && gm && gm->lcompletePanel.get() && gm->lcompletePanel->ActiveInHierarchy())
            ++pageFrames;
    }
    ASSERT_FALSE(session.Running()) << "two levels in ten minutes";
    const AutoplayReport& report = session.Report();
    EXPECT_EQ(report.completed, 2);
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(report.gaveUp);
    EXPECT_FALSE(report.endOfTable);
    // Half a second on each of the two pages (the last one too: the run ends on it).
    EXPECT_GE(pageFrames, 2 * 30);
    EXPECT_LE(pageFrames, 2 * 30 + 4);
    double played = 0;
    for (const LevelResult& r : report.levels) played += r.simulatedSeconds;
    EXPECT_NEAR(report.simulatedSeconds - played, 2 * 0.5, 4 * dt) << "the pages' time counts";
    EXPECT_EQ(GameManager::level, 1) << "next after the first, none after the last";
    EXPECT_EQ(Store().GetInt(kLevelsFinishedKey), 1);
}

}  // namespace
}  // namespace fc::tools

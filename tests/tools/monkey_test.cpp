/*
 * Plays the real game with seeded random input and checks the report that RunMonkey returns. One
 * test expects a run with no fault that the same seed repeats; the other damages the state after a
 * launch and expects the run to fail with a fault that names the damage. Both use one fixture,
 * whose in-memory services serve as the game's store.
 */
#include "tools/monkey.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/game_scene.h"
#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_button.h"
#include "run/game_enums.h"
#include "run/game_manager.h"
#include "tests/game/test_services.h"
#include "tests/tools/scenario_fixture.h"

namespace fc::tools {
namespace {

// The services are declared before the game that is handed them, so they are destroyed after it.
class Monkey : public ::testing::Test {
protected:
    // When the assets do not load, the assertion here skips the test body, but TearDown still runs
    // and turns the log echo back on.
    void SetUp() override {
        log::SetEcho(false);
        ASSERT_TRUE(GamePrepared());
        game.UseServices(services);
    }
    void TearDown() override { log::SetEcho(true); }
    test::TestServices services;
    content::Game game;
};

TEST_F(Monkey, RandomInputKeepsTheGameSoundAndASeedReplaysIt) {
    game.Launch(content::kFirstScene, 7);
    const MonkeyReport first = RunMonkey(game, 600, 7);
    EXPECT_FALSE(first.failed) << first.fault;
    EXPECT_EQ(first.events, 600);
    EXPECT_GT(first.scenesLoaded, 1) << "the taps never changed the level";

    game.Launch(content::kFirstScene, 7);
    services.memory.DeleteAll();
    const MonkeyReport again = RunMonkey(game, 600, 7);
    // The replay is judged by two totals, the frames run and the scenes loaded.
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.scenesLoaded, first.scenesLoaded);
}

// Each row breaks one invariant behind the game's back; the monkey must name it.
TEST_F(Monkey, EachBrokenInvariantIsCaughtAndNamed) {
    struct Case {
        const char* why;
        std::function<void(World&)> sabotage;
        const char* fault;
    };
    const Case cases[] = {
        {.why = "a negative wallet",
         .sabotage = [](World&) { Store().SetInt(GameEnums::totalCoins, -5); },
         .fault = "the wallet holds -5 coins"},
        {.why = "a level index beyond the table",
         .sabotage = [](World&) { GameManager::level = 999; },
         .fault = "the level index 999 is outside the table"},
        {.why = "a game held still with no button left to press",
         .sabotage =
             [](World& world) {
                 world.Time().timeScale = 0;
                 for (UiButton* b : world.FindAll<UiButton>(true)) b->interactable = false;
             },
         .fault = "no button could be pressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears what the row before wrote, such as the wallet of -5, so that it cannot be
        // reported in place of this row's fault.
        services.memory.DeleteAll();
        game.Launch(content::kGameSceneIndex, 3);
        // The damage comes after the launch, once there is a world to change, and before the
        // monkey's first input.
        c.sabotage(game.world());
        const MonkeyReport r = RunMonkey(game, 400, 3);
        ASSERT_TRUE(r.failed) << r.scenesLoaded << " loads, " << r.frames << " frames";
        EXPECT_NE(r.fault.find(c.fault), std::string::npos) << r.fault;
    }
}

}  // namespace
}  // namespace fc::tools

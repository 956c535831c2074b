// A player's first nine levels, driven by a script: the free fish after five completions, the
// chest on the ninth, the coins paid, and settings that hold the run and outlive a launch.
#include <gtest/gtest.h>

#include <sstream>

#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "tests/game/test_services.h"
#include "tests/tools/scenario_fixture.h"
#include "tools/scenario.h"

namespace fc::tools {
namespace {

bool Has(const std::string& dump, const std::string& part) {
    return dump.find(part) != std::string::npos;
}

TEST(EconomyFlow, FiveCompletionsGiveAFishAndTheNinthAChestWithEveryCoinPaid) {
    log::SetEcho(false);
    ASSERT_TRUE(GamePrepared());
    test::TestServices services;
    content::Game game;
    game.UseServices(services);
    std::ostringstream out;
    ScenarioRunner runner(game, out);
    // Completes the level at once (the F key), waits out the key fly-in, then moves on.
    const std::string complete = "key F\nwait 4.5\n";
    const std::string next = "click NextButton\nwait 0.3\n";
    std::string script = "wipe\nlaunch-game\nframes 5\n";
    for (int i = 0; i < 4; ++i) script += complete + next;
    script += complete + "wait 2\ndump\n";            // 1: the fifth completion
    script += "click ClaimButton\nwait 0.3\ndump\n";  // 2: claimed
    script += next;
    for (int i = 0; i < 3; ++i) script += complete + next;
    script += complete + "dump\n";                            // 3: the ninth completion
    script += next + "click SettingsButton\nwait 2\ndump\n";  // 4: settings hold the run
    script += "click MusicToggle\nwait 0.2\nclick SettingsCloseButton\nwait 0.5\ndump\n";  // 5
    script += "launch-game\nframes 2\ndump\n";  // 6: a fresh launch
    std::string error;
    ASSERT_TRUE(runner.Run(script, &error)) << error;
    std::vector<std::string> d = Lines(out.str());
    ASSERT_GE(d.size(), 6u);
    log::SetEcho(true);

    SCOPED_TRACE(d[0]);
    EXPECT_TRUE(Has(d[0], "\"UpgradeUnlock\"")) << "the free claim is shown";
    EXPECT_TRUE(Has(d[0], "\"_upgradesAvail\":1")) << "it offers fish 1";
    EXPECT_TRUE(Has(d[0], "\"CompleteCoins\":\"+5000\"")) << "five completions paid 1000 each";

    EXPECT_TRUE(Has(d[1], "\"vehicleBought\":\"AgkAAAADAA==\""))
        << "fish 0 and fish 1 owned: " << d[1];
    EXPECT_TRUE(Has(d[1], "\"Upgrade\"")) << "the claim opens the shop";
    EXPECT_FALSE(Has(d[1], "\"UpgradeUnlock\""));

    EXPECT_TRUE(Has(d[2], "\"ChestButtonCaption\""))
        << "the ninth completion offers the chest: " << d[2];
    EXPECT_TRUE(Has(d[2], "\"CompleteCoins\":\"+9000\"")) << d[2];
    EXPECT_TRUE(Has(d[2], "\"totalCoins\":9000"));

    EXPECT_TRUE(Has(d[3], "\"Settings\"")) << d[3];
    EXPECT_TRUE(Has(d[3], "\"gameIsOver\":true")) << "the open settings page holds the run";

    EXPECT_TRUE(Has(d[4], "\"musicIsOn\":0")) << d[4];
    EXPECT_TRUE(Has(d[4], "\"gameIsOver\":false")) << "closing lets the run go on";
    EXPECT_TRUE(Has(d[4], "\"ismutemusic\":true"));

    EXPECT_TRUE(Has(d[5], "\"musicIsOn\":0")) << d[5];
    EXPECT_TRUE(Has(d[5], "\"ismutemusic\":true")) << "the switch survives a fresh launch";
    EXPECT_TRUE(Has(d[5], "\"totalCoins\":")) << d[5];
}

}  // namespace
}  // namespace fc::tools

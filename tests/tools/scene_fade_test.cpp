// A level change or a restart brings the scene up out of black rather than cutting it in, and
// the cover never outlives its fade, not even while the first level's help holds game time.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "tests/tools/scenario_fixture.h"

namespace fc::tools {
namespace {

class SceneFade : public ScenarioFixture {
protected:
    // The cover's alpha, 0 when it is hidden.
    float Cover() {
        SceneObject* cover = game.world().FindByName("SceneFadeCover", true);
        if (!cover || !cover->ActiveInHierarchy()) return 0;
        const UiImage* image = cover->Get<UiImage>();
        return image ? image->Alpha() : 0;
    }
    std::string error;
};

TEST_F(SceneFade, EachLoadOfTheSceneFadesUpAndTheCoverGoes) {
    struct Case {
        const char* fault;
        const char* change;  // what loads the scene again
    };
    const Case cases[] = {
        {.fault = "a next level cut in", .change = "key F\nwait 2.5\nclick NextButton\n"},
        {.fault = "a restart cut in", .change = "click RestartButton\n"},
        {.fault = "a restart under the help's hold stayed black",
         .change = "wait 3.5\nclick RestartButton\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(runner.Run("wipe\nlaunch-game\nwait 1\n", &error)) << error;
        EXPECT_EQ(Cover(), 0.0f) << "the first load's cover is gone";
        ASSERT_TRUE(runner.Run(std::string(c.change) + "frames 2\n", &error)) << error;
        EXPECT_GT(Cover(), 0.5f) << "the new scene came in without the fade";
        ASSERT_TRUE(runner.Run("wait 0.5\n", &error)) << error;
        EXPECT_EQ(Cover(), 0.0f) << "the cover stayed over the game";
    }
}

// The fish shop has no moving parts of its own: it fades up, takes a tap at once, and comes in
// even while game time stands still.
TEST_F(SceneFade, APageWithoutMotionFadesUpAndTakesATapAtOnce) {
    struct Case {
        const char* fault;
        float timeScale;
    };
    const Case cases[] = {
        {.fault = "the shop cut in", .timeScale = 1},
        {.fault = "the shop stayed invisible while game time stood still", .timeScale = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(runner.Run("wipe\nstore-int LevelsFinished 3\nlaunch-game\nwait 1\n", &error))
            << error;
        game.world().Time().timeScale = c.timeScale;
        ASSERT_TRUE(runner.Run("click UpgradeButton\nframes 2\n", &error)) << error;
        SceneObject* shop = game.world().FindByName("Upgrade", true);
        ASSERT_NE(shop, nullptr);
        EXPECT_LT(GroupAlpha(*shop), 0.6f) << "the page came in at once";
        EXPECT_TRUE(runner.Run("click Tile1\n", &error)) << "the fade locked a tile: " << error;
        ASSERT_TRUE(runner.Run("wait 0.3\n", &error)) << error;
        EXPECT_EQ(GroupAlpha(*shop), 1.0f);
        game.world().Time().timeScale = 1;
    }
}

}  // namespace
}  // namespace fc::tools

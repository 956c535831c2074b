// The first level meets a new player who has not learnt to drag yet: the first group of fish
// comes down the middle lane, so the box of its colour waits there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "collection/box_slider.h"
#include "collection/collector_box.h"
#include "collection/score_manager.h"
#include "run/game_manager.h"
#include "tests/tools/scenario_fixture.h"
#include "track/coin_behaviour.h"

namespace fc::tools {
namespace {

class FirstLevel : public ScenarioFixture {
protected:
    // The box in the middle of the group: the one the middle lane's fish fall into.
    const CollectorBox* MiddleBox() {
        const BoxSlider* slider = game.world().FindFirst<BoxSlider>();
        if (!slider) return nullptr;
        for (const Ref<CollectorBox>* box : {&slider->red, &slider->yellow, &slider->green})
            if (const CollectorBox* b = box->get();
                b && std::fabs(b->object().localPosition().x) < 0.01f)
                return b;
        return nullptr;
    }
    const CollectorBox* BoxOfSlot(int slot) {
        const BoxSlider* slider = game.world().FindFirst<BoxSlider>();
        if (!slider) return nullptr;
        const Ref<CollectorBox>* bySlot[] = {&slider->green, &slider->red, &slider->yellow};
        return bySlot[slot]->get();
    }
};

TEST_F(FirstLevel, TheFirstGroupsBoxStandsInTheMiddle) {
    struct Case {
        const char* fault;
        int levelsFinished;
        int firstSlot;  // the colour slot the first group carries
        bool centred;   // its box is put in the middle
    };
    const Case cases[] = {
        {.fault = "a green first group met the yellow box",
         .levelsFinished = 0,
         .firstSlot = 0,
         .centred = true},
        {.fault = "a red first group (after a retry) met another box",
         .levelsFinished = 0,
         .firstSlot = 1,
         .centred = true},
        {.fault = "a yellow first group lost its middle box",
         .levelsFinished = 0,
         .firstSlot = 2,
         .centred = true},
        {.fault = "a later level's boxes were moved",
         .levelsFinished = 1,
         .firstSlot = 0,
         .centred = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string error;
        ASSERT_TRUE(runner.Run("wipe\nstore-int LevelsFinished " +
                                   std::to_string(c.levelsFinished) + "\nlaunch-game\nframes 1\n",
                               &error))
            << error;
        CoinBehaviour::matIndex = c.firstSlot;  // what the last play left for the next group
        ASSERT_TRUE(runner.Run("reload\nframes 2\n", &error)) << error;
        const CollectorBox* middle = MiddleBox();
        ASSERT_NE(middle, nullptr) << "a box stands in the middle";
        if (c.centred)
            EXPECT_EQ(middle, BoxOfSlot(c.firstSlot));
        else
            EXPECT_EQ(middle, BoxOfSlot(2)) << "the yellow box stays in the middle";
    }
}

// A new player who only answers the help and never drags catches the first group.
TEST_F(FirstLevel, APlayerWhoDoesNotMoveCatchesTheFirstGroup) {
    std::string error;
    ASSERT_TRUE(
        runner.Run("wipe\nlaunch-game\nwait 3.5\npress 540 1300\nrelease\nframes 2\n"
                   "click HelpGotItButton\n",
                   &error))
        << error;
    int caught = 0;
    for (int step = 0; step < 600 && caught == 0; ++step) {
        ASSERT_TRUE(runner.Run("frames 1\n", &error)) << error;
        ASSERT_NE(GameManager::Instance.get(), nullptr);
        ASSERT_FALSE(GameManager::Instance->gameIsOver) << "the first fish failed the level";
        caught =
            ScoreManager::targetGreens + ScoreManager::targetReds + ScoreManager::targetYellows;
    }
    EXPECT_GT(caught, 0) << "no fish reached the boxes in ten seconds";
}

}  // namespace
}  // namespace fc::tools

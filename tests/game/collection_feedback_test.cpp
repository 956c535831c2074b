// The looks of a catch and of a wrong fish: the box's body pops or shakes and settles back, the
// counter that rose pops, and none of it touches what the boxes catch.
#include <gtest/gtest.h>

#include "collection/catch_feedback.h"
#include "platform/tween/tween.h"
#include "tests/game/collection_fixture.h"

namespace fc::test {
namespace {

constexpr int kRedSlot = 1, kGreenSlot = 0;

struct FeedbackScene {
    CollectionScene s;
    CatchFeedback* feedback = nullptr;
    FeedbackScene() {
        feedback = &s.slider->object().Add<CatchFeedback>();
        feedback->boxes = {s.red, s.yellow, s.green};
        feedback->counters = {s.targ1Txt, s.targ2Txt, s.targ3Txt};
        s.Tick();
    }
    SceneObject& Body(CollectorBox* box) { return *box->object().FindChild("Body"); }
    float Swing(SceneObject& obj, float seconds) {
        float most = 0;
        for (float t = 0; t < seconds; t += kFrame) {
            s.Tick();
            most = std::max(most, std::fabs(obj.localScale.x - 1));
        }
        return most;
    }
};

TEST(CatchFeedback, ACatchPopsItsBoxsBodyAndAWrongFishShakesItHarder) {
    struct Case {
        const char* fault;
        int slot;          // the colour of the fish dropped on the red box
        float leastSwing;  // the body's scale swings at least this far
        float mostSwing;   // and no further
    };
    const Case cases[] = {
        {.fault = "a catch showed nothing",
         .slot = kRedSlot,
         .leastSwing = 0.1f,
         .mostSwing = 0.3f},
        {.fault = "a wrong fish looked like a catch",
         .slot = kGreenSlot,
         .leastSwing = 0.35f,
         .mostSwing = 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        FeedbackScene f;
        const Vec3 triggerScale = f.s.red->object().localScale;
        f.s.PlaceCoin(*f.s.red, f.s.coinMats[c.slot]);
        const float swing = f.Swing(f.Body(f.s.red), 0.2f);
        EXPECT_GE(swing, c.leastSwing);
        EXPECT_LE(swing, c.mostSwing);
        EXPECT_EQ(f.s.red->object().localScale, triggerScale)
            << "the box itself (and so its trigger) must keep its size";
        f.Swing(f.Body(f.s.red), 1.0f);
        EXPECT_NEAR(f.Body(f.s.red).localScale.x, 1, 1e-4f) << "the body settles back";
        EXPECT_NEAR(f.Body(f.s.yellow).localScale.x, 1, 1e-4f) << "only the touched box moves";
    }
}

TEST(CatchFeedback, OnlyACounterThatRosePops) {
    FeedbackScene f;
    SceneObject& red = f.s.targ1Txt->object();
    // The first refreshes show the targets ("0/0" becomes "0/5"): no catch, no pop.
    EXPECT_EQ(f.Swing(red, 1.2f), 0.0f);
    ScoreManager::targetReds = 1;
    EXPECT_GT(f.Swing(red, 0.6f), 0.1f) << "the red counter did not pop at its next refresh";
    f.Swing(red, 0.5f);
    EXPECT_NEAR(red.localScale.x, 1, 1e-4f);
    EXPECT_EQ(f.Swing(f.s.targ2Txt->object(), 0.3f), 0.0f) << "the other counters stand";
}

}  // namespace
}  // namespace fc::test

// The looks of a catch and of a wrong fish: the box's body pops or shakes and settles back, the
// counter that rose pops, and none of it touches what the boxes catch.
#include <gtest/gtest.h>

#include "collection/catch_feedback.h"
#include "collection/wrong_fish_flash.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"
#include "tests/game/collection_fixture.h"

namespace fc::test {
namespace {

// These index the fixture's material list and are not positions in the list of boxes, where red
// comes first.
constexpr int kRedSlot = 1, kGreenSlot = 0;

// A collection scene with the feedback component added to the slider's object and wired to the
// boxes and counters by hand.
struct FeedbackScene {
    CollectionScene s;
    CatchFeedback* feedback = nullptr;
    FeedbackScene() {
        feedback = &s.slider->object().Add<CatchFeedback>();
        feedback->boxes = {s.red, s.yellow, s.green};
        feedback->counters = {s.targ1Txt, s.targ2Txt, s.targ3Txt};
        // One tick lets the component see the boxes and counters at rest before a test changes
        // anything.
        s.Tick();
    }
    // The child must exist, since the result of the search is dereferenced unchecked. Scaling this
    // child leaves the box object, which carries the trigger, at its own size.
    SceneObject& Body(CollectorBox* box) { return *box->object().FindChild("Body"); }
    // Advances the scene frame by frame and returns the largest distance of the x scale from 1, so
    // shrinking counts as much as growing. It assumes a rest scale of 1. Time really passes, so a
    // second call carries on where the first stopped.
    float Swing(SceneObject& obj, float seconds) {
        float most = 0;
        for (float t = 0; t < seconds; t += kFrame) {
            s.Tick();
            most = std::max(most, std::fabs(obj.localScale().x - 1));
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
    // The two ranges don't overlap: a catch stays at or below 0.3 and a wrong fish reaches at
    // least 0.35, so neither look can pass for the other.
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
        const Vec3 triggerScale = f.s.red->object().localScale();
        f.s.PlaceCoin(*f.s.red, f.s.coinMats[c.slot]);
        const float swing = f.Swing(f.Body(f.s.red), 0.2f);
        EXPECT_GE(swing, c.leastSwing);
        EXPECT_LE(swing, c.mostSwing);
        EXPECT_EQ(f.s.red->object().localScale(), triggerScale)
            << "the box itself (and so its trigger) must keep its size";
        // Called for the time it lets pass; the returned swing is of no interest here.
        f.Swing(f.Body(f.s.red), 1.0f);
        EXPECT_NEAR(f.Body(f.s.red).localScale().x, 1, 1e-4f) << "the body settles back";
        EXPECT_NEAR(f.Body(f.s.yellow).localScale().x, 1, 1e-4f) << "only the touched box moves";
    }
}

TEST(CatchFeedback, OnlyACounterThatRosePops) {
    FeedbackScene f;
    SceneObject& red = f.s.targ1Txt->object();
    // The first refreshes show the targets ("0/0" becomes "0/5"): no catch, no pop.
    EXPECT_EQ(f.Swing(red, 1.2f), 0.0f);
    // Set directly with no fish dropped, so the pop can only come from the counter's own rise. The
    // 0.6 s that follow must include a refresh of the text, as the pop waits for one.
    ScoreManager::targetReds = 1;
    EXPECT_GT(f.Swing(red, 0.6f), 0.1f) << "the red counter did not pop at its next refresh";
    f.Swing(red, 0.5f);
    EXPECT_NEAR(red.localScale().x, 1, 1e-4f);
    EXPECT_EQ(f.Swing(f.s.targ2Txt->object(), 0.3f), 0.0f) << "the other counters stand";
}

TEST(CatchFeedback, AWrongFishAndItsBoxFlashRedAndTheFlashLeavesNothingBehind) {
    FeedbackScene f;
    // A single triangle is shape enough for the box's body and the fish to be shown as flashing
    // copies.
    auto shape = std::make_shared<Mesh>("shape");
    shape->vertices = {{{0, 0, 0}, {0, 0, -1}, {0, 0}},
                       {{0, 1, 0}, {0, 0, -1}, {0, 1}},
                       {{1, 0, 0}, {0, 0, -1}, {1, 0}}};
    shape->indices = {0, 1, 2};
    SceneObject& body = f.Body(f.s.red);
    body.Add<MeshFilter>().SetSharedMesh(shape);
    SceneObject& piece = f.s.PlaceCoin(*f.s.red, f.s.coinMats[kGreenSlot]);
    piece.Add<MeshFilter>().SetSharedMesh(shape);
    // Read before the tick, because the wrong fish is destroyed in it and the copy's place has to
    // be compared with where the fish was.
    const Vec3 at = piece.WorldPosition();
    // A reference that turns null once the object is destroyed, which the loop below uses to show
    // that only the copy is on view.
    const ObjRef fish = piece.Parent();
    const MaterialPtr bodySkin = body.Get<MeshRenderer>()->material();
    const MaterialPtr boxSkin = f.s.red->object().Get<MeshRenderer>()->material();
    f.s.Tick();

    const WrongFishFlash& flash = f.feedback->Flash();
    ASSERT_TRUE(flash.Running()) << "a wrong fish did not flash";
    ASSERT_NE(flash.FishCopy(), nullptr) << "the fish is not shown flashing";
    ASSERT_NE(flash.Glass(), nullptr) << "the box is not shown flashing";
    // The copy is a holder with one child for the one mesh the fish had.
    ASSERT_EQ(flash.FishCopy()->ChildCount(), 1);
    SceneObject& part = *flash.FishCopy()->Child(0);
    EXPECT_LT(Distance(part.WorldPosition(), at), 1e-4f) << "the flash is not where the fish was";
    for (SceneObject* copy : {&part, flash.Glass()}) {
        EXPECT_EQ(copy->Get<Collider>(), nullptr) << "a stand-in could touch the boxes";
        EXPECT_TRUE(copy->tag == ObjectTag::kUntagged) << "a stand-in could be taken for a fish";
    }
    // Held at once by the fail page or not, the flash blinks and ends in wall time.
    f.s.world.Time().timeScale = 0;
    int lit = 0, plain = 0;
    // Stops two frames short of the flash's length, because part and the glass belong to the flash
    // and must not be touched once it has ended.
    for (float t = 0; t < WrongFishFlash::kSeconds - 2 * kFrame; t += kFrame) {
        EXPECT_EQ(fish.get(), nullptr) << "the wrong fish itself is still there";
        // The fish blinks by swapping its material and the box by switching its glass on and off.
        // Comparing both in the same frame shows that they keep step.
        const bool red = part.Get<MeshRenderer>()->material() == flash.Red();
        EXPECT_EQ(red, flash.Glass()->ActiveInHierarchy()) << "the fish and its box blink apart";
        EXPECT_TRUE(red || part.Get<MeshRenderer>()->material() == f.s.coinMats[kGreenSlot])
            << "between blinks the fish wears its own skin";
        (red ? lit : plain) += 1;
        f.s.Tick();
    }
    // These count frames and not blinks: both looks must be on view for at least six frames.
    EXPECT_GE(lit, 6) << "no bright blinks";
    EXPECT_GE(plain, 6) << "the flash is one long red";
    // Takes the flash past the two frames left out above. From here the copies are looked up by
    // name, as the old references are no longer valid.
    f.s.Run(0.1f);
    EXPECT_FALSE(flash.Running()) << "the flash does not end";
    EXPECT_EQ(f.s.world.FindByName("WrongFishFlash", true), nullptr) << "the fish's copy stays";
    EXPECT_EQ(f.s.world.FindByName("WrongBoxFlash", true), nullptr) << "the box's glass stays";
    EXPECT_EQ(body.Get<MeshRenderer>()->material(), bodySkin) << "the box's body was repainted";
    EXPECT_EQ(f.s.red->object().Get<MeshRenderer>()->material(), boxSkin);
    // One miss in total: the copies standing in the box during the flash were not judged as
    // further fish.
    EXPECT_EQ(f.s.red->Misses(), 1);
}

}  // namespace
}  // namespace fc::test

/*
 * Ticks small worlds and checks the contact callbacks their components receive, then tests the
 * overlap of bare shapes on its own. Build sets up a box and a sliding ball, the Recorder on the
 * box writes to the journal, and the tests count or order its entries. The journal is shared by
 * the whole process, so a test that reads it clears it before building its scene. The last test
 * uses a component that removes what it touches while the step is still running.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace fc::test {
namespace {

// Moves its object along z at a fixed speed in every physics step.
class Slide final : public Component {
    FC_COMPONENT(Slide)
public:
    float speed = 0;
    void OnPhysicsStep() override {
        // The position is set outright and no velocity is passed on, so a fast ball jumps from
        // place to place. At speed 5 and a deltaTime of 0.02 the jump is 0.1 units.
        object().SetLocalPosition(object().localPosition() +
                                  Vec3{0, 0, speed * world().Time().deltaTime});
    }
};

// The pointers are null until Build has loaded the scene, and they refer to objects that live in
// `world`, so they must not outlive it.
struct Scene {
    World world;
    SceneObject* box = nullptr;
    SceneObject* ball = nullptr;
    Recorder* boxRec = nullptr;
};

// The box stays at the origin and keeps the default isTrigger, which makes it the trigger of the
// pair; the ball is made solid. The scene function captures `s` by reference, so the Scene has to
// stay where it is.
void Build(Scene& s, Vec3 boxSize, float ballRadius, float ballZ, float speed) {
    s.world.RegisterScene(1, "Game", [&](World& w) {
        s.box = &w.Create("box");
        auto& bc = s.box->Add<BoxCollider>();
        bc.size = boxSize;
        s.boxRec = &s.box->Add<Recorder>();
        s.boxRec->label = "box";
        s.ball = &w.Create("ball");
        s.ball->SetLocalPosition({0, 0, ballZ});
        auto& sc = s.ball->Add<SphereCollider>();
        sc.radius = ballRadius;
        sc.isTrigger = false;
        s.ball->Add<Slide>().speed = speed;
    });
    // Runs the function above before returning, so the tests may use the pointers straight away.
    s.world.LoadSceneNow(1);
}

TEST(Physics, ContactsBeginOnceContinueWhileOverlappingAndEndOnce) {
    Journal().clear();
    Scene s;
    Build(s, {1, 1, 1}, 0.25f, -2.0f, 5.0f);  // crosses the box in about 0.3 s
    // 60 ticks are 1.2 s, taking the ball from z = -2 to about 4. It is clear of the box once its
    // centre passes 0.5 + 0.25 = 0.75.
    for (int i = 0; i < 60; ++i) s.world.Tick(0.02f);
    auto box = JournalOf("box.");
    std::vector<std::string> contacts;
    // Contact entries carry the other object's name after a colon; entries such as "box.frame"
    // have none and are passed over.
    for (auto& e : box)
        if (e.find(':') != std::string::npos) contacts.push_back(e);
    ASSERT_GE(contacts.size(), 3u);
    EXPECT_EQ(contacts.front(), "box.begin:ball");
    EXPECT_EQ(contacts.back(), "box.end:ball");
    EXPECT_EQ(CountOf("box.begin:ball"), 1);
    EXPECT_EQ(CountOf("box.end:ball"), 1);
    for (size_t i = 1; i + 1 < contacts.size(); ++i) EXPECT_EQ(contacts[i], "box.continue:ball");
}

// Looking at the ball just where a frame leaves it would miss the box. At 400 u/s and 60 fps it
// covers about 6.7 units a frame, while the depth in which it touches the box is 0.5 + 2 * 0.05 =
// 0.6.
TEST(Physics, FastMoversAreNeverMissed) {
    struct Case {
        const char* why;
        float speed, radius, depth, frame;
    };
    const Case cases[] = {
        {"0.3-unit ball at 50 u/s through a 0.5-deep box", 50, 0.15f, 0.5f, 1.0f / 60},
        {"same at a slow 20 fps frame", 50, 0.15f, 0.5f, 0.05f},
        {"a tiny ball at 400 u/s", 400, 0.05f, 0.5f, 1.0f / 60},
        {"a thin box, 0.05 deep", 50, 0.15f, 0.05f, 1.0f / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Shifting the start moves the places where the steps land, so that one lucky landing
        // inside the box cannot carry the test.
        for (float offset : {0.0f, 0.13f, 0.37f, 0.61f, 0.89f}) {
            Journal().clear();
            Scene s;
            Build(s, {1, 1, c.depth}, c.radius, -5.0f - offset, c.speed);
            for (int i = 0; i < 60; ++i) s.world.Tick(c.frame);
            EXPECT_EQ(CountOf("box.begin:ball"), 1) << "start offset " << offset;
        }
    }
}

TEST(Physics, ADisabledColliderTakesPartInNothing) {
    Journal().clear();
    Scene s;
    Build(s, {1, 1, 1}, 0.25f, 0.0f, 0.0f);  // overlapping from the start
    s.world.Tick(0.02f);
    ASSERT_EQ(CountOf("box.begin:ball"), 1);
    s.ball->Get<SphereCollider>()->SetEnabled(false);
    for (int i = 0; i < 5; ++i) s.world.Tick(0.02f);
    EXPECT_EQ(CountOf("box.end:ball"), 0) << "leaving by being switched off is silent";
    // Counted five ticks after the switch-off and compared after five more: the contact has to
    // fall silent and stay so.
    int continues = CountOf("box.continue:ball");
    for (int i = 0; i < 5; ++i) s.world.Tick(0.02f);
    EXPECT_EQ(CountOf("box.continue:ball"), continues);
    s.ball->Get<SphereCollider>()->SetEnabled(true);
    s.world.Tick(0.02f);
    EXPECT_EQ(CountOf("box.begin:ball"), 2) << "switched on again it touches anew";
}

TEST(Physics, TwoSolidCollidersNeverMakeTriggerContacts) {
    Journal().clear();
    Scene s;
    Build(s, {1, 1, 1}, 0.25f, 0.0f, 0.0f);
    // Set before the first tick, so no tick runs while the box is still a trigger.
    s.box->Get<BoxCollider>()->isTrigger = false;
    for (int i = 0; i < 5; ++i) s.world.Tick(0.02f);
    EXPECT_EQ(CountOf("box.begin:ball"), 0);
}

TEST(Physics, ShapeOverlapTable) {
    using K = Collider::Shape::Kind;
    auto sphere = [](Vec3 c, float r) { return Collider::Shape{K::Sphere, c, {}, {}, r}; };
    // The last value is the distance from the centre to a corner, the radius of a ball that
    // encloses the box at any rotation: about 0.87 for half sizes of 0.5.
    auto box = [](Vec3 c, Vec3 he, Quat q = Quat::Identity()) {
        return Collider::Shape{K::Box, c, q, he, Length(he)};
    };
    struct Case {
        const char* why;
        Collider::Shape a, b;
        bool overlap;
    };
    // The distances lie close to the limit. The ball off the corner is 0.2 away on each axis but
    // 0.35 in a straight line, more than its radius of 0.25. A box turned by 45 degrees reaches
    // 0.707 along x, so with a 0.1 ball it touches at 0.8, and two such boxes are apart at 1.45
    // because 2 * 0.707 is 1.414.
    const Case cases[] = {
        {"spheres touching", sphere({0, 0, 0}, 1), sphere({1.9f, 0, 0}, 1), true},
        {"spheres apart", sphere({0, 0, 0}, 1), sphere({2.1f, 0, 0}, 1), false},
        {"sphere near a box face", sphere({0.7f, 0, 0}, 0.25f), box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
         true},
        {"sphere off a box corner", sphere({0.7f, 0.7f, 0.7f}, 0.25f),
         box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), false},
        {"rotated box reaches further along its diagonal",
         box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quat::AngleAxis(45, Vec3::Up())),
         sphere({0.8f, 0, 0}, 0.1f), true},
        {"boxes side by side", box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
         box({0.99f, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        {"boxes apart", box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), box({1.01f, 0, 0}, {0.5f, 0.5f, 0.5f}),
         false},
        {"rotated boxes apart", box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quat::AngleAxis(45, Vec3::Up())),
         box({1.45f, 0, 0}, {0.5f, 0.5f, 0.5f}, Quat::AngleAxis(45, Vec3::Forward())), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
        // Asked both ways round, since the answer must not depend on which shape comes first.
        EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap);
    }
}

// Removes whatever touches it, from inside the contact callback.
class Eater final : public Component {
    FC_COMPONENT(Eater)
public:
    int eaten = 0;
    void OnContactBegin(Collider& other) override {
        ++eaten;
        // Switching off is what keeps the second eater from getting the same food within this
        // step, so it must not be left to Destroy.
        other.SetEnabled(false);
        world().Destroy(other.object());
    }
};

TEST(Physics, AHandlerThatRemovesAndDisablesCannotUpsetTheStep) {
    World world;
    world.RegisterScene(1, "Game", [](World& w) {
        // Both eaters sit at the origin and reach 1.5 units each way, while the food lies between
        // x = 0 and 0.9. Both therefore cover all ten pieces in the first step, and counting a
        // piece twice would push the total above 10.
        for (int i = 0; i < 2; ++i) {
            auto& e = w.Create(Cat("eater", i));
            auto& bc = e.Add<BoxCollider>();
            bc.size = {3, 3, 3};
            bc.isTrigger = false;  // the eaters do not eat each other
            e.Add<Eater>();
        }
        for (int i = 0; i < 10; ++i) {
            auto& f = w.Create("food");
            f.SetLocalPosition({0.1f * static_cast<float>(i), 0, 0});
            f.Add<SphereCollider>().radius = 0.1f;
        }
    });
    world.LoadSceneNow(1);
    world.Tick(0.02f);
    int total = 0;
    for (Eater* e : world.FindAll<Eater>()) total += e->eaten;
    EXPECT_EQ(total, 10) << "each food is eaten once: the second eater sees it switched off";
    EXPECT_EQ(world.FindAll<SphereCollider>().size(), 0u);
}

}  // namespace
}  // namespace fc::test

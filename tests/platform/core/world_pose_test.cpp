// World poses are kept between calls: each must be worked out again after any change to the
// object or to something above it, and give what the walk through the parents gives.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/world.h"

namespace fc::test {
namespace {

struct Chain {
    World world;
    SceneObject& root = world.Create("root");
    SceneObject& mid = world.Create("mid", &root);
    SceneObject& leaf = world.Create("leaf", &mid);
    SceneObject& other = world.Create("other");
    Chain() {
        root.localPosition = {1, 2, 3};
        root.localRotation = Quat::AngleAxis(30, {0, 1, 0});
        mid.localPosition = {0, 0, 5};
        mid.localScale = {2, 2, 2};
        leaf.localPosition = {1, 0, 0};
        leaf.localRotation = Quat::AngleAxis(45, {1, 0, 0});
        other.localPosition = {-4, 0, 0};
    }
};

void ExpectBits(Vec3 got, Vec3 want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
}

TEST(WorldPose, FollowsEveryChangeAboveOrOnTheObject) {
    struct Case {
        const char* change;
        std::function<void(Chain&)> apply;
    };
    const Case cases[] = {
        {"the object's own position", [](Chain& c) { c.leaf.localPosition.x = 7; }},
        {"the parent's scale",
         [](Chain& c) {
             c.mid.localScale = {3, 1, 1};
         }},
        {"the root's rotation",
         [](Chain& c) {
             c.root.RotateLocal({0, 0, 1}, 20);
         }},
        {"the root's position", [](Chain& c) { c.root.localPosition.y = -9; }},
        {"a new parent, the world placement kept", [](Chain& c) { c.leaf.SetParent(&c.other); }},
        {"a new parent, the local values kept", [](Chain& c) { c.mid.SetParent(&c.other, false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        Chain c;
        (void)c.leaf.GetWorldPose();  // kept from here on
        k.apply(c);
        const SceneObject* parent = c.leaf.Parent();
        const WorldPose& pose = c.leaf.GetWorldPose();
        ExpectBits(pose.position, parent->TransformPoint(c.leaf.localPosition));
        const Quat rot = parent->WorldRotation() * c.leaf.localRotation;
        EXPECT_EQ(pose.rotation.x, rot.x);
        EXPECT_EQ(pose.rotation.w, rot.w);
        ExpectBits(pose.scale, Scale(parent->LossyScale(), c.leaf.localScale));
        ExpectBits(c.leaf.TransformPoint({}), pose.position);
    }
}

}  // namespace
}  // namespace fc::test

// World poses are kept between calls: each must be worked out again after any change to the
// object or to something above it, and give what the walk through the parents gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/core/world.h"

namespace fc::test {
namespace {

// Members are initialised in the order they are declared, so the world must come first and each
// parent before its child. The result is root, mid and leaf in a line, with `other` as a second
// root to move things under.
struct Chain {
    World world;
    SceneObject& root = world.Create("root");
    SceneObject& mid = world.Create("mid", &root);
    SceneObject& leaf = world.Create("leaf", &mid);
    SceneObject& other = world.Create("other");
    // Offsets, turns and a scale of 2 are spread over the levels, so leaving a level out of the
    // walk changes the leaf's pose.
    Chain() {
        root.SetLocalPosition({1, 2, 3});
        root.SetLocalRotation(Quat::AngleAxis(30, {0, 1, 0}));
        mid.SetLocalPosition({0, 0, 5});
        mid.SetLocalScale({2, 2, 2});
        leaf.SetLocalPosition({1, 0, 0});
        leaf.SetLocalRotation(Quat::AngleAxis(45, {1, 0, 0}));
        other.SetLocalPosition({-4, 0, 0});
    }
};

template <class T>
bool SameBits(const T& a, const T& b) {
    // Tells 0 from -0, which == does not. It compares whatever bytes T has, so a type with padding
    // would not suit it.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Exact, with no tolerance, but by ==, so 0 and -0 pass as equal here.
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
        {"the object's own position",
         [](Chain& c) {
             c.leaf.SetLocalPosition({7, 0, 0});
         }},
        {"the object's own rotation",
         [](Chain& c) {
             c.leaf.SetLocalRotation(Quat::AngleAxis(10, {0, 1, 0}));
         }},
        {"the object's own scale",
         [](Chain& c) {
             c.leaf.SetLocalScale({1, 4, 1});
         }},
        {"the object placed in the world",
         [](Chain& c) {
             c.leaf.SetWorldPosition({3, 3, 3});
         }},
        {"the parent turned in the world",
         [](Chain& c) {
             c.mid.SetWorldRotation(Quat::AngleAxis(70, {0, 0, 1}));
         }},
        {"the parent's scale",
         [](Chain& c) {
             c.mid.SetLocalScale({3, 1, 1});
         }},
        {"the root's rotation",
         [](Chain& c) {
             c.root.RotateLocal({0, 0, 1}, 20);
         }},
        {"the root's position",
         [](Chain& c) {
             c.root.SetLocalPosition({1, -9, 3});
         }},
        {"a new parent, the world placement kept", [](Chain& c) { c.leaf.SetParent(&c.other); }},
        {"a new parent, the local values kept", [](Chain& c) { c.mid.SetParent(&c.other, false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        // A new chain for each row, so that changes do not pile up.
        Chain c;
        (void)c.leaf.GetWorldPose();  // kept from here on
        // Taken after the pose has been worked out; otherwise a new stamp could come from that
        // first working out rather than from the change.
        const uint64_t stampBefore = c.leaf.PoseStamp();
        k.apply(c);
        // Looked up after the change, because one row gives the leaf a new parent.
        const SceneObject* parent = c.leaf.Parent();
        const WorldPose& pose = c.leaf.GetWorldPose();
        // The expected values are built from the parent and the leaf's local values. They are
        // compared exactly, so the kept pose must come from the same arithmetic in the same order.
        ExpectBits(pose.position, parent->TransformPoint(c.leaf.localPosition()));
        const Quat rot = parent->WorldRotation() * c.leaf.localRotation();
        EXPECT_EQ(pose.rotation.x, rot.x);
        EXPECT_EQ(pose.rotation.w, rot.w);
        ExpectBits(pose.scale, Scale(parent->LossyScale(), c.leaf.localScale()));
        ExpectBits(c.leaf.TransformPoint({}), pose.position);
        // This holds even for the new parent that keeps the world placement: the leaf has hardly
        // moved, yet its stamp must differ.
        EXPECT_NE(c.leaf.PoseStamp(), stampBefore) << "what was derived from the pose is stale";
    }
}

// A write of the value held, to the bit, leaves the kept pose (and what colliders derived from
// its stamp) alone; any other write, down to the sign of a zero, is a change.
TEST(WorldPose, IsKeptThroughWritesOfTheValueHeldOnly) {
    struct Case {
        const char* fault;
        std::function<void(Chain&)> write;
        bool kept;
        bool watchRoot = false;  // watches `other`, a root, rather than the leaf
    };
    const Case cases[] = {
        {.fault = "the same position taken for a change",
         .write =
             [](Chain& c) {
                 c.leaf.SetLocalPosition({1, 0, 0});
             },
         .kept = true},
        {.fault = "the same scale, rotation and world position taken for a change",
         .write =
             [](Chain& c) {
                 c.mid.SetLocalScale({2, 2, 2});
                 c.leaf.SetLocalRotation(c.leaf.localRotation());
                 // The root has no parent to convert through, so its world position can go back in
                 // without rounding.
                 c.root.SetWorldPosition(c.root.WorldPosition());
             },
         .kept = true},
        {.fault = "the parent it has taken for a new one",
         .write = [](Chain& c) { c.leaf.SetParent(&c.mid); },
         .kept = true},
        {.fault = "a zero's sign compared by value (the pose's bits differ)",
         .write =
             [](Chain& c) {
                 // -0.0f equals 0 by value, so a setter comparing with == would skip this write.
                 // With no parent above, the sign shows directly in the world position.
                 c.other.SetLocalPosition({-4, -0.0f, 0});
             },
         .kept = false,
         .watchRoot = true},
        {.fault = "a change above missed when the object itself is unchanged",
         .write =
             [](Chain& c) {
                 // Only the root is written. The leaf's local values stay the same, but its world
                 // pose is stretched along the root's z.
                 c.root.SetLocalScale({1, 1, 1.5f});
             },
         .kept = false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        Chain c;
        const SceneObject& o = k.watchRoot ? c.other : c.leaf;
        // A copy, since a reference could show the pose as it stands after the write.
        const WorldPose before = o.GetWorldPose();
        const uint64_t stamp = o.PoseStamp();
        const uint64_t version = o.Version();
        k.write(c);
        const WorldPose& after = o.GetWorldPose();
        EXPECT_EQ(o.PoseStamp() == stamp, k.kept);
        EXPECT_EQ(SameBits(after, before), k.kept);
        // The version is checked only for writes that must leave the pose alone; nothing is asked
        // of it after a real change.
        if (k.kept) {
            EXPECT_EQ(o.Version(), version);
        }
    }
}

TEST(WorldPose, ACloneWorksOutItsOwnPose) {
    Chain c;
    (void)c.leaf.GetWorldPose();
    // The original leaf's pose is already kept at this point, so a clone that carried it along
    // would report the old place.
    SceneObject& copy = c.world.Clone(c.mid, &c.other);
    const SceneObject* leafCopy = copy.FindChild("leaf");
    ASSERT_NE(leafCopy, nullptr);
    // Under `other` at (-4, 0, 0): mid's (0, 0, 5), then leaf's (1, 0, 0) at mid's scale of 2.
    ExpectBits(leafCopy->WorldPosition(), {-2, 0, 5});
    // Stamps must differ between the two objects as well, or something derived from the original's
    // pose could pass as current for the copy.
    EXPECT_NE(leafCopy->PoseStamp(), c.leaf.PoseStamp());
}

}  // namespace
}  // namespace fc::test

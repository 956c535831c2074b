/*
 * Checks that a camera view projects world points to the right place on screen and that the right
 * camera is picked from a world. The projection tests build a view directly and read points back
 * through one helper, while the last test assembles scene objects and alters them step by step, so
 * its checks depend on their order.
 */
#include <gtest/gtest.h>

#include "draw_test_util.h"

namespace fc::test {
namespace {

Vec3 Ndc(const CameraView& v, Vec3 p) {
    // The perspective divide by w makes results comparable; p must not lie in the camera's own
    // plane, where w is 0.
    const Vec4 c = v.viewProjection * Vec4{p.x, p.y, p.z, 1};
    return {c.x / c.w, c.y / c.w, c.z / c.w};
}

TEST(CameraView, TheSceneAppearsTheWayTheCameraFaces) {
    // A camera up and behind, turned to look down a little and towards +x.
    const Quat look = Quat::AngleAxis(90, Vec3::Up()) * Quat::AngleAxis(20, Vec3::Right());
    const CameraView v = MakeCameraView({0, 4, 0}, look, 60, 0.1f, 400, {540, 960});
    const Vec3 ahead = Vec3{0, 4, 0} + look.Forward() * 10;
    const Vec3 centre = Ndc(v, ahead);
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    EXPECT_NEAR(centre.y, 0, 1e-4f);
    EXPECT_GT(Ndc(v, ahead + look.Right()).x, 0.05f)
        << "the camera's right must be the screen's right";
    EXPECT_GT(Ndc(v, ahead + look.Up()).y, 0.05f) << "the camera's up must be the screen's up";
    EXPECT_LT(Ndc(v, ahead).z, Ndc(v, ahead + look.Forward() * 50).z) << "farther is deeper";
    // Depth runs from -1 at the near distance, 0.1, to 1 at the far distance, 400.
    EXPECT_NEAR(Ndc(v, Vec3{0, 4, 0} + look.Forward() * 0.1f).z, -1, 1e-3f);
    EXPECT_NEAR(Ndc(v, Vec3{0, 4, 0} + look.Forward() * 400).z, 1, 1e-3f);
}

TEST(CameraView, ThePictureIsNotStretchedOnATallScreen) {
    const CameraView v = MakeCameraView({}, Quat::Identity(), 60, 0.1f, 100, {540, 960});
    // A unit square ten ahead: equal sizes in pixels.
    const Vec3 a = Ndc(v, {0, 0, 10}), b = Ndc(v, {1, 1, 10});
    // NDC spans two units per axis, so these products are twice the pixel sizes; the shared factor
    // does not affect equality.
    EXPECT_NEAR((b.x - a.x) * 540, (b.y - a.y) * 960, 1e-2f);
}

TEST(CameraView, TheMainCameraIsTheTaggedObjectsCamera) {
    World world;
    EXPECT_FALSE(MainCameraView(world, {100, 100})) << "no camera, no view";
    SceneObject& rig = world.Create("rig");
    rig.SetLocalPosition({5, 0, 0});
    SceneObject& cam = world.Create("Main Camera", &rig);
    cam.SetLocalPosition({0, 2, -3});
    cam.tag = "MainCamera";
    auto& c = cam.Add<Camera>();
    c.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    SceneObject& other = world.Create("Other");
    other.Add<Camera>();
    auto view = MainCameraView(world, {100, 100});
    ASSERT_TRUE(view);
    // The parent's offset counts: {5, 0, 0} + {0, 2, -3} gives {5, 2, -3}.
    EXPECT_EQ(view->position, (Vec3{5, 2, -3}));
    EXPECT_EQ(view->background, c.backgroundColor);
    c.SetEnabled(false);
    // The untagged camera on "Other" is still enabled here, so this also proves it is no fallback.
    EXPECT_FALSE(MainCameraView(world, {100, 100})) << "a disabled camera shows nothing";
}

}  // namespace
}  // namespace fc::test

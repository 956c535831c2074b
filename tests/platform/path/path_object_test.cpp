/*
 * Carries a follower round a closed track with gentle hills and checks that the rotation from
 * TrackPathObject, turned a quarter about the follower's own forward, leaves it upright and facing
 * along the path.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/path/path_object.h"

namespace fc {
namespace {

TEST(PathObject, AFollowersQuarterTurnAboutForwardStandsItLevel) {
    World world;
    TrackPathObject* track = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) {
        auto& o = w.Create("Path");
        o.tag = "Path";
        track = &o.Add<TrackPathObject>();
        track->path = std::make_shared<TrackPath>(
            std::vector<Vec3>{{0, 0, 0}, {40, 2, 30}, {0, 0, 60}, {-40, -2, 30}}, true);
    });
    world.LoadSceneNow(1);
    SceneObject& follower = world.Create("follower");
    // Starts below zero, so Loop has to wrap negative distances too.
    for (float d = -50; d < 300; d += 7.5f) {
        SCOPED_TRACE(d);
        follower.SetWorldRotation(track->RotationAtDistance(d, EndOfPath::Loop));
        // The given rotation lies on its side, and this turn brings it level. Being local, it
        // leaves forward unchanged.
        follower.RotateLocal(Vec3::Forward(), 90);
        Quat r = follower.WorldRotation();
        // 0.95 allows a lean of about 18 degrees, room for the slopes.
        EXPECT_GT(Dot(r.Up(), Vec3::Up()), 0.95f) << "standing up";
        EXPECT_NEAR(Dot(r.Forward(), track->path->DirectionAtDistance(d, EndOfPath::Loop)), 1.0f,
                    1e-3f);
        EXPECT_LT(std::fabs(r.Right().y), 0.3f) << "local x lies across the track";
    }
}

}  // namespace
}  // namespace fc

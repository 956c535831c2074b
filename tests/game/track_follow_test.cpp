/*
 * Checks where followers stand on the closed track: the distance they start from, how far a
 * stretch of game time moves them and the pose that distance gives. A test builds a scene, which
 * has run one frame by then, sets fields such as speed, distance and the run's flags, ticks the
 * world and compares the object's pose with the one the track reports for the same distance. The
 * fields must be set after the scene is built, since the build resets process-wide state and the
 * carrier picks its own start distance.
 */
#include "track_fixture.h"

namespace fc::test {
namespace {

TEST(FollowPath, StandsOnTheTrackAtARandomDistanceBeforeTheFirstFrame) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        TrackScene s({}, seed);
        const float length = s.track->Length();
        const float d = s.carrier->distanceTravelled;
        EXPECT_GE(d, 0.0f);
        EXPECT_LE(d, length + 1.0f);  // the first frame may have moved it on a little
        // Placed and stood level: forward along the track, up away from it.
        const SceneObject& obj = s.carrier->object();
        EXPECT_TRUE(Near(obj.WorldPosition(), s.track->PointAtDistance(d, EndOfPath::Loop)));
        // 0.95 allows about 18 degrees of tilt, while a carrier lying on its side would give a
        // value near 0.
        EXPECT_GT(Dot(obj.WorldRotation().Up(), Vec3::Up()), 0.95f) << "turned the wrong way";
        EXPECT_NEAR(Dot(obj.WorldRotation().Forward(),
                        s.track->path->DirectionAtDistance(d, EndOfPath::Loop)),
                    1.0f, 1e-3f);
    }
}

TEST(FollowPath, StartDistancesSpreadOverTheWholeTrack) {
    // A start always at 0 (or a whole-number draw) would make every level begin in one place.
    float lo = 1e9f, hi = -1e9f;
    // Fixed seeds keep the result repeatable. With an even spread, the chance that none of the
    // thirty lands in a given quarter of the track is 0.75^30, about 1 in 5,600.
    for (uint64_t seed = 10; seed < 40; ++seed) {
        TrackScene s({}, seed);
        lo = std::min(lo, s.carrier->distanceTravelled);
        hi = std::max(hi, s.carrier->distanceTravelled);
    }
    TrackScene s;
    EXPECT_LT(lo, 0.25f * s.track->Length());
    EXPECT_GT(hi, 0.75f * s.track->Length());
}

TEST(FollowPath, TheDistanceStepAndWhatHoldsTheCarrier) {
    struct Case {
        const char* fault;
        float speed;
        bool gameIsOver;
        bool gamePaused;
        float timeScale;
        // The carrier's speedMultiple works out as 1.25 here: 20 gives 25 units a second and -8
        // gives -10.
        float wantPerSecond;
    };
    const Case cases[] = {
        {.fault = "advances speed x speedMultiple x delta time",
         .speed = 20,
         .gameIsOver = false,
         .gamePaused = false,
         .timeScale = 1,
         .wantPerSecond = 25},
        {.fault = "a negative speed must move it backwards",
         .speed = -8,
         .gameIsOver = false,
         .gamePaused = false,
         .timeScale = 1,
         .wantPerSecond = -10},
        {.fault = "must stand still after the run ended",
         .speed = 20,
         .gameIsOver = true,
         .gamePaused = false,
         .timeScale = 1,
         .wantPerSecond = 0},
        {.fault = "must stand still while the help holds the game",
         .speed = 20,
         .gameIsOver = false,
         .gamePaused = true,
         .timeScale = 1,
         .wantPerSecond = 0},
        {.fault = "must use scaled game time",
         .speed = 20,
         .gameIsOver = false,
         .gamePaused = false,
         .timeScale = 0,
         .wantPerSecond = 0},
        {.fault = "scaled time halves the step",
         .speed = 20,
         .gameIsOver = false,
         .gamePaused = false,
         .timeScale = 0.5f,
         .wantPerSecond = 12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TrackScene s;
        s.gm->gameIsOver = c.gameIsOver;
        GameManager::gamePaused = c.gamePaused;
        s.world.Time().timeScale = c.timeScale;
        s.carrier->movementSpeed = c.speed;
        s.carrier->distanceTravelled = 300;
        // Taken before the first tick, so the object still stands at its old place although the
        // distance already says 300; a held carrier must not jump there.
        const Vec3 before = s.carrier->object().WorldPosition();
        s.Run(1.0f, 0.1f);
        EXPECT_NEAR(s.carrier->distanceTravelled, 300 + c.wantPerSecond, 1e-3f);
        // A time scale of 0 does not count as held: the step still runs, adds nothing and puts the
        // carrier at distance 300.
        const bool held = c.gameIsOver || c.gamePaused;
        const Vec3 want =
            held ? before : s.track->PointAtDistance(s.carrier->distanceTravelled, EndOfPath::Loop);
        EXPECT_TRUE(Near(s.carrier->object().WorldPosition(), want));
    }
}

TEST(FollowPath, ANegativeSpeedWrapsToTheFarEndUnderLoop) {
    TrackScene s;
    s.gm->gameIsOver = false;
    s.carrier->endOfPathInstruction = EndOfPath::Loop;
    s.carrier->movementSpeed = -8;  // -10 units a second
    s.carrier->distanceTravelled = 1;
    s.Run(0.5f, 0.1f);
    const float length = s.track->Length();
    // 1 - 10 x 0.5 = -4: the stored distance runs below 0 and is wrapped when the position is
    // looked up.
    EXPECT_NEAR(s.carrier->distanceTravelled, -4, 1e-3f);
    EXPECT_TRUE(Near(s.carrier->object().WorldPosition(),
                     s.track->PointAtDistance(length - 4, EndOfPath::Loop)))
        << "below 0 it must stand near the end of the track, not be held at the start";
    // And past the end it carries on from the start.
    s.carrier->movementSpeed = 8;
    s.carrier->distanceTravelled = length - 1;
    // The stored distance runs on to length + 4, which is the point 4 units from the start.
    s.Run(0.5f, 0.1f);
    EXPECT_TRUE(
        Near(s.carrier->object().WorldPosition(), s.track->PointAtDistance(4, EndOfPath::Loop)));
}

TEST(EnemyFollowPath, StartsAtTheSpawnersDistanceAndKeepsMovingAfterTheRun) {
    TrackScene s;
    s.spawner->distanceTravelled = 123;
    SceneObject& tmpl = s.world.CreateTemplate("Enemy");
    auto& follower = tmpl.Add<EnemyFollowPath>();
    follower.movementSpeed = 6;
    // Made between frames: no time passes before its first step.
    s.world.Time().deltaTime = 0;
    SceneObject& enemy = s.world.Clone(tmpl);
    auto* e = enemy.Get<EnemyFollowPath>();
    EXPECT_FLOAT_EQ(e->distanceTravelled, 123);
    EXPECT_TRUE(Near(enemy.WorldPosition(), s.track->PointAtDistance(123, EndOfPath::Loop)))
        << "placed on the track at once";
    s.gm->gameIsOver = true;
    GameManager::gamePaused = true;
    s.Run(1.0f, 0.1f);
    // 123 + 6 x 1 = 129: the enemy's speed counts as it stands, without the carrier's multiplier.
    EXPECT_NEAR(e->distanceTravelled, 129, 1e-3f) << "an enemy ignores the run's state";
    EXPECT_GT(Dot(enemy.WorldRotation().Up(), Vec3::Up()), 0.95f);
}

}  // namespace
}  // namespace fc::test

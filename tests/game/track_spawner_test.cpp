/*
 * Tests how the spawner places coins, rows of obstacles and pick-ups ahead of the carrier. Where
 * distances matter, the carrier and the spawner's own chain of calls are stopped and the test
 * spawns step by step. Two static counters, the coins made so far and the size of a group, decide
 * when a gap opens: once they are equal, the next step lengthens aheadOfPlayer, fills the gap and
 * then places its coin. Tests set the counters directly to force a gap.
 */
#include <algorithm>
#include <set>

#include "track_fixture.h"

namespace fc::test {
namespace {

// True when `value` is `base` plus one of `offsets` (track distances are sums of whole
// numbers and halves here, so the comparison is close to exact).
bool IsBasePlusOneOf(float value, float base, std::initializer_list<float> offsets) {
    return std::any_of(offsets.begin(), offsets.end(),
                       [&](float o) { return std::fabs(value - (base + o)) < 1e-3f; });
}

// A scene whose carrier stands still, so the spawner's distance is fixed by aheadOfPlayer.
struct StillScene : TrackScene {
    explicit StillScene(LevelData level = {}) : TrackScene(level) {
        // The base scene has already run its first frame, so the values set here replace those of
        // the scene start. Ending the run stops the carrier, and holding the chain leaves the
        // spawning to the test.
        gm->gameIsOver = true;
        HoldSpawner();
        spawner->aheadOfPlayer = 100;
        spawner->bufferSpace = 10;
        spawner->obstacleFreq = 0;
        spawner->specialFreq = 0;
        // A fresh group of five: the sixth spawn is the first to find the counters equal.
        CoinBehaviour::spawnedSofar = 0;
        CoinBehaviour::totalTobeSpawned = 5;
        CoinBehaviour::indexx = 1;
    }
    // The carrier starts at a random distance, so positions are compared relative to it. The
    // placed object must have an EnemyFollowPath, which remembers the distance it was placed at.
    float Ahead(const SceneObject& placed) const {
        return placed.Get<EnemyFollowPath>()->distanceTravelled - carrier->distanceTravelled;
    }
};

TEST(Spawner, TheFirstFiveCoinsMakeNoGapAndTheSixthMakesGapOne) {
    StillScene s;
    LogCapture log;
    for (int i = 0; i < 5; ++i) {
        s.SpawnOnce();
        EXPECT_FLOAT_EQ(s.spawner->aheadOfPlayer, 100) << "coin " << i + 1;
    }
    EXPECT_EQ(log.Count("spacesCreated 1"), 0);
    EXPECT_EQ(s.Clones("Coin").size(), 5u);
    s.SpawnOnce();
    EXPECT_EQ(log.Count("spacesCreated 1"), 1);
    // The count holds the number of the next gap: it starts at 1 and reads 2 once gap 1 is made.
    EXPECT_EQ(s.spawner->SpacesCreated(), 2);
    EXPECT_FLOAT_EQ(s.spawner->aheadOfPlayer, 110) << "an empty gap is one bufferSpace";
    EXPECT_NEAR(s.spawner->distanceTravelled, s.carrier->distanceTravelled + 110, 1e-3f)
        << "the spawner moves to the end of the gap before the coin";
    EXPECT_EQ(s.Clones("Coin").size(), 6u);
}

TEST(Spawner, ObstacleRowsAndPickUpsComeInTheirGapsWithTheirLayout) {
    struct Case {
        const char* fault;
        float obstacleFreq;
        int levelSpecialFreq;
        std::set<int> obstacleGaps;
        std::set<int> specialGaps;
    };
    std::set<int> every, even, thirds;
    for (int g = 1; g <= 30; ++g) {
        every.insert(g);
        if (g % 2 == 0) even.insert(g);
        if (g % 3 == 0) thirds.insert(g);
    }
    const Case cases[] = {
        {.fault = "obstacleFreq 1 puts a row in every gap",
         .obstacleFreq = 1,
         .levelSpecialFreq = 0,
         .obstacleGaps = every,
         .specialGaps = {}},
        {.fault = "obstacleFreq 2 puts rows in even gaps only",
         .obstacleFreq = 2,
         .levelSpecialFreq = 0,
         .obstacleGaps = even,
         .specialGaps = {}},
        {.fault = "obstacleFreq 0 puts no rows at all",
         .obstacleFreq = 0,
         .levelSpecialFreq = 0,
         .obstacleGaps = {},
         .specialGaps = {}},
        {.fault = "specialFreq 1: gap 1, then only every tenth gap",
         .obstacleFreq = 0,
         .levelSpecialFreq = 1,
         .obstacleGaps = {},
         .specialGaps = {1, 10, 20, 30}},
        {.fault = "obstacleFreq 3: gaps 3, 6, 9 ...",
         .obstacleFreq = 3,
         .levelSpecialFreq = 0,
         .obstacleGaps = thirds,
         .specialGaps = {}},
        {.fault = "a row and a pick-up in one gap: the row comes first",
         .obstacleFreq = 2,
         .levelSpecialFreq = 2,
         .obstacleGaps = even,
         .specialGaps = {2, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        LevelData level;
        level.specialFreq = c.levelSpecialFreq;
        StillScene s(level);
        s.spawner->obstacleFreq = c.obstacleFreq;
        // The StillScene constructor set this to 0, so the level's value has to be put back. The
        // expected gaps fit a frequency that grows tenfold after the first pick-up: 1 gives gap 1
        // and then 10, 20 and 30, while 2 gives gap 2 and then 20, with 40 lying beyond the loop.
        s.spawner->specialFreq = static_cast<float>(c.levelSpecialFreq);
        const float b = s.spawner->bufferSpace;
        LogCapture log;
        std::set<int> gotObstacles, gotSpecials;
        size_t obstaclesBefore = 0, specialsBefore = 0;
        for (int gap = 1; gap <= 30; ++gap) {
            SCOPED_TRACE(gap);
            const float a0 = s.spawner->aheadOfPlayer;
            CoinBehaviour::spawnedSofar = CoinBehaviour::totalTobeSpawned;  // a group just ended
            s.SpawnOnce();
            ASSERT_EQ(log.Count(Cat("spacesCreated ", gap)), 1);

            // The row: 2 or 3 obstacles in one column (never the right one), spaced along the
            // track half a gap in, then a gap less 1 or 2 apart.
            std::vector<SceneObject*> obstacles = s.Clones("Obstacle");
            // Cutting off the objects counted earlier leaves this gap's own. It relies on new
            // roots coming last in the world's list and on nothing being removed between gaps.
            std::vector<SceneObject*> row(obstacles.begin() + obstaclesBefore, obstacles.end());
            obstaclesBefore = obstacles.size();
            float end = a0;
            if (!row.empty()) {
                gotObstacles.insert(gap);
                EXPECT_TRUE(row.size() == 2 || row.size() == 3) << row.size();
                // For a gap of 10 opened at 100, the first obstacle stands 8 or 9 past 105, so at
                // 113 or 114, and the next one 8 or 9 further on.
                float previous = a0 + 0.5f * b;
                for (SceneObject* o : row) {
                    EXPECT_TRUE(IsBasePlusOneOf(s.Ahead(*o), previous, {b - 1, b - 2}))
                        << s.Ahead(*o) - previous;
                    previous = s.Ahead(*o);
                    const Vec3 p = o->Child(0)->localPosition();
                    EXPECT_TRUE(Near(p, {-0.9f, 0.22f, 0}) || Near(p, {0, 0.22f, 0}));
                    EXPECT_TRUE(Near(p, row.front()->Child(0)->localPosition())) << "one column";
                }
                // A gap or a gap + 1 of free track follows the row.
                end = previous + b;
            }

            std::vector<SceneObject*> specials = s.Clones("Special");
            std::vector<SceneObject*> added(specials.begin() + specialsBefore, specials.end());
            specialsBefore = specials.size();
            const bool afterRow = !row.empty();
            if (!added.empty()) {
                gotSpecials.insert(gap);
                ASSERT_EQ(added.size(), 1u);
                const float at = s.Ahead(*added[0]);
                // A space of b - 2 to b + 1 comes before the pick-up. After a row the free track
                // is b or b + 1 but end counts just b, so the upper limit rises by 1.
                if (afterRow)
                    EXPECT_TRUE(IsBasePlusOneOf(at, end, {b - 2, b - 1, b, b + 1, b + 2}));
                else
                    EXPECT_TRUE(IsBasePlusOneOf(at, end, {b - 2, b - 1, b, b + 1}));
                const Vec3 p = added[0]->Child(0)->localPosition();
                EXPECT_TRUE(Near(p, {-0.9f, 0.34f, 0}) || Near(p, {0, 0.34f, 0}));
                end = at;
                // Another such space, then the gap's own bufferSpace.
                const float rest = s.spawner->aheadOfPlayer - end - b;
                EXPECT_TRUE(rest >= b - 2 - 1e-3f && rest <= b + 1 + 1e-3f) << rest;
            } else {
                const float rest = s.spawner->aheadOfPlayer - end;
                if (row.empty())
                    EXPECT_FLOAT_EQ(rest, b) << "an empty gap is exactly bufferSpace";
                else
                    EXPECT_TRUE(IsBasePlusOneOf(rest, 0, {b, b + 1})) << rest;
            }
        }
        EXPECT_EQ(gotObstacles, c.obstacleGaps);
        EXPECT_EQ(gotSpecials, c.specialGaps);
    }
}

TEST(Spawner, NoGapsWhileTheBoosterRuns) {
    StillScene s;
    s.spawner->obstacleFreq = 1;
    s.spawner->specialFreq = 1;
    GameManager::boosterOn = true;
    LogCapture log;
    for (int i = 0; i < 12; ++i) {
        // Each round offers a gap, so their absence below is due to the booster and not to the
        // counters.
        CoinBehaviour::spawnedSofar = CoinBehaviour::totalTobeSpawned;
        s.SpawnOnce();
    }
    EXPECT_EQ(log.Count("spacesCreated 1"), 0);
    EXPECT_EQ(s.spawner->SpacesCreated(), 1);
    EXPECT_FLOAT_EQ(s.spawner->aheadOfPlayer, 100);
    EXPECT_TRUE(s.Clones("Obstacle").empty());
    EXPECT_TRUE(s.Clones("Special").empty());
    EXPECT_EQ(s.Clones("Coin").size(), 12u);
    GameManager::boosterOn = false;
    CoinBehaviour::spawnedSofar = CoinBehaviour::totalTobeSpawned;
    s.SpawnOnce();
    EXPECT_EQ(log.Count("spacesCreated 1"), 1) << "gaps resume with number 1 after the booster";
}

TEST(Spawner, TheChainOfCallsStartsLateAndEndsForGoodWhenARunEnds) {
    TrackScene s;
    s.gm->gameIsOver = false;
    s.spawner->firstObstacleSpawn = 1;  // already scheduled by the scene start
    s.spawner->timeBetweenObstacleSpawns = 0.2f;
    s.Run(0.9f, 0.05f);
    EXPECT_TRUE(s.Clones("Coin").empty()) << "the first coin waits firstObstacleSpawn";
    // Now 1.1 s have passed: beyond the first delay of 1 s, but short of the second coin at about
    // 1.2 s.
    s.Run(0.2f, 0.05f);
    EXPECT_EQ(s.Clones("Coin").size(), 1u);
    s.Run(1.0f, 0.05f);
    const size_t running = s.Clones("Coin").size();
    // At 0.2 s apart, 1 s adds five coins to the first; one either way allows for calls that fall
    // on 0.05 s frames.
    EXPECT_GE(running, 5u);
    EXPECT_LE(running, 7u);

    s.gm->gameIsOver = true;
    // 0.3 s covers the call that was due within 0.2 s. It places its coin but, with the run over,
    // schedules no other.
    s.Run(0.3f, 0.05f);
    EXPECT_EQ(s.Clones("Coin").size(), running + 1) << "the call already due still places";
    EXPECT_FALSE(s.spawner->IsScheduled("Spawn"));
    s.gm->gameIsOver = false;  // e.g. the settings page closed
    s.Run(2.0f, 0.05f);
    EXPECT_EQ(s.Clones("Coin").size(), running + 1) << "the chain must not start again";
}

TEST(Spawner, ClonesStandAtTheSpawnerTurnedAQuarterAboutTheirTravelAxis) {
    StillScene s;
    s.spawner->aheadOfPlayer = 37;
    s.Tick();  // the tracking step moves the spawner
    const SceneObject& sp = s.spawner->object();
    EXPECT_TRUE(Near(sp.WorldPosition(),
                     s.track->PointAtDistance(s.carrier->distanceTravelled + 37, EndOfPath::Loop)));
    EXPECT_TRUE(Near(sp.WorldRotation(), s.track->RotationAtDistance(
                                             s.carrier->distanceTravelled + 37, EndOfPath::Loop)))
        << "the spawner itself takes no extra turn";
    s.SpawnOnce();
    SceneObject* coin = s.Clones("Coin").at(0);
    EXPECT_TRUE(Near(coin->WorldPosition(), sp.WorldPosition()));
    EXPECT_TRUE(
        Near(coin->WorldRotation(), sp.WorldRotation() * Quat::AngleAxis(90, Vec3::Forward())));
    // The quarter turn stands on the right of the product, so it goes about the spawner's own
    // forward axis. As the coin ends upright, the spawner's own up axis must lie nearly level.
    EXPECT_GT(Dot(coin->WorldRotation().Up(), Vec3::Up()), 0.95f);
}

TEST(Spawner, TheFKeyCompletesTheLevelWhateverTheRunsState) {
    TrackScene s;
    SceneObject& effect = s.world.Create("endEffect");
    effect.SetActive(false);
    s.gm->endEffect = &effect;
    s.gm->gameIsOver = true;
    // Without the key the effect stays off, so its switching on below is due to the key press. The
    // effect is the sign used here for a completed level.
    s.Run(0.2f);
    EXPECT_FALSE(effect.ActiveSelf());
    s.world.GetInput().FeedKeyDown("F");
    s.Tick();
    EXPECT_TRUE(effect.ActiveSelf());
}

TEST(Spawner, BoosterCleanUpsRepaintAndRemoveWhatIsOnTheTrack) {
    StillScene s;
    for (int i = 0; i < 7; ++i) {
        CoinBehaviour::spawnedSofar = CoinBehaviour::totalTobeSpawned;
        s.StartCoin();
    }
    std::vector<CoinBehaviour*> coins = s.world.FindAll<CoinBehaviour>();
    ASSERT_EQ(coins.size(), 7u);
    // Body and skin must both end with slot 2's material, and the skin with slot 2's mesh.
    // Comparing pointers shows that the shared assets themselves are used.
    s.spawner->ChangeAllCoinsMaterial();
    for (CoinBehaviour* c : coins) {
        EXPECT_EQ(c->_coin->Get<MeshRenderer>()->material(), s.coinMats[2]);
        EXPECT_EQ(c->coinSkin->Get<MeshRenderer>()->material(), s.coinMats[2]);
        EXPECT_EQ(c->coinSkin->Get<MeshFilter>()->SharedMesh(), s.coinMeshes[2]);
    }

    // One obstacle is a root and the other hangs below an untagged holder, so the search has to
    // reach into the tree and remove the tagged object itself, not its root.
    const ObjRef obstacle = &s.world.Clone(*s.obstacleTemplate);
    const ObjRef holder = &s.world.Create("holder");
    const ObjRef nested = &s.world.Create("nested", holder.get());
    nested->tag = "Obstacle";
    s.spawner->DestroyAllObstacles();
    s.Tick();
    EXPECT_EQ(obstacle.get(), nullptr);
    EXPECT_EQ(nested.get(), nullptr);
    EXPECT_NE(holder.get(), nullptr) << "untagged objects stay";
    EXPECT_EQ(s.world.FindAll<CoinBehaviour>().size(), 7u);

    s.spawner->DestroyAllCoins();
    // The removals have taken effect after this tick, so the pointers in coins must not be used
    // from here on.
    s.Tick();
    EXPECT_TRUE(s.world.FindAll<CoinBehaviour>().empty());
    EXPECT_TRUE(s.Clones("Coin").empty());
}

}  // namespace
}  // namespace fc::test

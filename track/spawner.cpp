/*
 * Lays out the track ahead of the carrier through a timed chain: Spawn places one coin and
 * schedules itself again until the run is over. When a coin group is complete it first opens a
 * gap, which may also receive obstacle rows and a pick-up. All placement goes through
 * aheadOfPlayer, the lead over the carrier, which grows with each gap. PlaceAtDistance turns that
 * lead into a position on the track and CloneAtSpawner copies it, so the lead must be applied
 * before anything is cloned. Enemies also read distanceTravelled as their starting point.
 */
#include "track/spawner.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"
#include "track/coin_behaviour.h"
#include "track/follow_path.h"

namespace fc {

namespace {

// The booster's colour slot, which every coin on the track takes when the booster starts.
constexpr int kBoosterSlot = 2;

// A gap number is due for a period when it is a whole multiple of it. A period of 0 never is
// (the remainder is NaN), so such a level gets none.
bool IsDue(int gapNumber, float period) {
    // With a period of 3, gap 6 leaves 0 and is due, while gap 7 leaves 1 and is not.
    return std::fmod(static_cast<float>(gapNumber), period) == 0.0f;
}

}  // namespace

const MethodTable& Spawner::Methods() const {
    static const MethodTable table = MethodTable::For<Spawner>().Add("Spawn", &Spawner::Spawn);
    return table;
}

void Spawner::OnSceneStart() {
    path = FindTrack(world());
    if (!path) log::Error("Spawner: no track tagged Path");
    // The chain starts even without a track; clones then appear wherever the spawner object
    // stands.
    Schedule("Spawn", firstObstacleSpawn);
}

void Spawner::OnFrame() {
    PlaceAtDistance();
    // Developer shortcut: finish the level at once.
    if (world().GetInput().KeyWentDown("F")) {
        if (GameManager* gm = RunController(world())) gm->ShowLevelComplete();
    }
}

void Spawner::PlaceAtDistance() {
    FollowPath* carrier = world().FindFirst<FollowPath>();
    if (!carrier) return;
    // A carrier at 40 with a lead of 100 puts the spawner at 140. Without a carrier the last
    // distance and position are kept.
    distanceTravelled = carrier->distanceTravelled + aheadOfPlayer;
    if (TrackPathObject* track = path.get()) {
        object().SetWorldPosition(track->PointAtDistance(distanceTravelled, endOfPathInstruction));
        object().SetWorldRotation(
            track->RotationAtDistance(distanceTravelled, endOfPathInstruction));
    }
}

SceneObject& Spawner::CloneAtSpawner(const SceneObject& original) {
    SceneObject& copy = world().Clone(original, object().WorldPosition(), Quat::Identity());
    copy.SetWorldPosition(object().WorldPosition());
    copy.SetWorldRotation(object().WorldRotation());
    // The same quarter turn that PlaceOnTrack gives the followers, so clones stand level with
    // them. It comes after the world rotation, which would otherwise overwrite it.
    copy.RotateLocal(Vec3::Forward(), 90);
    return copy;
}

void Spawner::Spawn() {
    // A finished coin group is followed by a gap, except while the booster runs.
    if (CoinBehaviour::spawnedSofar >= CoinBehaviour::totalTobeSpawned && !GameManager::boosterOn) {
        log::Info(Cat("spacesCreated ", spacesCreated));
        // Both checks must see the same gap number, so it is raised only after them. When both are
        // due, the obstacle rows come first and the pick-up lies beyond them.
        ObstacleSpawnerCheck();
        SpecialObjSpawnerCheck();
        aheadOfPlayer += bufferSpace;
        // Moves the spawner past the gap now, because the coin cloned below would otherwise land
        // at the old spot.
        PlaceAtDistance();
        ++spacesCreated;
    }

    const int pick = RandInt(0, static_cast<int>(coins.size()));
    if (pick < static_cast<int>(coins.size()) && coins[pick])
        CloneAtSpawner(*coins[pick]);
    else
        log::Error("Spawner: no coin template to clone");

    GameManager* gm = _gManager.get();
    if (!gm) {
        log::Error("Spawner: no run controller; the coins stop");
        return;
    }
    // Every link schedules the next one, so a finished run ends the chain and Resume is needed to
    // start it again. A missing coin template does not break it.
    if (!gm->gameIsOver) Schedule("Spawn", timeBetweenObstacleSpawns);
}

void Spawner::Resume() {
    // The check prevents a second chain, which would place coins at twice the rate.
    if (!IsScheduled("Spawn")) Schedule("Spawn", timeBetweenObstacleSpawns);
}

void Spawner::ObstacleSpawnerCheck() {
    if (!IsDue(spacesCreated, obstacleFreq)) return;
    // Two or three rows, as the upper bound is exclusive. Column and type are drawn once, before
    // the loop, so all rows of a set share them.
    const int count = RandInt(2, 4);
    const int column = RandInt(0, 2);
    const int type = RandInt(0, static_cast<int>(obstacles.size()));
    aheadOfPlayer += bufferSpace * 0.5f;
    for (int i = 0; i < count; ++i) {
        aheadOfPlayer += bufferSpace + static_cast<float>(RandInt(-1, -3));
        PlaceAtDistance();
        SpawnNewObstacle(column, type);
    }
    // Leaves room behind the last row; with a bufferSpace of 10 this adds 10 or 11. Spawn adds its
    // own gap on top.
    aheadOfPlayer += bufferSpace + static_cast<float>(RandInt(0, 2));
}

void Spawner::SpecialObjSpawnerCheck() {
    if (!IsDue(spacesCreated, specialFreq)) return;
    aheadOfPlayer += bufferSpace + static_cast<float>(RandInt(-2, 2));
    PlaceAtDistance();
    // Room after the pick-up; the spawner moves there with the next gap or obstacle.
    aheadOfPlayer += bufferSpace + static_cast<float>(RandInt(-2, 2));
    SpawnSpecial();
    // After the first pick-up of a level they come ten times less often.
    GameManager* gm = _gManager.get();
    // The period is taken from the level record rather than from the current value, so it does not
    // grow with each pick-up: a record of 3 gives 30 every time, not 30 and then 300.
    if (gm && GameManager::level >= 0 && GameManager::level < static_cast<int>(gm->levels.size()))
        specialFreq = static_cast<float>(gm->levels[GameManager::level].specialFreq * 10);
    else
        log::Error(Cat("Spawner: no level record ", GameManager::level, " for the pick-up period"));
}

void Spawner::SpawnNewObstacle(int _index, int obstacleType) {
    if (obstacleType < 0 || obstacleType >= static_cast<int>(obstacles.size()) ||
        !obstacles[obstacleType]) {
        log::Error(Cat("Spawner: no obstacle template ", obstacleType));
        return;
    }
    SceneObject& copy = CloneAtSpawner(*obstacles[obstacleType]);
    SceneObject* holder = copy.Child(0);
    if (!holder) {
        log::Error(Cat("Spawner: obstacle ", copy.name, " has no child to put in its column"));
        return;
    }
    // The clone's root keeps its pose on the track and only the child moves sideways into the
    // column. _index is used unchecked and must be a valid position in xvals; the caller passes 0
    // or 1.
    holder->SetLocalPosition({CoinBehaviour::xvals[_index], CoinBehaviour::yOffset - 0.12f, 0});
}

void Spawner::SpawnSpecial() {
    if (!special) {
        log::Error("Spawner: no pick-up template");
        return;
    }
    SceneObject& copy = CloneAtSpawner(*special);
    const int column = RandInt(0, 2);
    SceneObject* holder = copy.Child(0);
    if (!holder) {
        log::Error(Cat("Spawner: pick-up ", copy.name, " has no child to put in its column"));
        return;
    }
    holder->SetLocalPosition({CoinBehaviour::xvals[column], CoinBehaviour::yOffset, 0});
}

void Spawner::ChangeAllCoinsMaterial() {
    // Reaches only the coins that exist at this moment.
    for (CoinBehaviour* coin : world().FindAll<CoinBehaviour>()) coin->SetMat(kBoosterSlot);
}

void Spawner::DestroyAllObstacles() {
    // Removes the tagged objects themselves, without climbing to their parents as ObjectDestroyer
    // does. The lead and the gap count stay as they are, so spawning continues from the same
    // distance.
    for (SceneObject* obstacle : world().FindAllWithTag("Obstacle")) world().Destroy(*obstacle);
}

void Spawner::DestroyAllCoins() {
    for (CoinBehaviour* coin : world().FindAll<CoinBehaviour>()) world().Destroy(coin->object());
}

}  // namespace fc

#include "track/follow_path.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"
#include "track/spawner.h"

namespace fc {

namespace {

// Puts `obj` on the track at distance `d`, standing level (the followers' extra quarter turn
// about their travel axis), and returns the point it now stands on.
Vec3 PlaceOnTrack(SceneObject& obj, const TrackPathObject& track, float d, EndOfPath rule) {
    Vec3 p = track.PointAtDistance(d, rule);
    obj.SetWorldPosition(p);
    obj.SetWorldRotation(track.RotationAtDistance(d, rule));
    obj.RotateLocal(Vec3::Forward(), 90);
    return p;
}

}  // namespace

TrackPathObject* FindTrack(World& world) {
    SceneObject* holder = world.FindWithTag("Path");
    return holder ? holder->Get<TrackPathObject>() : nullptr;
}

// --- The carrier ------------------------------------------------------------------------------

void FollowPath::OnCreated() {
    _gManager = RunController(world());
    path = FindTrack(world());
    if (!path) log::Error(Cat("FollowPath on ", object().name, ": no track tagged Path"));
    distanceTravelled = RandFloat(0.0f, path ? path->Length() : 0.0f);
    Move();
}

void FollowPath::OnFrame() {
    // No run controller means no run in progress: the carrier waits.
    GameManager* gm = _gManager.get();
    if (gm && !gm->gameIsOver && !GameManager::gamePaused) Move();
}

void FollowPath::Move() {
    distanceTravelled += movementSpeed * speedMultiple * world().Time().deltaTime;
    if (TrackPathObject* track = path.get())
        newPos = PlaceOnTrack(object(), *track, distanceTravelled, endOfPathInstruction);
}

// --- An enemy ---------------------------------------------------------------------------------

void EnemyFollowPath::OnCreated() {
    path = FindTrack(world());
    if (!path) log::Error(Cat("EnemyFollowPath on ", object().name, ": no track tagged Path"));
    if (Spawner* spawner = world().FindFirst<Spawner>())
        distanceTravelled = spawner->distanceTravelled;
    Move();
}

void EnemyFollowPath::OnFrame() {
    Move();
}

void EnemyFollowPath::Move() {
    distanceTravelled += movementSpeed * world().Time().deltaTime;
    if (TrackPathObject* track = path.get())
        newPos = PlaceOnTrack(object(), *track, distanceTravelled, endOfPathInstruction);
}

}  // namespace fc

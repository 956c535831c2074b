// Path followers: the carrier and the enemies ride the track by travelled distance.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/path/path_object.h"

namespace fc {

class GameManager;

// The player's carrier. Moves only while a run is in progress and the help does not hold it.
class FollowPath final : public Component {
    FC_COMPONENT(FollowPath)
public:
    EndOfPath endOfPathInstruction = EndOfPath::Loop;
    float movementSpeed = 5;  // track units per second, times speedMultiple
    float speedMultiple = 1.25f;
    float distanceTravelled = 0;

    void OnCreated() override;
    void OnFrame() override;
    void Move();

private:
    Ref<TrackPathObject> path;
    Vec3 newPos;
    Ref<GameManager> _gManager;
};

// An enemy placed by the spawner: starts at the spawner's distance and never stops.
class EnemyFollowPath final : public Component {
    FC_COMPONENT(EnemyFollowPath)
public:
    EndOfPath endOfPathInstruction = EndOfPath::Loop;
    float movementSpeed = 5;
    float distanceTravelled = 0;

    void OnCreated() override;
    void OnFrame() override;
    void Move();

private:
    Ref<TrackPathObject> path;
    Vec3 newPos;
};

// The track object of the scene (tagged "Path"), or nullptr.
TrackPathObject* FindTrack(World& world);

}  // namespace fc

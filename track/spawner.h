// Places coins, gaps, obstacle rows and booster pick-ups ahead of the carrier.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/path/path_object.h"

namespace fc {

class GameManager;

class Spawner final : public Component {
    FC_COMPONENT(Spawner)
public:
    std::vector<ObjRef> coins;               // coin templates
    std::vector<ObjRef> obstacles;           // obstacle templates
    ObjRef special;                          // the booster pick-up template
    float timeBetweenObstacleSpawns = 0.2f;  // seconds between two coins
    EndOfPath endOfPathInstruction = EndOfPath::Loop;
    float firstObstacleSpawn = 1;
    float aheadOfPlayer = 100;
    float bufferSpace = 10;
    float obstacleFreq = 0;
    float specialFreq = 0;
    float distanceTravelled = 0;
    Ref<GameManager> _gManager;

    void OnSceneStart() override;
    void OnFrame() override;
    void Spawn();
    // Starts the chain of coins again when it ended while the run stood (a page held it).
    void Resume();
    void ChangeAllCoinsMaterial();
    void DestroyAllObstacles();
    void DestroyAllCoins();

    const MethodTable& Methods() const override;
    int SpacesCreated() const { return spacesCreated; }

private:
    Ref<TrackPathObject> path;
    int spacesCreated = 1;
    void PlaceAtDistance();
    SceneObject& CloneAtSpawner(const SceneObject& original);
    void ObstacleSpawnerCheck();
    void SpecialObjSpawnerCheck();
    void SpawnNewObstacle(int _index, int obstacleType);
    void SpawnSpecial();
};

}  // namespace fc

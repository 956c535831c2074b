// A small game scene for the track components: a closed track tagged "Path", the run controller
// with three colour slots and one level, the carrier, the spawner, and the templates the
// spawner clones (a coin with body and skin, an obstacle, a pick-up).
//
// Process-wide state is put back to its launch values before and after each scene, and the
// random generator is seeded, so every test sees the same draws.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/path/path_object.h"
#include "platform/render/renderers.h"
#include "run/game_manager.h"
#include "tests/game/test_services.h"
#include "track/coin_behaviour.h"
#include "track/follow_path.h"
#include "track/obstacles.h"
#include "track/spawner.h"

namespace fc::test {

inline constexpr float kStep = 1.0f / 60.0f;

inline bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    return Length(a - b) < eps;
}
inline bool Near(Quat a, Quat b, float degrees = 0.05f) {
    return AngleBetween(a, b) < degrees;
}

inline MeshPtr MakeMesh(const std::string& name) {
    return std::make_shared<Mesh>(name);
}

class TrackScene {
public:
    explicit TrackScene(LevelData level = {}, uint64_t seed = 7) {
        world.SetServices(services);
        FreshLaunch();
        GameManager::gamePaused = false;
        GameManager::boosterOn = false;
        GameManager::level = 0;
        SeedRandom(seed);
        for (const char* name : {"coinGreen", "coinRed", "coinYellow"})
            coinMats.push_back(std::make_shared<Material>(name));
        for (const char* name : {"fishGreen", "fishRed", "fishYellow"})
            coinMeshes.push_back(MakeMesh(name));
        world.RegisterScene(1, "Game", [this, level](World& w) { Build(w, level); });
        world.LoadSceneNow(1);
        // No first-play help: it would hold the game a few seconds into the first level.
        gm->CancelScheduled("RepeatCheckForSlider");
        // Scene start and the first frame; the run is then on, as after the start-up.
        world.Tick(kStep);
    }
    ~TrackScene() {
        FreshLaunch();
        // The run controller's flags the tests set, whoever owns their reset.
        GameManager::gamePaused = false;
        GameManager::boosterOn = false;
        GameManager::level = 0;
    }
    TrackScene(const TrackScene&) = delete;
    TrackScene& operator=(const TrackScene&) = delete;

    // One frame, or frames of `step` until `seconds` of game time have passed.
    void Tick(float seconds = kStep) { world.Tick(seconds); }
    void Run(float seconds, float step = kStep) {
        for (float t = 0; t < seconds - 1e-6f; t += step) world.Tick(step);
    }

    // A coin cloned from the template and started, as the spawner's coins are.
    CoinBehaviour& StartCoin() {
        SceneObject& copy = world.Clone(*coinTemplate);
        world.Tick(kStep);
        return *copy.Get<CoinBehaviour>();
    }

    // Stops the spawner's chain of calls, so only the test makes coins.
    void HoldSpawner() { spawner->CancelScheduled("Spawn"); }

    // The spawner's step on its own: the chain is held, and the coin it placed has started.
    void SpawnOnce() {
        spawner->Spawn();
        HoldSpawner();
        world.Tick(kStep);
    }

    // Roots cloned from a template named `name` that are still in the scene.
    std::vector<SceneObject*> Clones(const std::string& name) const {
        std::vector<SceneObject*> out;
        for (SceneObject* r : world.Roots())
            if (r->name == name && !r->IsTemplate() && !r->IsPendingRemoval()) out.push_back(r);
        return out;
    }

    TestServices services;
    World world;
    std::vector<MaterialPtr> coinMats;
    std::vector<MeshPtr> coinMeshes;
    TrackPathObject* track = nullptr;
    GameManager* gm = nullptr;
    FollowPath* carrier = nullptr;
    Spawner* spawner = nullptr;
    SceneObject* coinTemplate = nullptr;
    SceneObject* obstacleTemplate = nullptr;
    SceneObject* specialTemplate = nullptr;

    static constexpr float kRadius = 200.0f;

private:
    void Build(World& w, const LevelData& level) {
        SceneObject& pathObj = w.Create("Path");
        pathObj.tag = "Path";
        track = &pathObj.Add<TrackPathObject>();
        std::vector<Vec3> ring;
        for (int i = 0; i < 16; ++i) {
            float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 16.0f;
            ring.push_back({kRadius * std::cos(a), 0, kRadius * std::sin(a)});
        }
        track->path = std::make_shared<TrackPath>(ring, true);

        // Templates: a coin (body with the skin inside), an obstacle that remembers where on the
        // track it was placed (a follower that does not move), and a pick-up alike.
        coinTemplate = &w.CreateTemplate("Coin");
        coinTemplate->tag = "Coin";
        SceneObject& body = w.Create("body", coinTemplate);
        body.Add<MeshRenderer>();
        SceneObject& skin = w.Create("skin", &body);
        skin.Add<MeshRenderer>();
        skin.Add<MeshFilter>();
        auto& coin = coinTemplate->Add<CoinBehaviour>();
        coin._coin = &body;
        coin.coinSkin = &skin;

        obstacleTemplate = &w.CreateTemplate("Obstacle");
        obstacleTemplate->tag = "Obstacle";
        obstacleTemplate->Add<EnemyFollowPath>().movementSpeed = 0;
        w.Create("shape", obstacleTemplate);

        specialTemplate = &w.CreateTemplate("Special");
        specialTemplate->tag = "Special";
        specialTemplate->Add<EnemyFollowPath>().movementSpeed = 0;
        w.Create("pickup", specialTemplate);

        SceneObject& carrierObj = w.Create("Carrier");
        carrier = &carrierObj.Add<FollowPath>();

        SceneObject& spawnerObj = w.Create("Spawner");
        spawner = &spawnerObj.Add<Spawner>();
        spawner->coins = {ObjRef(coinTemplate)};
        spawner->obstacles = {ObjRef(obstacleTemplate)};
        spawner->special = specialTemplate;

        SceneObject& gmObj = w.Create("GameManager");
        gm = &gmObj.Add<GameManager>();
        gm->coinMats = coinMats;
        gm->boxMats = {std::make_shared<Material>("b0"), std::make_shared<Material>("b1"),
                       std::make_shared<Material>("b2")};
        gm->boxBoltMats = {std::make_shared<Material>("c0"), std::make_shared<Material>("c1"),
                           std::make_shared<Material>("c2")};
        gm->coinMeshes = coinMeshes;
        gm->roadMat = std::make_shared<Material>("road");
        gm->enviObjsMat = std::make_shared<Material>("envi");
        gm->colorsUsed = gm->colorsSecondry = gm->boxSecondary =
            gm->boxBoltColors = {Color{0, 1, 0, 1}, Color{1, 0, 0, 1}, Color{1, 1, 0, 1}};
        gm->levels = {level};
        gm->_follower = carrier;
        gm->_spawner = spawner;
        spawner->_gManager = gm;
    }
};

}  // namespace fc::test

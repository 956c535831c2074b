// A small game scene for the track components: a closed track tagged "Path", the run controller
// with three colour slots and one level, the carrier, the spawner, and the templates the
// spawner clones (a coin with body and skin, an obstacle, a pick-up).
//
// Process-wide state is put back to its launch values before and after each scene, and the
// random generator is seeded, so every test sees the same draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/path/path_object.h"
#include "platform/render/renderers.h"
#include "run/game_manager.h"
#include "tests/game/scene_kit.h"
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
        FreshStart(world, services, seed);
        coinMats = Materials({"coinGreen", "coinRed", "coinYellow"});
        coinMeshes = FishMeshes();
        world.RegisterScene(1, "Game", [this, level](World& w) { Build(w, level); });
        world.LoadSceneNow(1);
        // No first-play help: it would hold the game a few seconds into the first level.
        gm->CancelScheduled("RepeatCheckForSlider");
        // Scene start and the first frame; the run is then on, as after the start-up.
        world.Tick(kStep);
    }
    ~TrackScene() { FreshLaunch(); }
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
        track = &CircleTrack(w, kRadius, 16);

        // Templates: a coin (body with the skin inside), an obstacle that remembers where on the
        // track it was placed (a follower that does not move), and a pick-up alike.
        coinTemplate = &CoinTemplate(w);
        obstacleTemplate = &PieceTemplate(
            w, {.name = "Obstacle", .child = "shape", .tag = "Obstacle", .standing = true});
        specialTemplate = &PieceTemplate(
            w, {.name = "Special", .child = "pickup", .tag = "Special", .standing = true});

        carrier = &Carrier(w);
        spawner = &SpawnerOf(w, *coinTemplate, obstacleTemplate, specialTemplate);

        SceneObject& gmObj = w.Create("GameManager");
        gm = &gmObj.Add<GameManager>();
        Dress(*gm, {.coinMats = coinMats,
                    .boxMats = Materials({"b0", "b1", "b2"}),
                    .boltMats = Materials({"c0", "c1", "c2"}),
                    .coinMeshes = coinMeshes});
        SameColourTables(*gm, {Color{0, 1, 0, 1}, Color{1, 0, 0, 1}, Color{1, 1, 0, 1}});
        gm->levels = {level};
        gm->_follower = carrier;
        gm->_spawner = spawner;
        spawner->_gManager = gm;
    }
};

}  // namespace fc::test

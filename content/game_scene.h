// The game scene (build index 1), authored in code: the track, the carrier with its three
// boxes, the spawner and its templates, the clean-up volumes, the HUD and the pages, the sound
// manager and the run controller.
#pragma once

namespace fc {
class World;
class SceneObject;
class GameManager;
}  // namespace fc

namespace fc::content {

inline constexpr int kStartSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

// Tuning the scene gives its components.
inline constexpr float kSpawnPeriod = 0.3f;  // seconds between two coins
inline constexpr float kFirstSpawn = 1.0f;
inline constexpr float kSpawnAhead = 100.0f;
inline constexpr float kBoxSpacing = 1.3f;       // between neighbouring boxes in the group
inline constexpr float kBoxGroupForward = 1.8f;  // the boxes ride ahead of the carrier
inline constexpr float kBoxGroupRestY = -0.5f;

// Builds the game scene into `world` (assets must be loaded).
void BuildGameScene(World& world);

struct PageSet;
// The canvas with the HUD and every page; wires the page registry and the run controller.
void BuildGameUi(World& world, GameManager& gm);

}  // namespace fc::content

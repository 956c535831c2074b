// Everything the game scene is built from that does not change between loads: the checked
// level table, the track, the meshes and the shared materials. Made once per process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/path/track_path.h"
#include "platform/render/material.h"
#include "run/level_data.h"

namespace fc::content {

struct GameAssets {
    std::vector<LevelData> levels;
    std::shared_ptr<const TrackPath> track;

    // Colour tables (parallel): 0 green, 1 red, 2 yellow, 3 teal, 4 crimson, 5 gold.
    std::vector<Color> colorsUsed, colorsSecondry, boxSecondary, boxBoltColors;

    // Per colour slot (0 green, 1 red, 2 yellow). Slot materials are repainted per level.
    std::vector<MaterialPtr> coinMats, boxMats, boxBoltMats;
    std::vector<MeshPtr> coinMeshes;

    MaterialPtr roadMat, enviObjsMat, carrierMat, obstacleMat, boosterMat, enemyMat, glassMat;
    MeshPtr roadMesh, boxMesh, boxBand, bolt, carrierBody, carrierGlass, wheel, cube, prism, ball,
        gem, star, enemyA, enemyB, tree, rock, coinHalo;
};

// The level table file that replaces the built-in one: $FISHCATCH_LEVELS when set; "" when the
// game plays the table built into it (content/levels.csv as it was when the game was built).
std::string LevelTablePath();

// Loads and checks everything once. On a broken level table, returns false with every error
// in `errors` (the game must not start then).
bool LoadAssets(std::vector<std::string>& errors);
const GameAssets& Assets();  // after a successful LoadAssets

}  // namespace fc::content

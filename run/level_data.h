// One level of the level table, as a designer edits it.
#pragma once

#include <vector>

#include "platform/math/vec.h"

namespace fc {

struct LevelData {
    int reds = 0;                // red coins to catch
    int greens = 0;              // green coins to catch
    int yellows = 0;             // yellow coins to catch
    int obstacleFreq = 0;        // an obstacle row in every gap whose number is a multiple; 0 none
    int specialFreq = 0;         // first booster pick-up in the first multiple gap; 0 none
    int columnProbability = 50;  // percent chance a new coin group draws its column
    float bufferSpace = 10;      // track left free between coin groups
    float moveSpeed = 20;        // the carrier's base speed
    Color fogColor = Color::White();
    Color enivObjects = Color::White();      // the environment objects' colour
    std::vector<int> colorIndexes{0, 1, 2};  // per colour slot, the index into the colour tables
    bool zigzagLevel = false;                // coin groups may be laid in a zigzag
};

}  // namespace fc

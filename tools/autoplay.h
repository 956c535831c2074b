// The autoplay bot: reads what stands ahead on the track and drives the same primary pointer a
// player uses (it never moves the boxes itself) so that each fish meets the box of its colour.
// It also answers the pages a level ends on: next after a completion, retry after a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace fc::content {
class Game;
}

namespace fc::tools {

class AutoplayBot {
public:
    // Call once per frame, before the world's Tick: feeds this frame's pointer events.
    void Drive(World& world);
    // Forget the drag in progress (a new scene was loaded).
    void Reset();

private:
    bool pressed_ = false;
    bool wantRelease_ = false;
    float anchorPointerX_ = 540;
    float anchorGroupX_ = 0;
    float lastPointerX_ = 540;
    int cooldown_ = 0;  // frames before the next page click

    // What one frame's decision reads, kept between frames so that a frame allocates nothing.
    struct Item {
        float z;  // ahead of the boxes, in the carrier's frame
        float x;  // across the track, in the box group's parent frame
        const std::string* colour;
    };
    struct BoxSlot {
        float offset;  // where the box sits across the group
        const std::string* colour;
    };
    std::vector<Item> items_;
    std::vector<BoxSlot> slots_;
};

struct LevelResult {
    int index = 0;
    bool completed = false;
    double simulatedSeconds = 0;
    int reds = 0, yellows = 0, greens = 0;
};

struct AutoplayReport {
    std::vector<LevelResult> levels;  // every attempt, in order
    int completed = 0;                // levels completed
    bool gaveUp = false;              // a level failed all of its tries
    bool endOfTable = false;          // the last level of the table was completed
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    double Ratio() const { return wallSeconds > 0 ? simulatedSeconds / wallSeconds : 0; }
};

// Plays from the game's current state until `levels` levels are complete. Each attempt ends at
// the level-complete page (then next), the level-fail page (then retry) or after
// `maxSecondsPerAttempt` of simulated time (then retry). A level that fails `triesPerLevel`
// times in a row ends the run (gaveUp). `onLevel` hears each attempt as it ends.
AutoplayReport PlayLevels(content::Game& game, int levels, int triesPerLevel,
                          const std::function<void(const LevelResult&)>& onLevel = {},
                          double maxSecondsPerAttempt = 240.0);

std::string FormatLevelLine(const LevelResult& r);

}  // namespace fc::tools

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
};

struct LevelResult {
    int index = 0;
    bool completed = false;
    double simulatedSeconds = 0;
    int reds = 0, yellows = 0, greens = 0;
};

struct AutoplayReport {
    std::vector<LevelResult> levels;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    double Ratio() const { return wallSeconds > 0 ? simulatedSeconds / wallSeconds : 0; }
};

// Plays `levels` level attempts' worth of progress from the game's current state: each attempt
// ends at the level-complete or level-fail page (then the bot moves on), or after
// `maxSecondsPerAttempt` of simulated time. Stops after `levels` completions or after
// `maxAttempts` attempts. `onLevel` hears each attempt as it ends.
AutoplayReport PlayLevels(content::Game& game, int levels, int maxAttempts,
                          const std::function<void(const LevelResult&)>& onLevel = {},
                          double maxSecondsPerAttempt = 240.0);

std::string FormatLevelLine(const LevelResult& r);

}  // namespace fc::tools

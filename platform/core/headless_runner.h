// Steps a world at a fixed frame time, as fast as the machine goes, with no window.
// Tests, benchmarks, scripted scenarios and the autoplay bot drive the game through it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/world.h"

namespace fc {

struct RunReport {
    uint64_t frames = 0;
    double simulatedSeconds = 0;  // unscaled frame time stepped
    double wallSeconds = 0;
    bool conditionMet = false;
    // Simulated seconds per wall-clock second.
    double Ratio() const { return wallSeconds > 0 ? simulatedSeconds / wallSeconds : 0; }
};

class HeadlessRunner {
public:
    explicit HeadlessRunner(World& world, float frameSeconds = 1.0f / 60.0f)
        : world_(world), frameSeconds_(frameSeconds) {}

    RunReport RunFrames(uint64_t frames);
    RunReport RunSeconds(double seconds);
    // Steps until `done` holds (checked after every frame) or `maxFrames` have run.
    RunReport RunUntil(const std::function<bool()>& done, uint64_t maxFrames);

    float FrameSeconds() const { return frameSeconds_; }

private:
    World& world_;
    float frameSeconds_;
};

}  // namespace fc

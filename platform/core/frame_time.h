// Time as the game sees it in one frame.
#pragma once

#include <cstdint>

namespace fc {

struct FrameTime {
    float timeScale = 1.0f;          // global; 0 holds game time, waits and physics
    float deltaTime = 0.0f;          // this frame's game-time step: unscaled step * timeScale
    float unscaledDeltaTime = 0.0f;  // this frame's wall step as fed to Tick
    double time = 0.0;               // game time since the world started
    double unscaledTime = 0.0;       // unscaled time since the world started
    float fixedDeltaTime = 0.02f;    // the physics step, in game time
    uint64_t frameCount = 0;         // frames completed
};

}  // namespace fc

// A runtime service that takes part in the frame (tweens, UI routing, audio, rendering).
// World::Get<T>() makes one per world on first use; systems run in the order they were made.
#pragma once

namespace fc {

class World;

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // Stage 4, after scene-start callbacks and before per-frame callbacks: the pointer routing
    // of the UI.
    virtual void BeforeFrameCallbacks() {}
    // Stage 6: tweens, audio.
    virtual void Advance() {}
    // Stage 7, skipped headless unless a renderer is installed.
    virtual void Render() {}
};

}  // namespace fc

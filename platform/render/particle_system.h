// Small CPU particles for the scene's ParticleEffects: each play throws out a burst of bright
// bits from where its effect stands; they fly up and out, fall under gravity, shrink and fade
// over the effect's duration. Once thrown, particles live in world space on their own, so a
// burst goes on when its emitter is removed (a caught gem) or moves on (an enemy).
//
// Time is the world's game time: the bits stand still while the game is paused. The spread
// comes from a generator of its own, never from the game's random draws, so drawing a run
// cannot change how it plays.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/ids.h"
#include "platform/render/camera_view.h"

namespace fc {

class World;

struct ColorVertex {
    Vec3 position;
    Color color;
    Vec2 corner;  // -1 … 1 across the quad: the shader rounds the bit off with it
};

class ParticleSystem {
public:
    static constexpr int kMaxParticles = 4000;

    // Emits for every play started since the last update, then moves every particle on.
    void Update(const World& world, float dt);
    // Camera-facing quads (two triangles each, drawn as soft round bits), appended to `out`.
    void AppendQuads(const CameraView& view, std::vector<ColorVertex>& out) const;
    int LiveCount() const { return static_cast<int>(particles_.size()); }
    void Clear();

private:
    struct Particle {
        Vec3 position, velocity;
        Color color;
        float age = 0, life = 1, size = 0.1f;
    };
    float Random01();
    void Emit(Vec3 at, Color color, int count, float life);

    std::vector<Particle> particles_;
    // Plays seen so far, per effect (by object and component slot).
    // Sorted by key; this update's list is kept between updates, so neither allocates.
    std::vector<std::pair<uint64_t, int>> playsSeen_;
    std::vector<std::pair<uint64_t, int>> seenScratch_;
    uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace fc

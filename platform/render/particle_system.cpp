/*
 * Throws out and moves the particles of the scene's effects, then turns them into camera-facing
 * quads. Update compares each effect's play count with the one noted at the last update, emits a
 * burst where it has grown, and then ages and moves all the particles. AppendQuads only reads the
 * result, so it can be called for a view without changing the simulation.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/world.h"
#include "platform/render/renderers.h"

namespace fc {
namespace {

constexpr float kGravity = -7.0f;
constexpr float kDrag = 0.6f;  // share of speed lost per second

uint64_t KeyOf(const ParticleEffect& fx) {
    const ObjectId id = fx.objectId();
    return (static_cast<uint64_t>(id.index) << 32 | id.generation) * 31u +
           static_cast<uint64_t>(fx.slot());
}

}  // namespace

float ParticleSystem::Random01() {
    // xorshift64*: quick, and the same every run.
    seed_ ^= seed_ >> 12;
    seed_ ^= seed_ << 25;
    seed_ ^= seed_ >> 27;
    // The shift keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up
    // to but not including 1.
    return static_cast<float>((seed_ * 2685821657736338717ull) >> 40) / 16777216.0f;
}

// Forgetting the counts too means that an effect still playing bursts again at the next update.
void ParticleSystem::Clear() {
    particles_.clear();
    playsSeen_.clear();
}

void ParticleSystem::Emit(Vec3 at, Color color, int count, float life) {
    // Bursts are cut short at the limit; live particles are not replaced.
    count = std::min(count, kMaxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * Random01();
        const float up = 0.35f + 0.65f * Random01();
        const float speed = 1.6f + 2.4f * Random01();
        // Completes a unit vector from its upward part: up = 0.6 leaves 0.8 sideways, so speed
        // alone sets the length.
        const float side = std::sqrt(std::max(0.0f, 1 - up * up));
        Particle p;
        p.position = at;
        p.velocity = Vec3{side * std::cos(a), up, side * std::sin(a)} * speed;
        const float shade = 0.8f + 0.4f * Random01();
        p.color = {std::min(1.0f, color.r * shade), std::min(1.0f, color.g * shade),
                   std::min(1.0f, color.b * shade), color.a};
        p.life = life * (0.6f + 0.4f * Random01());
        p.size = 0.07f + 0.07f * Random01();
        particles_.push_back(p);
    }
}

void ParticleSystem::Update(const World& world, float dt) {
    auto& seen = seenScratch_;
    seen.clear();
    world.ForEach<ParticleEffect>([&](ParticleEffect& fx) {
        const uint64_t key = KeyOf(fx);
        // The binary search relies on the list having been sorted at the end of the previous
        // update.
        auto it = std::lower_bound(playsSeen_.begin(), playsSeen_.end(), key,
                                   [](const auto& entry, uint64_t k) { return entry.first < k; });
        const int before = it != playsSeen_.end() && it->first == key ? it->second : 0;
        // Several plays between two updates give one burst, and a play already over gives none.
        if (fx.PlayCount() > before && fx.IsPlaying()) {
            const Color c = fx.material ? fx.material->color : fx.color;
            Emit(fx.object().WorldPosition(), c, std::max(0, fx.burst),
                 std::max(0.1f, fx.duration));
        }
        seen.emplace_back(key, fx.PlayCount());
    });
    std::sort(seen.begin(), seen.end());
    playsSeen_.swap(seen);  // effects no longer there are forgotten

    if (dt <= 0) return;
    // A step of 0.5 s keeps 0.7 of the speed; the floor of 0 stops a very long step from reversing
    // it.
    const float keep = std::max(0.0f, 1 - kDrag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += kGravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::AppendQuads(const CameraView& view, std::vector<ColorVertex>& out) const {
    const Vec3 right = view.rotation.Right(), up = view.rotation.Up();
    for (const Particle& p : particles_) {
        // Halfway through its life a particle has three quarters of its size and of its alpha.
        // Life is at least 0.06, from the floor on duration, so the division holds.
        const float t = p.age / p.life;
        const float s = p.size * (1 - 0.5f * t);
        Color c = p.color;
        c.a *= 1 - t * t;
        const Vec3 r = right * s, u = up * s;
        const Vec3 a = p.position - r - u, b = p.position + r - u, cc = p.position + r + u,
                   d = p.position - r + u;
        out.insert(out.end(), {{a, c, {-1, -1}},
                               {d, c, {-1, 1}},
                               {cc, c, {1, 1}},
                               {a, c, {-1, -1}},
                               {cc, c, {1, 1}},
                               {b, c, {1, -1}}});
    }
}

}  // namespace fc

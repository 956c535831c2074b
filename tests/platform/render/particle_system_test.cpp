/*
 * Runs particle effects frame by frame and checks the number, colour and place of the bits they
 * throw. A test calls Play on the effect, the fixture's Frame ticks the world and then updates the
 * particle system, and the bits are read back through LiveCount or as quads from AppendQuads. The
 * particle system keeps the bits itself, so they can outlast the object that threw them.
 */
#include <gtest/gtest.h>

#include "draw_test_util.h"
#include "platform/core/random.h"
#include "platform/render/particle_system.h"

namespace fc::test {
namespace {

struct Fixture {
    World world;
    ParticleEffect* fx = nullptr;
    ParticleSystem particles;

    Fixture() {
        SceneObject& o = world.Create("gem");
        o.SetLocalPosition({0, 1, 10});
        fx = &o.Add<ParticleEffect>();
        fx->burst = 25;
        fx->duration = 1.0f;
    }
    // One frame of the game, then the renderer's update, as in a real frame.
    void Frame(float dt) {
        world.Tick(dt);
        // Passes on the world's deltaTime, not dt, so that a timeScale of 0 stops the bits too.
        particles.Update(world, world.Time().deltaTime);
    }
};

TEST(Particles, APlayThrowsOneBurstThatFallsAndFades) {
    Fixture f;
    f.Frame(1.0f / 60);
    EXPECT_EQ(f.particles.LiveCount(), 0) << "nothing before a play";
    f.fx->Play();
    f.Frame(1.0f / 60);
    EXPECT_EQ(f.particles.LiveCount(), 25);
    for (int i = 0; i < 10; ++i) f.Frame(1.0f / 60);
    EXPECT_EQ(f.particles.LiveCount(), 25) << "one play is one burst, not one a frame";

    std::vector<ColorVertex> early, late;
    // Taken 11 frames after the play, about 0.18 s; the late set is taken after 26, about 0.43 s,
    // so both fall within the effect's one second.
    f.particles.AppendQuads(FrontView(), early);
    for (int i = 0; i < 15; ++i) f.Frame(1.0f / 60);
    f.particles.AppendQuads(FrontView(), late);
    ASSERT_EQ(early.size(), 25u * 6);
    ASSERT_EQ(late.size(), early.size());
    float earlyAlpha = 0, lateAlpha = 0, lateLowest = 1e9f;
    for (size_t i = 0; i < early.size(); ++i) {
        earlyAlpha += early[i].color.a;
        lateAlpha += late[i].color.a;
        lateLowest = std::min(lateLowest, late[i].position.y);
    }
    EXPECT_LT(lateAlpha, earlyAlpha) << "bits fade as they age";
    // The emitter stands at y = 1.
    EXPECT_LT(lateLowest, 1.0f) << "gravity pulls bits below where they started";

    // This makes 86 frames since the play, about 1.43 s, well past the duration of 1.
    for (int i = 0; i < 60; ++i) f.Frame(1.0f / 60);
    EXPECT_EQ(f.particles.LiveCount(), 0) << "gone once the effect's duration is over";
    f.fx->Play();
    f.Frame(1.0f / 60);
    EXPECT_EQ(f.particles.LiveCount(), 25) << "each new play throws a new burst";
}

TEST(Particles, ABurstOutlivesItsEmitterAndTakesItsColour) {
    Fixture f;
    auto mat = std::make_shared<Material>("gem bits", Color{1, 0, 0, 1});
    f.fx->material = mat;
    f.fx->Play();
    f.Frame(1.0f / 60);
    f.world.Destroy(f.fx->object());
    f.Frame(1.0f / 60);
    f.Frame(1.0f / 60);
    EXPECT_EQ(f.particles.LiveCount(), 25) << "a caught gem's bits fly on after it is removed";
    std::vector<ColorVertex> quads;
    f.particles.AppendQuads(FrontView(), quads);
    ASSERT_FALSE(quads.empty());
    EXPECT_GT(quads[0].color.r, 0.7f);
    EXPECT_EQ(quads[0].color.g, 0.0f) << "the effect's material colours its bits";
}

TEST(Particles, BitsStandStillWhileTheGameIsPaused) {
    Fixture f;
    f.fx->Play();
    f.Frame(1.0f / 60);
    f.world.Time().timeScale = 0;
    std::vector<ColorVertex> before, after;
    f.particles.AppendQuads(FrontView(), before);
    // Two seconds of frames, twice the duration: bits that aged in real time would be gone and the
    // sizes would differ.
    for (int i = 0; i < 120; ++i) f.Frame(1.0f / 60);
    f.particles.AppendQuads(FrontView(), after);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].position, after[i].position);
}

TEST(Particles, DrawingDrawsNothingFromTheGamesRandomNumbers) {
    SeedRandom(42);
    const float untouched = RandValue();
    Fixture f;
    SeedRandom(42);
    f.fx->Play();
    // Update is called directly, so only the play and its burst stand between the seeding and the
    // next RandValue, which must still be the seed's first number.
    f.particles.Update(f.world, 1.0f / 60);
    EXPECT_EQ(RandValue(), untouched) << "a burst must not change how a seeded run plays";
}

}  // namespace
}  // namespace fc::test

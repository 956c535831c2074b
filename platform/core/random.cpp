/*
 * All draws share one Mersenne Twister, so adding, dropping or reordering a draw shifts the later
 * results under a given seed.
 */
#include "platform/core/random.h"

#include <random>

namespace fc {
namespace {

std::mt19937_64& Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}

}  // namespace

int RandInt(int a, int b) {
    // Returns without drawing, so the generator does not advance; the ranges below would be empty.
    if (a == b) return a;
    if (a < b) {
        std::uniform_int_distribution<int64_t> d(a, static_cast<int64_t>(b) - 1);
        return static_cast<int>(d(Generator()));
    }
    std::uniform_int_distribution<int64_t> d(static_cast<int64_t>(b) + 1, a);
    return static_cast<int>(d(Generator()));
}

// 2^24 steps: every step is exactly representable in a float between 0 and 1.
float detail::FloatFromStep(float a, float b, uint32_t step) {
    // a + (b - a) may round to something other than b, so the last step returns b itself.
    if (step >= kFloatSteps) return b;
    float t = static_cast<float>(step) / static_cast<float>(kFloatSteps);
    return a + (b - a) * t;
}

float RandFloat(float a, float b) {
    std::uniform_int_distribution<uint32_t> d(0, detail::kFloatSteps);
    return detail::FloatFromStep(a, b, d(Generator()));
}

float RandValue() {
    return RandFloat(0.0f, 1.0f);
}

Vec3 RandInsideUnitBall() {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // Points in the cube but outside the ball are redrawn, which keeps the density even but makes
    // the number of draws vary.
    for (;;) {
        Vec3 p{d(Generator()), d(Generator()), d(Generator())};
        if (Dot(p, p) <= 1.0f) return p;
    }
}

void SeedRandom(uint64_t seed) {
    Generator().seed(seed);
}

void UnseedRandom() {
    Generator().seed(std::random_device{}());
}

}  // namespace fc

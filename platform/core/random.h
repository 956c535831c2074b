// The process-wide random generator and the game's draws.
//
// Unseeded by default (seeded from the system's entropy at first use); tests, replays and the
// headless runner seed it. One generator serves the whole game, so the order of draws is part
// of a replay.
#pragma once

#include <cstdint>

#include "platform/math/vec.h"

namespace fc {

// A whole number from a up to but not including b. With a > b it is drawn from a down to but
// not including b (RandInt(-1, -3) gives -1 or -2); with a == b it is a.
int RandInt(int a, int b);
// A float from a to b, both ends possible. Reversed bounds are allowed.
float RandFloat(float a, float b);
// RandFloat(0, 1).
float RandValue();
// A point drawn uniformly from the inside of the unit ball.
Vec3 RandInsideUnitBall();

void SeedRandom(uint64_t seed);

namespace detail {
// RandFloat draws a step 0 … kFloatSteps and maps it here: step 0 is a, the last step is b.
inline constexpr uint32_t kFloatSteps = 1u << 24;
float FloatFromStep(float a, float b, uint32_t step);
}  // namespace detail
// Back to an unseeded generator (fresh entropy), as at a launch of the game.
void UnseedRandom();

}  // namespace fc

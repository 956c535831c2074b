/*
 * Checks the random draws for range, evenness and repeatability. The draws come from state shared
 * by the whole program, so each test seeds it first; its result then does not depend on which
 * tests ran before. The statistical limits are wide compared with the scatter expected at these
 * counts.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/random.h"

namespace fc {
namespace {

TEST(Random, WholeNumberDrawsCoverTheirRangeAndNothingElse) {
    SeedRandom(1);
    struct Case {
        const char* why;
        int a, b;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"upper bound excluded", 0, 3, {0, 1, 2}},
        {"reversed bounds count down, lower excluded", -1, -3, {-1, -2}},
        {"reversed positive bounds", 2, 0, {2, 1}},
        {"equal bounds give the bound", 4, 4, {4}},
        {"negative to positive", -2, 2, {-2, -1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::map<int, int> seen;
        for (int i = 0; i < 4000; ++i) ++seen[RandInt(c.a, c.b)];
        // Checked before the loop because seen[v] would add a missing value. With the sizes equal
        // and each listed value drawn, nothing outside the list can have come up.
        ASSERT_EQ(seen.size(), c.values.size());
        for (int v : c.values) {
            // At least half the even share: with three values that is 4000 / 3 / 2 = 666 in whole
            // numbers, against about 1333 expected.
            EXPECT_GT(seen[v], 4000 / static_cast<int>(c.values.size()) / 2) << v;
        }
    }
}

TEST(Random, FloatDrawsReachBothEnds) {
    SeedRandom(2);
    // The first and last of the drawn steps are exactly the two ends.
    EXPECT_EQ(detail::FloatFromStep(-3.0f, 7.5f, 0), -3.0f);
    EXPECT_EQ(detail::FloatFromStep(-3.0f, 7.5f, detail::kFloatSteps), 7.5f);
    // One step earlier must still be below the end, so rounding does not reach it too soon.
    EXPECT_LT(detail::FloatFromStep(-3.0f, 7.5f, detail::kFloatSteps - 1), 7.5f);
    double sum = 0;
    for (int i = 0; i < 100'000; ++i) {
        float v = RandFloat(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 100'000, 0.5, 0.01);
    for (int i = 0; i < 1000; ++i) {
        float v = RandFloat(5.0f, 5.0f);
        EXPECT_EQ(v, 5.0f);
        float r = RandFloat(3.0f, 1.0f);
        EXPECT_GE(r, 1.0f);
        EXPECT_LE(r, 3.0f);
    }
}

TEST(Random, UnitBallPointsAreInsideAndSpreadEvenly) {
    SeedRandom(3);
    int inner = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Vec3 p = RandInsideUnitBall();
        ASSERT_LE(Dot(p, p), 1.0f);
        // Adds 1 for a point within half the radius. About 2500 of the 20000 should be; picking
        // the radius itself evenly would give about 10000.
        inner += Length(p) < 0.5f;
    }
    // A uniform ball has 1/8 of its volume within half the radius.
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.015);
}

TEST(Random, ASeedGivesTheSameDrawsAgain) {
    SeedRandom(42);
    std::vector<float> a;
    // Mixes both kinds of draw, so the seed has to govern whole numbers as well as floats.
    for (int i = 0; i < 50; ++i) a.push_back(RandFloat(0, 100) + static_cast<float>(RandInt(0, 9)));
    SeedRandom(42);
    std::vector<float> b;
    for (int i = 0; i < 50; ++i) b.push_back(RandFloat(0, 100) + static_cast<float>(RandInt(0, 9)));
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace fc

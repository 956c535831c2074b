#include "platform/tween/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace fc {
namespace {

std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = 0; i < kEaseCount; ++i) all.push_back(static_cast<Ease>(i));
    return all;
}

// Sample points strictly inside 0…1.
std::vector<float> Grid(int steps) {
    std::vector<float> ts;
    for (int i = 1; i < steps; ++i) ts.push_back(static_cast<float>(i) / static_cast<float>(steps));
    return ts;
}

struct Family {
    const char* name;
    Ease in, out, inOut;
};

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    return families;
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Ease ease : AllEases()) {
        SCOPED_TRACE(std::string(EaseName(ease)) +
                     ": a curve that misses its ends leaves tweens short of their target");
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        // Out-of-range progress is clamped, NaN counts as the start.
        EXPECT_EQ(Evaluate(ease, -3.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 7.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, nan), 0.0f);
        // The curve itself approaches its ends: the exact end values are not patched over a
        // formula that jumps there.
        EXPECT_NEAR(Evaluate(ease, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(Easing, OutCurvesMirrorTheirInCurves) {
    for (const Family& f : Families()) {
        SCOPED_TRACE(std::string(f.name) + ": out must be the in curve played backwards");
        for (float t : Grid(64)) {
            EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 2e-5f) << "t=" << t;
        }
    }
}

TEST(Easing, InCurvesLagAndOutCurvesLeadTheStraightLine) {
    // Catches in and out swapped together, which mirroring alone does not see.
    const std::vector<Family> plain(Families().begin(), Families().begin() + 7);
    for (const Family& f : plain) {
        SCOPED_TRACE(std::string(f.name) + ": in curves start slow, out curves start fast");
        for (float t : Grid(32)) {
            EXPECT_LT(Evaluate(f.in, t), t) << "t=" << t;
            EXPECT_GT(Evaluate(f.out, t), t) << "t=" << t;
        }
    }
}

TEST(Easing, InOutCurvesAreTheInCurveThenTheOutCurveAtDoubleSpeed) {
    // Elastic and back use a different period and overshoot for their in-out form.
    const std::vector<Family> plain = {
        Families()[0], Families()[1], Families()[2], Families()[3],
        Families()[4], Families()[5], Families()[6], Families()[9],
    };
    for (const Family& f : plain) {
        SCOPED_TRACE(std::string(f.name) + ": in-out halves must be scaled in and out curves");
        for (float t : Grid(64)) {
            const float expected = t < 0.5f ? Evaluate(f.in, 2.0f * t) / 2.0f
                                            : 0.5f + Evaluate(f.out, 2.0f * t - 1.0f) / 2.0f;
            EXPECT_NEAR(Evaluate(f.inOut, t), expected, 2e-5f) << "t=" << t;
        }
    }
}

TEST(Easing, InOutCurvesJoinAtTheMiddle) {
    std::vector<Ease> inOuts = {Ease::InOutFlash};
    for (const Family& f : Families()) inOuts.push_back(f.inOut);
    for (Ease ease : inOuts) {
        SCOPED_TRACE(std::string(EaseName(ease)) + ": the two halves must meet at 0.5");
        EXPECT_NEAR(Evaluate(ease, 0.5f), 0.5f, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, 0.5f - 1e-7f), 0.5f, 1e-3f);
        EXPECT_NEAR(Evaluate(ease, 0.5f + 1e-7f), 0.5f, 1e-3f);
    }
}

TEST(Easing, MonotonicCurvesNeverStepBack) {
    std::vector<Ease> monotonic = {Ease::Linear};
    for (const Family& f : Families()) {
        if (f.in == Ease::InElastic || f.in == Ease::InBack || f.in == Ease::InBounce) continue;
        monotonic.insert(monotonic.end(), {f.in, f.out, f.inOut});
    }
    for (Ease ease : monotonic) {
        SCOPED_TRACE(std::string(EaseName(ease)) + ": a dip would make the tweened value wobble");
        float previous = 0.0f;
        for (int i = 0; i <= 2000; ++i) {
            const float t = static_cast<float>(i) / 2000.0f;
            const float v = Evaluate(ease, t);
            EXPECT_GE(v, previous) << "t=" << t;
            EXPECT_LE(v, 1.0f) << "t=" << t;
            previous = v;
        }
    }
}

TEST(Easing, OutBackFollowsItsFormula) {
    // 1 + (k + 1)(t - 1)^3 + k(t - 1)^2 with k = 1.70158, worked out by hand:
    //   t = 0.25: 1 - 2.70158 * 0.421875 + 1.70158 * 0.5625 = 0.81740969
    //   t = 0.5:  1 - 2.70158 * 0.125    + 1.70158 * 0.25   = 1.0876975
    struct Row {
        const char* fault;
        float t, overshoot, expected;
    };
    const Row rows[] = {
        {"wrong cubic term", 0.25f, kBackOvershoot, 0.81740969f},
        {"wrong square term", 0.5f, kBackOvershoot, 1.0876975f},
        // With no overshoot the curve is the plain cubic 1 + (t - 1)^3: 1 - 0.125 = 0.875.
        {"overshoot parameter ignored", 0.5f, 0.0f, 0.875f},
        {"progress not clamped", 1.5f, kBackOvershoot, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_NEAR(EaseOutBack(row.t, row.overshoot), row.expected, 1e-6f);
    }
    for (float t : Grid(64)) EXPECT_EQ(Evaluate(Ease::OutBack, t), EaseOutBack(t)) << "t=" << t;
}

TEST(Easing, OutBackOvershootsByTenPercentAndSettles) {
    // The overshoot k = 1.70158 is chosen so the curve peaks 10 % past the target:
    // the slope vanishes at t - 1 = -2k / (3(k + 1)), i.e. t = 0.5801, where the value is 1.1000.
    float peak = 0.0f;
    float peakT = 0.0f;
    for (int i = 0; i <= 10000; ++i) {
        const float t = static_cast<float>(i) / 10000.0f;
        const float v = Evaluate(Ease::OutBack, t);
        if (v > peak) {
            peak = v;
            peakT = t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 1e-4f);
    EXPECT_NEAR(peakT, 0.5801f, 1e-3f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.95f), 1.0f);  // still coming back down near the end
}

// Lowest and highest value of a curve on a fine grid.
std::pair<float, float> Extremes(Ease ease) {
    float lo = 0.0f;
    float hi = 1.0f;
    for (int i = 0; i <= 20000; ++i) {
        const float v = Evaluate(ease, static_cast<float>(i) / 20000.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

TEST(Easing, OvershootingCurvesOvershootByTheirKnownAmounts) {
    // Back curves pull 10 % of the change past their ends; in-out back scales its overshoot by
    // 1.525 so that each half does the same. In back's dip: -k u^2 / 3 at u = 2k / (3(k + 1)).
    struct Row {
        const char* fault;
        Ease ease;
        float lowest, highest;
    };
    const Row rows[] = {
        {"in back dips 10 % below the start", Ease::InBack, -0.1000f, 1.0f},
        {"out back passes the target by 10 %", Ease::OutBack, 0.0f, 1.1000f},
        {"in-out back dips and overshoots 10 % at each end", Ease::InOutBack, -0.1002f, 1.1002f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        const auto [lo, hi] = Extremes(row.ease);
        EXPECT_NEAR(lo, row.lowest, 2e-4f);
        EXPECT_NEAR(hi, row.highest, 2e-4f);
    }
    // Elastic crests, where the sine is 1 (period 2 pi / 3, in-out 2 pi / 4.5):
    //   out elastic at t = 0.15:    1 + 2^-1.5           = 1.353553
    //   in elastic at t = 0.85:     -2^-1.5              = -0.353553
    //   in-out elastic at 0.6125:   1 + 2^-2.25 / 2      = 1.105112
    //   in-out elastic at 0.3875:   -2^-2.25 / 2         = -0.105112
    struct Sample {
        const char* fault;
        Ease ease;
        float t, expected;
    };
    const Sample samples[] = {
        {"out elastic crest", Ease::OutElastic, 0.15f, 1.353553f},
        {"in elastic crest", Ease::InElastic, 0.85f, -0.353553f},
        {"in-out elastic late crest", Ease::InOutElastic, 0.6125f, 1.105112f},
        {"in-out elastic early crest", Ease::InOutElastic, 0.3875f, -0.105112f},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.fault);
        EXPECT_NEAR(Evaluate(s.ease, s.t), s.expected, 1e-5f);
    }
}

TEST(Easing, OutBounceFollowsItsFormula) {
    // Hand-computed from the four pieces (7.5625 = 2.75^2):
    //   t = 0.2:  7.5625 * 0.04 = 0.3025
    //   t = 0.5:  7.5625 * (1/22)^2 + 0.75 = 0.765625
    //   t = 0.8:  7.5625 * (1/55)^2 + 0.9375 = 0.94
    //   t = 0.95: 7.5625 * (1/220)^2 + 0.984375 = 0.98453125
    // and each piece ends at exactly 1 where the next bounce starts.
    struct Row {
        const char* fault;
        float t, expected;
    };
    const Row rows[] = {
        {"first fall", 0.2f, 0.3025f},
        {"first bounce", 0.5f, 0.765625f},
        {"second bounce", 0.8f, 0.94f},
        {"last bounce", 0.95f, 0.98453125f},
        {"first touch-down", 1.0f / 2.75f, 1.0f},
        {"second touch-down", 2.0f / 2.75f, 1.0f},
        {"third touch-down", 2.5f / 2.75f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_NEAR(EaseOutBounce(row.t), row.expected, 1e-5f);
        EXPECT_EQ(Evaluate(Ease::OutBounce, row.t), EaseOutBounce(row.t));
    }
}

TEST(Easing, BouncesStayBetweenStartAndTarget) {
    for (Ease ease : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
        SCOPED_TRACE(std::string(EaseName(ease)) + ": a bounce never passes the floor or target");
        for (int i = 0; i <= 10000; ++i) {
            const float v = Evaluate(ease, static_cast<float>(i) / 10000.0f);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

TEST(Easing, SpringSlideOvershootsThenSettles) {
    // s(0.5) by hand: sin(0.5 pi * 0.5125) = 0.72082, 0.5^2.2 = 0.21764,
    // (0.72082 * 0.21764 + 0.5) * 1.6 = 1.05100.
    EXPECT_NEAR(EvaluateSpringSlide(0.5f), 1.05100f, 1e-4f);
    EXPECT_EQ(EvaluateSpringSlide(0.0f), 0.0f);
    EXPECT_EQ(EvaluateSpringSlide(1.0f), 1.0f);
    EXPECT_EQ(EvaluateSpringSlide(-2.0f), 0.0f);
    EXPECT_EQ(EvaluateSpringSlide(3.0f), 1.0f);

    float firstPeak = 0.0f;
    for (float t : Grid(1000)) {
        if (t < 0.7f) firstPeak = std::max(firstPeak, EvaluateSpringSlide(t));
    }
    EXPECT_GT(firstPeak, 1.05f) << "the slide must rush past its target";
    for (float t : Grid(1000)) {
        if (t < 0.9f) continue;
        EXPECT_NEAR(EvaluateSpringSlide(t), 1.0f, 0.01f) << "late swings must be small, t=" << t;
    }
}

// Times (on a fine grid) at which a flash curve reaches its target.
std::vector<float> FlashPeaks(Ease ease, int flashes, float decay) {
    std::vector<float> peaks;
    bool atTarget = false;
    for (int i = 0; i <= 20000; ++i) {
        const float t = static_cast<float>(i) / 20000.0f;
        const bool now = EvaluateFlash(ease, t, flashes, decay) > 0.9999f;
        if (now && !atTarget) peaks.push_back(t);
        atTarget = now;
    }
    return peaks;
}

TEST(Easing, FlashesReachTheTargetTheGivenNumberOfTimes) {
    struct Row {
        const char* fault;
        Ease ease;
        int flashes;
        size_t peaks;
    };
    const Row rows[] = {
        {"default flash count", Ease::Flash, kDefaultFlashes, kDefaultFlashes},
        {"explicit count", Ease::Flash, 5, 5},
        {"count with quickening pace", Ease::InFlash, 4, 4},
        {"count with slowing pace", Ease::OutFlash, 2, 2},
        {"count with in-out pace", Ease::InOutFlash, 3, 3},
        {"zero flashes must act as one, not divide or oscillate wildly", Ease::Flash, 0, 1},
        {"negative flashes must act as one", Ease::Flash, -4, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        const std::vector<float> peaks = FlashPeaks(row.ease, row.flashes, 0.0f);
        EXPECT_EQ(peaks.size(), row.peaks);
    }
    // The default parameters are what Evaluate uses.
    for (float t : Grid(64)) {
        EXPECT_EQ(Evaluate(Ease::InFlash, t),
                  EvaluateFlash(Ease::InFlash, t, kDefaultFlashes, kDefaultFlashDecay));
    }
}

TEST(Easing, FlashSwingsFallBackUnlessDecayLiftsThem) {
    // Evenly paced, three flashes: low points at p = 2/5 and 4/5.
    EXPECT_NEAR(EvaluateFlash(Ease::Flash, 0.4f, 3, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EvaluateFlash(Ease::Flash, 0.8f, 3, 0.0f), 0.0f, 1e-6f);
    // Full decay lifts the low points to the phase itself.
    EXPECT_NEAR(EvaluateFlash(Ease::Flash, 0.4f, 3, 1.0f), 0.4f, 1e-6f);
    EXPECT_NEAR(EvaluateFlash(Ease::Flash, 0.8f, 3, 1.0f), 0.8f, 1e-6f);
    // Decay outside 0…1 is clamped.
    EXPECT_EQ(EvaluateFlash(Ease::Flash, 0.8f, 3, 5.0f), EvaluateFlash(Ease::Flash, 0.8f, 3, 1.0f));
    EXPECT_EQ(EvaluateFlash(Ease::Flash, 0.8f, 3, -1.0f),
              EvaluateFlash(Ease::Flash, 0.8f, 3, 0.0f));
    // One flash is a single smooth sine rise.
    for (float t : Grid(32)) {
        EXPECT_NEAR(EvaluateFlash(Ease::Flash, t, 1, 0.0f), Evaluate(Ease::InOutSine, t), 1e-6f);
    }
}

// Time of a flash curve's first high point.
float FirstPeak(Ease ease) {
    constexpr int kSteps = 20000;
    for (int i = 1; i < kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const float next = static_cast<float>(i + 1) / kSteps;
        if (EvaluateFlash(ease, next, 3, 0.0f) < EvaluateFlash(ease, t, 3, 0.0f)) return t;
    }
    return 1.0f;
}

TEST(Easing, FlashPaceVariantsShiftTheFlashes) {
    // Three flashes are five half swings: the first high point is at phase 1/5.
    EXPECT_NEAR(FirstPeak(Ease::Flash), 1.0f / 5.0f, 1e-4f) << "even pace";
    EXPECT_NEAR(FirstPeak(Ease::InFlash), std::sqrt(1.0f / 5.0f), 1e-4f) << "in-flash starts slow";
    EXPECT_NEAR(FirstPeak(Ease::OutFlash), 1.0f - std::sqrt(4.0f / 5.0f), 1e-4f)
        << "out-flash starts fast";
    EXPECT_NEAR(FirstPeak(Ease::InOutFlash), std::sqrt(1.0f / 10.0f), 1e-4f)
        << "in-out flash starts slow";
    // In-out pacing is symmetric in time.
    for (float t : Grid(64)) {
        EXPECT_NEAR(Evaluate(Ease::InOutFlash, 1.0f - t), 1.0f - Evaluate(Ease::InOutFlash, t),
                    2e-5f)
            << "t=" << t;
    }
}

TEST(Easing, OtherCurvesIgnoreFlashParameters) {
    for (float t : Grid(16))
        EXPECT_EQ(EvaluateFlash(Ease::OutQuad, t, 9, 0.5f), Evaluate(Ease::OutQuad, t));
}

TEST(Easing, UnknownCurveIsReportedAndActsLinear) {
    LogCapture log;
    const Ease bogus = static_cast<Ease>(kEaseCount + 4);
    EXPECT_EQ(Evaluate(bogus, 0.3f), 0.3f);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(EaseName(bogus), "?");
    EXPECT_EQ(EaseName(static_cast<Ease>(-1)), "?");
    EXPECT_EQ(EaseName(Ease::InOutFlash), "InOutFlash");
    EXPECT_EQ(EaseName(Ease::Linear), "Linear");
}

}  // namespace
}  // namespace fc

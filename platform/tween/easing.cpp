/*
 * Computes ease curves from a progress value, with no state between calls. The public functions
 * first clamp t, and all but the spring slide return the two ends as exact constants, so the curve
 * formulas run only strictly between 0 and 1. Evaluate picks the formula through Inner, which
 * sends the flash eases on with default parameters; EvaluateFlash reaches the same Flash helper
 * with the caller's own. The enum's numeric order matters here, because names are looked up by
 * index.
 */
#include "platform/tween/easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/core/log.h"

namespace fc {
namespace {

constexpr double kPi = std::numbers::pi;

// The curves are computed in double and rounded once at the end.
double Clamp01(double t) {
    // std::clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(t)) return 0.0;
    return std::clamp(t, 0.0, 1.0);
}

// In-out built from a power curve: t^n on the first half, mirrored on the second.
double InOutPow(double t, int n) {
    // The factor 2^(n-1) makes the halves meet at 0.5. For n = 2, t = 0.25 gives 2 * 0.0625 =
    // 0.125, and its mirror t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    return t < 0.5 ? std::pow(2.0, n - 1) * std::pow(t, n)
                   : 1.0 - std::pow(-2.0 * t + 2.0, n) / 2.0;
}

// The arcs join at 1 because n equals d * d: at t = 1/d the first gives n / (d * d) = 1, and at t
// = 2/d the second gives 0.25 + 0.75 = 1. Each subtraction centres t on the low point of its arc,
// so the added constant is the lowest value there.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// With u running from -1 to 0, the start is 1 - (k + 1) + k = 0 whatever k is, and the end is 1.
double OutBack(double t, double k) {
    const double u = t - 1.0;
    return 1.0 + (k + 1.0) * u * u * u + k * u * u;
}

double Flash(Ease ease, double t, int flashes, double decay) {
    double phase = t;
    switch (ease) {
        case Ease::InFlash:
            phase = t * t;
            break;
        case Ease::OutFlash:
            phase = 1.0 - (1.0 - t) * (1.0 - t);
            break;
        case Ease::InOutFlash:
            phase = InOutPow(t, 2);
            break;
        default:
            break;
    }
    // An odd number of half swings makes the cosine end at -1, so the last swing finishes on the
    // target. Three flashes give 5 half swings: up, down, up, down, up.
    const int halfSwings = 2 * std::max(flashes, 1) - 1;
    const double swing = (1.0 - std::cos(halfSwings * kPi * phase)) / 2.0;
    const double low = decay * phase;
    // Squeezes the swing into the band from low to 1. With 3 flashes, decay 0.5 and phase 0.4, the
    // cosine is at 2 pi, swing is 0 and the value is the low point 0.2.
    return low + (1.0 - low) * swing;
}

// Value of a non-flash curve for t strictly inside 0…1.
double Inner(Ease ease, double t) {
    constexpr double c1 = kBackOvershoot;
    constexpr double c2 = c1 * 1.525;  // in-out back pulls a little further on each half
    constexpr double c3 = c1 + 1.0;
    constexpr double c4 = 2.0 * kPi / 3.0;  // elastic period
    constexpr double c5 = 2.0 * kPi / 4.5;  // in-out elastic period
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0 - std::cos(t * kPi / 2.0);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0) / 2.0;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0 - std::pow(1.0 - t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return std::pow(t, 4);
        case Ease::OutQuart:
            return 1.0 - std::pow(1.0 - t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return std::pow(t, 5);
        case Ease::OutQuint:
            return 1.0 - std::pow(1.0 - t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // The exponential curves miss their ends slightly: this one would give 2^-10, about
            // 0.001, at t = 0, and OutExpo falls as far short of 1 at t = 1. The callers' early
            // returns for 0 and 1 keep the ends exact.
            return std::pow(2.0, 10.0 * t - 10.0);
        case Ease::OutExpo:
            return 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0
                           : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
        case Ease::InCirc:
            return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Ease::InOutCirc:
            return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                           : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2)) + 1.0) / 2.0;
        case Ease::InElastic:
            return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * c4);
        case Ease::OutElastic:
            return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * c4) + 1.0;
        case Ease::InOutElastic:
            return t < 0.5
                       ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c5)) /
                             2.0
                       : std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * c5) /
                                 2.0 +
                             1.0;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return OutBack(t, c1);
        case Ease::InOutBack: {
            // u spans 0 to 2 over the whole curve; the second half uses u - 2, which runs from -1
            // to 0, so both halves share one cubic shape and meet at 0.5.
            const double u = 2.0 * t;
            return t < 0.5 ? u * u * ((c2 + 1.0) * u - c2) / 2.0
                           : ((u - 2.0) * (u - 2.0) * ((c2 + 1.0) * (u - 2.0) + c2) + 2.0) / 2.0;
        }
        case Ease::InBounce:
            return 1.0 - OutBounce(1.0 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half plays a full bounce at double speed and half height: the first reversed,
            // rising to 0.5, the second going on from there.
            return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0
                           : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            return Flash(ease, t, kDefaultFlashes, kDefaultFlashDecay);
    }
    // Reached only for a value outside the enum. Evaluate replaces such values before calling, so
    // this return mainly closes the function.
    return t;
}

bool IsKnown(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount;
}

bool IsFlash(Ease ease) {
    return ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash ||
           ease == Ease::InOutFlash;
}

// Indexed by the enum's value, so the order must match Ease exactly. A surplus name would not
// compile, but a missing one would leave an empty name at the end and a swapped pair would go
// unnoticed.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",     "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",    "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",     "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",  "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",   "OutBounce",
    "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
};

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!IsKnown(ease)) {
        log::Error(Cat("Evaluate: unknown ease ", static_cast<int>(ease), ", using Linear"));
        ease = Ease::Linear;
    }
    const double x = Clamp01(t);
    // Returned before any formula runs, so rounding cannot keep a finished curve from exactly 1.
    if (x <= 0.0) return 0.0f;
    if (x >= 1.0) return 1.0f;
    return static_cast<float>(Inner(ease, x));
}

float EvaluateFlash(Ease ease, float t, int flashes, float decay) {
    // An unknown ease also takes this path, so it is reported and replaced in one place.
    if (!IsFlash(ease)) return Evaluate(ease, t);
    const double x = Clamp01(t);
    if (x <= 0.0) return 0.0f;
    if (x >= 1.0) return 1.0f;
    return static_cast<float>(Flash(ease, x, flashes, Clamp01(decay)));
}

float EaseOutBack(float t, float overshoot) {
    const double x = Clamp01(t);
    if (x <= 0.0) return 0.0f;
    if (x >= 1.0) return 1.0f;
    // The overshoot is used unclamped. At 0 the curve becomes a plain out-cubic, 1 + u^3, which
    // does not pass the target.
    return static_cast<float>(OutBack(x, overshoot));
}

float EaseOutBounce(float t) {
    const double x = Clamp01(t);
    if (x <= 0.0) return 0.0f;
    if (x >= 1.0) return 1.0f;
    return static_cast<float>(OutBounce(x));
}

// Needs no early returns: at 0 both the sine and x are 0, and at 1 the factor rest is 0, which
// removes the wave and leaves 1 * 1. Halfway the wave is about 0.157, so the result is 0.657 *
// 1.6, about 1.05, already past the target.
float EvaluateSpringSlide(float t) {
    const double x = Clamp01(t);
    const double rest = 1.0 - x;
    const double wave = std::sin(kPi * x * (0.2 + 2.5 * x * x * x)) * std::pow(rest, 2.2);
    return static_cast<float>((wave + x) * (1.0 + 1.2 * rest));
}

std::string_view EaseName(Ease ease) {
    // The range check must come first, because a negative value cast to size_t would index far
    // outside the table.
    return IsKnown(ease) ? kNames[static_cast<std::size_t>(ease)] : std::string_view("?");
}

}  // namespace fc

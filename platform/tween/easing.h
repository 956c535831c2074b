// Ease curves: map a tween's progress t (0 at its start, 1 at its end) to the share of the
// change applied at that moment.
//
// Every curve is a pure function of t. t is clamped to 0…1 (NaN counts as 0), and every curve
// gives exactly 0 at t = 0 and exactly 1 at t = 1, so a tween that ends lands on its target.
// Between the ends a curve may leave 0…1: elastic and back curves overshoot, and the flash
// curves swing back and forth.
#pragma once

#include <string_view>

namespace fc {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

// Number of Ease values; they run from 0 to kEaseCount - 1.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// How far the back curves pull past their target: 1.70158 makes out-back overshoot by 10 %.
inline constexpr float kBackOvershoot = 1.70158f;

// Flash curves used through Evaluate: three flashes, each swing falling back to the start.
inline constexpr int kDefaultFlashes = 3;
inline constexpr float kDefaultFlashDecay = 0.0f;

// The curve's value at progress t (clamped to 0…1, NaN as 0). A value outside the enum is
// reported on the error log and evaluated as Linear.
float Evaluate(Ease ease, float t);

// The flash curves with their two parameters. A flash blinks between the start (0) and the
// target (1): the value reaches 1 exactly `flashes` times, the last time at t = 1, and falls
// back between them. With phase p the value is
//     low + (1 - low) * (1 - cos((2 * flashes - 1) * pi * p)) / 2,   low = decay * p,
// so with decay 0 every swing falls back to 0, and with decay 1 the low points climb steadily
// to the target and the flashes fade out. The phase sets the pace: Flash p = t (even pace),
// InFlash p = t^2 (slow start, quickening), OutFlash p = 1 - (1 - t)^2 (quick start, slowing),
// InOutFlash p = in-out quad of t.
// flashes below 1 count as 1; decay is clamped to 0…1 (NaN as 0). For the other curves the
// parameters are ignored and the result is Evaluate(ease, t).
float EvaluateFlash(Ease ease, float t, int flashes, float decay);

// Ease-out back: 1 + (k + 1)(t - 1)^3 + k(t - 1)^2, k = overshoot. It overshoots the target
// and settles back. Evaluate(Ease::OutBack, t) is this curve with k = kBackOvershoot.
float EaseOutBack(float t, float overshoot = kBackOvershoot);

// Ease-out bounce, three decreasing bounces at the end:
//     7.5625 t^2                          for t < 1/2.75
//     7.5625 (t - 1.5/2.75)^2 + 0.75      for t < 2/2.75
//     7.5625 (t - 2.25/2.75)^2 + 0.9375   for t < 2.5/2.75
//     7.5625 (t - 2.625/2.75)^2 + 0.984375 otherwise.
// The value stays within 0…1 and touches 1 at each bounce. Evaluate(Ease::OutBounce, t) is
// this curve.
float EaseOutBounce(float t);

// The spring slide: rushes past the target, swings back and settles exactly at 1 at t = 1:
//     s(t) = (sin(pi t (0.2 + 2.5 t^3)) (1 - t)^2.2 + t) (1 + 1.2 (1 - t)),  t clamped to 0…1.
float EvaluateSpringSlide(float t);

// The curve's name as written in the enum ("OutBack"); "?" for a value outside the enum.
std::string_view EaseName(Ease ease);

}  // namespace fc

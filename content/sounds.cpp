#include "content/sounds.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fc::content {
namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A soft plucked tone: sine plus a little octave, with a fast attack and exponential decay.
double Pluck(double t, double freq, double decay) {
    if (t < 0) return 0;
    double env = std::min(1.0, t / 0.005) * std::exp(-t * decay);
    return env * (0.8 * std::sin(kTau * freq * t) + 0.2 * std::sin(kTau * 2 * freq * t));
}

ClipPtr Melody(const char* name, const std::vector<int>& notes, double beat, double decay,
               double tail, float gain) {
    double seconds = beat * static_cast<double>(notes.size()) + tail;
    std::vector<double> freqs;
    for (int n : notes) freqs.push_back(n == -99 ? 0.0 : Note(n));  // -99 is a rest
    const double ring = 7.0 / decay;  // a note is silent (below 0.1 %) after this long
    return AudioClip::FromGenerator(name, kRate, seconds, [=](double t) {
        double v = 0;
        for (size_t i = 0; i < freqs.size(); ++i) {
            double local = t - beat * static_cast<double>(i);
            if (freqs[i] == 0 || local < 0 || local > ring) continue;
            v += Pluck(local, freqs[i], decay);
        }
        return static_cast<float>(gain * v);
    });
}

ClipPtr Sweep(const char* name, double seconds, double f0, double f1, float gain, bool noise) {
    return AudioClip::FromGenerator(name, kRate, seconds, [=](double t) {
        double p = t / seconds;
        double f = f0 + (f1 - f0) * p;
        double env = std::min(1.0, t / 0.004) * (1 - p);
        double v = std::sin(kTau * f * t);
        if (noise) {
            // A cheap deterministic noise for crunchy sounds.
            double n = std::sin(t * 12345.678 * kTau) * std::sin(t * 8765.4321 * kTau);
            v = 0.4 * v + 0.6 * n;
        }
        return static_cast<float>(gain * env * v);
    });
}

GameSounds Make() {
    GameSounds s;
    // A light looping tune: 16 beats at 140 bpm, pentatonic so nothing clashes.
    s.music = Melody("music", {3, 7, 10, 14, 12, 10, 7, 5, 3, 7, 10, 15, 14, 10, 12, 7}, 60.0 / 140,
                     5.0, 0.0, 0.18f);
    s.failMusic = Melody("fail", {7, 3, 0, -5}, 0.22, 3.5, 0.6, 0.3f);
    s.completeMusic = Melody("complete", {3, 7, 10, 15, 19, 22}, 0.12, 3.0, 0.8, 0.3f);
    s.coin = Melody("coin", {27, 34}, 0.05, 14.0, 0.12, 0.35f);
    s.wrong = Sweep("wrong", 0.4, 220, 90, 0.4f, false);
    s.booster = Sweep("booster", 0.6, 200, 1200, 0.3f, false);
    s.smash = Sweep("smash", 0.25, 400, 60, 0.45f, true);
    s.click = Melody("click", {24}, 0.02, 40.0, 0.04, 0.3f);
    s.jingle = Melody("jingle", {15, 19, 22, 27}, 0.09, 6.0, 0.4, 0.3f);
    s.star = Melody("star", {22, 29}, 0.07, 9.0, 0.2, 0.3f);
    s.chestCoin = Melody("chest coin", {31}, 0.03, 18.0, 0.1, 0.3f);
    s.death = Sweep("death", 0.5, 300, 50, 0.4f, true);
    s.skinSwitch = Sweep("skin switch", 0.15, 600, 900, 0.25f, false);
    return s;
}

}  // namespace

const GameSounds& Sounds() {
    static const GameSounds sounds = Make();
    return sounds;
}

}  // namespace fc::content

/*
 * Sums tones, sweeps and noise into interleaved stereo floats, then hands them over as a clip or
 * as raw samples. Start times in seconds become frames, Touches drops sounds that miss the kept
 * frames, and the rest are added on top of what is there, wrapping round in a loop. Short tones go
 * through a cache of rendered notes, while long ones are added straight from RenderNote. Noise
 * draws on one generator state per buffer, so the order of the noise and drum calls shapes the
 * result. Fades and scaling act on what has been summed so far, so they belong after the last
 * sound.
 */
#include "content/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/core/log.h"

namespace fc::content {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Maps pan from -1..1 to an angle from 0 to a quarter turn. The squares of the cosine and sine add
// up to 1, so the power stays the same across the field; the centre gives about 0.7071 on each
// side.
void PanGains(float pan, float& left, float& right) {
    const double a = (std::clamp(static_cast<double>(pan), -1.0, 1.0) + 1) * std::numbers::pi / 4;
    left = static_cast<float>(std::cos(a));
    right = static_cast<float>(std::sin(a));
}

// A sine oscillator stepped by rotation: two multiplies a sample instead of a sin call.
struct Rotor {
    // re and im are the cosine and sine of the current phase; starting at 1 and 0 makes the first
    // value returned 0.
    double c, s, re = 1, im = 0;
    explicit Rotor(double hz)
        : c(std::cos(kTau * hz / kSynthRate)), s(std::sin(kTau * hz / kSynthRate)) {}
    double Next() {
        const double v = im;
        // Held in r because the line for im still needs the old re.
        const double r = re * c - im * s;
        im = re * s + im * c;
        re = r;
        return v;
    }
};

// Notes up to this long (the tune's, the bass's, the drums') are kept for reuse.
constexpr size_t kKeptNoteFrames = kSynthRate / 2;

// How many frames a note sounds: its length plus the release, cut where the decay is inaudible.
size_t NoteFrames(double length, const ToneShape& shape) {
    double sounding = length + shape.release;
    // exp(-9.2) is about 0.0001 of full level. With the default shape the cut comes at 0.005 + 9.2
    // / 4 = 2.305 seconds, so a 5 second note stops there and never reaches its release.
    if (shape.decay > 0) sounding = std::min(sounding, shape.attack + 9.2 / shape.decay);
    return static_cast<size_t>(std::max(0.0, sounding * kSynthRate));
}

}  // namespace

double NoteHz(int semitones) {
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

namespace {
// Read when a buffer is constructed; changing it later does not affect buffers that already exist.
bool g_heard = true;
}  // namespace

void SetSynthesisHeard(bool heard) {
    g_heard = heard;
}

bool SynthesisHeard() {
    return g_heard;
}

size_t SynthBuffer::FramesFor(double seconds) {
    // Rounds to the nearest frame, and a negative length gives 0 frames; 0.5 seconds gives 24000.
    return static_cast<size_t>(std::llround(std::max(0.0, seconds) * kSynthRate));
}

SynthBuffer::SynthBuffer(double seconds, bool wrap) : SynthBuffer(seconds, wrap, g_heard) {}

SynthBuffer::SynthBuffer(double seconds, bool wrap, bool heard)
    : frames_(FramesFor(seconds)),
      wrap_(wrap),
      heard_(heard),
      kept_(heard ? frames_ : 0),
      samples_(2 * kept_, 0.0f) {}

SynthBuffer SynthBuffer::Piece(double seconds, bool wrap, size_t from, size_t count) {
    // Built as unheard so that the constructor allocates nothing for the full length; only the
    // piece is allocated below. A piece is therefore heard whatever SynthesisHeard() says.
    SynthBuffer b(seconds, wrap, false);
    b.heard_ = true;
    // from_ is clipped first so that the unsigned subtraction below cannot go under zero. With
    // 48000 frames, from 40000 and count 10000 keep 8000.
    b.from_ = std::min(from, b.frames_);
    b.kept_ = std::min(count, b.frames_ - b.from_);
    b.samples_.assign(2 * b.kept_, 0.0f);
    return b;
}

long long SynthBuffer::Slot(long long frame) const {
    if (frames_ == 0 || !heard_) return -1;
    const auto n = static_cast<long long>(frames_);
    if (frame < 0 || frame >= n) {
        if (!wrap_) return -1;
        // The remainder of a negative number is negative in C++, hence the added n: with n = 100,
        // frame -1 becomes 99.
        frame = ((frame % n) + n) % n;
    }
    const auto from = static_cast<long long>(from_);
    if (frame < from || frame >= from + static_cast<long long>(kept_)) return -1;
    return frame - from;
}

bool SynthBuffer::Touches(long long start, long long count) const {
    if (!heard_ || kept_ == 0 || count <= 0) return false;
    if (from_ == 0 && kept_ == frames_ && wrap_) return true;  // the whole of a loop
    const auto n = static_cast<long long>(frames_);
    const auto from = static_cast<long long>(from_), to = from + static_cast<long long>(kept_);
    auto overlaps = [&](long long a, long long b) { return a < to && b > from; };
    if (!wrap_) return overlaps(std::max(start, 0LL), std::min(start + count, n));
    if (count >= n) return true;
    const long long a = ((start % n) + n) % n, b = a + count;
    // A range running past the end of the loop is tested as two. With n = 100, start 90 and count
    // 20 it covers [90, 100) and [0, 10).
    return overlaps(a, std::min(b, n)) || (b > n && overlaps(0, b - n));
}

void SynthBuffer::Add(long long frame, float left, float right) {
    const long long slot = Slot(frame);
    if (slot < 0) return;
    samples_[2 * static_cast<size_t>(slot)] += left;
    samples_[2 * static_cast<size_t>(slot) + 1] += right;
}

const std::vector<float>& SynthBuffer::Rendered(double hz, double length, float gain, float pan,
                                                const ToneShape& shape) {
    // A tune repeats its notes: each distinct one is worked out once.
    const std::array<double, 10> key = {hz,
                                        length,
                                        gain,
                                        pan,
                                        shape.attack,
                                        shape.decay,
                                        shape.release,
                                        static_cast<double>(shape.partials),
                                        shape.brightness,
                                        shape.detune};
    // The stored samples have gain and pan already applied, so both are part of the key. A field
    // added to ToneShape must join the key too, or notes that differ only in it would share
    // samples. The map does not move its elements, so the returned reference holds until
    // ForgetNotes.
    auto [it, fresh] = notes_.try_emplace(key);
    if (!fresh) return it->second;
    std::vector<float>& out = it->second;
    out.assign(2 * NoteFrames(length, shape), 0.0f);
    RenderNote(hz, length, gain, pan, shape, [&](size_t i, float l, float r) {
        out[2 * i] = l;
        out[2 * i + 1] = r;
        return true;
    });
    return out;
}

template <class Sink>
void SynthBuffer::RenderNote(double hz, double length, float gain, float pan,
                             const ToneShape& shape, Sink&& sink) {
    float gl, gr;
    PanGains(pan, gl, gr);
    // There are 1200 cents to an octave, so dividing by 2400 gives each side half of the detune.
    // At 12 cents, 440 Hz becomes about 438.5 on the left and 441.5 on the right.
    const double spread = std::pow(2.0, shape.detune / 2400.0);
    const size_t n = NoteFrames(length, shape);
    const double fall = std::exp(-shape.decay / kSynthRate);  // the decay, one sample's worth
    double decayed = 1;
    double norm = 0;
    // Sums the weights of all the partials asked for, including those the band limit drops below,
    // so a high note loses its upper partials without the lower ones growing louder. Three
    // partials at brightness 2 weigh about 0.73, 0.18 and 0.08.
    for (int k = 1; k <= shape.partials; ++k) norm += 1 / std::pow(k, shape.brightness);
    struct Partial {
        Rotor left, right;
        double wl, wr;
    };
    std::vector<Partial> partials;
    for (int k = 1; k <= shape.partials; ++k) {
        const double fl = hz * k / spread, fr = hz * k * spread;
        if (std::max(fl, fr) >= kBandLimitHz) break;  // band limit: higher partials would alias
        const double w = 1 / std::pow(k, shape.brightness) / norm;
        partials.push_back({Rotor(fl), Rotor(fr), w * gain * gl, w * gain * gr});
    }
    // Every partial of a sample in turn, lowest first: the oscillators step side by side
    // instead of one waiting on the last, and each sample adds up as it always has.
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        // decayed is multiplied only once the attack is over, so the fall starts from full level
        // there. An attack of 0 never takes the dividing branch.
        double e = t < shape.attack ? t / shape.attack : (decayed *= fall);
        if (t > length) e *= std::max(0.0, 1 - (t - length) / shape.release);
        float l = 0.0f, r = 0.0f;
        for (Partial& p : partials) {
            l += static_cast<float>(e * p.wl * p.left.Next());
            r += static_cast<float>(e * p.wr * p.right.Next());
        }
        if (!sink(i, l, r)) return;
    }
}

void SynthBuffer::Tone(double at, double hz, double length, float gain, float pan,
                       const ToneShape& shape) {
    if (!heard_) return;
    const auto start = static_cast<long long>(std::llround(at * kSynthRate));
    const auto total = static_cast<long long>(frames_);
    // Must come before the wrap below, which takes a remainder by total.
    if (total == 0) return;
    const size_t frames = NoteFrames(length, shape);
    if (!Touches(start, static_cast<long long>(frames))) return;
    const auto from = static_cast<long long>(from_), to = from + static_cast<long long>(kept_);
    long long f = start;
    if (wrap_) f = ((f % total) + total) % total;
    if (frames > kKeptNoteFrames) {
        // A long note is added as it is worked out, and not kept: the pads and beds ring for
        // seconds and hardly come again in one piece. Past the piece, the rest is not needed.
        RenderNote(hz, length, gain, pan, shape, [&](size_t, float l, float r) {
            if (wrap_ && f == total) f = 0;
            if (f >= from && f < to) {
                samples_[2 * static_cast<size_t>(f - from)] += l;
                samples_[2 * static_cast<size_t>(f - from) + 1] += r;
            }
            ++f;
            // In a one-shot, nothing after the piece can land in it, so rendering stops. In a loop
            // the note may come round into the piece again, so it runs to its end.
            return wrap_ || f < to;
        });
        return;
    }
    // The whole note is rendered even if only part of it lands in the piece, since a later call
    // may reuse it at another position.
    const std::vector<float>& note = Rendered(hz, length, gain, pan, shape);
    for (size_t i = 0; i < note.size() / 2; ++i, ++f) {
        if (wrap_ && f == total) f = 0;
        if (f < from || f >= to) continue;
        samples_[2 * static_cast<size_t>(f - from)] += note[2 * i];
        samples_[2 * static_cast<size_t>(f - from) + 1] += note[2 * i + 1];
    }
}

void SynthBuffer::Glide(double at, double length, double f0, double f1, float gain, float pan) {
    if (!heard_) return;
    float gl, gr;
    PanGains(pan, gl, gr);
    const auto n = static_cast<long long>(length * kSynthRate);
    const auto start = static_cast<long long>(std::llround(at * kSynthRate));
    // Also returns when n is 0, before the loop divides by it.
    if (!Touches(start, n)) return;
    double phase = 0;
    for (long long i = 0; i < n; ++i) {
        const double p = static_cast<double>(i) / static_cast<double>(n);
        const double t = static_cast<double>(i) / kSynthRate;
        const double f = std::min(f0 + (f1 - f0) * p, kBandLimitHz);
        const double e = std::min(1.0, t / 0.004) * (1 - p) * gain * std::sin(phase);
        // The phase is accumulated from the current frequency, so the pitch slides without jumps
        // in the wave.
        phase += kTau * f / kSynthRate;
        Add(start + i, static_cast<float>(e * gl), static_cast<float>(e * gr));
    }
}

void SynthBuffer::Noise(double at, double length, double decay, float gain, float pan,
                        float bright) {
    if (!heard_) return;
    float gl, gr;
    PanGains(pan, gl, gr);
    const auto n = static_cast<long long>(length * kSynthRate);
    const auto start = static_cast<long long>(std::llround(at * kSynthRate));
    if (!Touches(start, n)) {
        // Missed by a piece, the noise still moves on as it would have.
        for (long long i = 0; i < n; ++i) {
            // The same three steps as in the audible loop below; the two must stay identical, or a
            // piece would hold different noise from the whole buffer. The generator's state must
            // not be zero, as these steps would leave it there.
            noise_ ^= noise_ << 13;
            noise_ ^= noise_ >> 17;
            noise_ ^= noise_ << 5;
        }
        return;
    }
    double low = 0, prev = 0;
    for (long long i = 0; i < n; ++i) {
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        // Maps the 32-bit state to the range from just above -1 to just below 1.
        const double white = static_cast<double>(noise_) / 2147483648.0 - 1.0;
        low += 0.25 * (white - low);       // a gentle low-pass
        const double high = white - prev;  // a first difference: the hiss
        prev = white;
        // bright 0 leaves only the low-passed part and 1 only the hiss. The difference of two
        // samples can reach almost 2 in size, hence the 0.5.
        const double v = (1 - bright) * 2 * low + bright * 0.5 * high;
        const double t = static_cast<double>(i) / kSynthRate;
        // Rises over 1 ms and closes over the last 3 ms, so that the burst neither starts nor ends
        // with a step.
        const double e = std::min(1.0, t / 0.001) * std::exp(-t * decay) *
                         std::min(1.0, (length - t) / 0.003) * gain * v;
        Add(start + i, static_cast<float>(e * gl), static_cast<float>(e * gr));
    }
}

void SynthBuffer::Kick(double at, float gain) {
    if (!heard_) return;
    const auto n = static_cast<long long>(0.35 * kSynthRate);
    const auto start = static_cast<long long>(std::llround(at * kSynthRate));
    if (!Touches(start, n)) return;
    double phase = 0;
    for (long long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        // The pitch drops from 130 Hz towards 45 Hz; after 0.1 seconds it is about 49 Hz.
        const double f = 45 + 85 * std::exp(-t * 30);
        const double e = std::min(1.0, t / 0.002) * std::exp(-t * 9) *
                         std::min(1.0, (0.35 - t) / 0.01) * gain * std::sin(phase);
        phase += kTau * f / kSynthRate;
        // 0.7071 is the gain PanGains gives each side at the centre.
        Add(start + i, static_cast<float>(e * 0.7071), static_cast<float>(e * 0.7071));
    }
}

void SynthBuffer::Snare(double at, float gain) {
    // Moves the noise state on, so adding or removing a snare or hat changes every later noise in
    // the buffer.
    Noise(at, 0.18, 22, gain * 0.8f, 0.05f, 0.55f);
    Tone(at, 190, 0.06, gain * 0.5f, 0.0f,
         {.attack = 0.001,
          .decay = 30,
          .release = 0.02,
          .partials = 2,
          .brightness = 2,
          .detune = 0});
}

void SynthBuffer::Hat(double at, float gain, float pan) {
    Noise(at, 0.05, 70, gain, pan, 1.0f);
}

void SynthBuffer::FadeOut(double seconds) {
    if (!heard_) return;
    const auto n = std::min(frames_, static_cast<size_t>(seconds * kSynthRate));
    for (size_t i = 0; i < n; ++i) {
        // Counted from the end of the full buffer, not of the piece, so each piece gets its own
        // part of the same ramp.
        const size_t f = frames_ - n + i;
        if (f < from_ || f >= from_ + kept_) continue;
        // i + 1 brings the last frame to exactly 0: with n = 4 the gains are 0.75, 0.5, 0.25 and
        // 0.
        const float g = 1 - static_cast<float>(i + 1) / static_cast<float>(n);
        samples_[2 * (f - from_)] *= g;
        samples_[2 * (f - from_) + 1] *= g;
    }
}

void SynthBuffer::Normalise(float peak) {
    if (!heard_) return;
    // For a piece this is only the piece's own peak, so pieces normalised one by one would get
    // different gains. To keep them level, take the largest Loudest of them all and pass one gain
    // to Scale.
    const float most = Loudest();
    if (most <= 0) return;
    Scale(peak / most);
}

float SynthBuffer::Loudest() const {
    float most = 0;
    // A NaN fails the comparison inside std::max and is passed over, so this does not reveal one;
    // ToClip checks for it.
    for (float v : samples_) most = std::max(most, std::abs(v));
    return most;
}

void SynthBuffer::Scale(float gain) {
    for (float& v : samples_) v *= gain;
}

// i counts interleaved values, not frames: the right channel of frame 3 is i = 7. Values beyond
// -1..1 are clipped.
int16_t SynthBuffer::Pcm16(size_t i) const {
    const float v = std::clamp(samples_[i], -1.0f, 1.0f);
    return static_cast<int16_t>(std::lrint(v * kPcm16Scale));
}

ClipPtr SynthBuffer::ToClip(std::string name) const {
    if (!heard_) return AudioClip::Silent(std::move(name), 2, kSynthRate, frames_);
    std::vector<int16_t> pcm(samples_.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        // Checked before Pcm16, because the clamp lets a NaN through and it has no integer value
        // to round to. One such sample gives up the whole clip, so callers must be ready for a
        // null result.
        if (!std::isfinite(samples_[i])) {
            log::Error(Cat("audio clip \"", name, "\": a sample is not a finite number"));
            return nullptr;
        }
        pcm[i] = Pcm16(i);
    }
    return AudioClip::MakePcm16(std::move(name), 2, kSynthRate, std::move(pcm));
}

// Call this last: the samples are moved out while heard_ and kept_ stay as they were, so the
// buffer can take no more sounds.
std::vector<float> SynthBuffer::TakeSamples() {
    for (float& v : samples_) v = std::clamp(v, -1.0f, 1.0f);
    return std::move(samples_);
}

}  // namespace fc::content

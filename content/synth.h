// The small synthesiser the game's sounds are written with: notes, drums and sweeps added into
// a stereo buffer at the output rate, then made into a clip.
//
// Every tone is band-limited: a tone is a sum of sine partials and no partial at or above
// kBandLimitHz is ever added, so nothing folds back below the Nyquist frequency as aliasing.
// Noise is drawn per output sample, so it holds no energy the rate can't carry either.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace fc::content {

inline constexpr int kSynthRate = 48000;
inline constexpr double kBandLimitHz = 0.45 * kSynthRate;

// Whether what is synthesised will be heard. Off (a run where nothing listens), a buffer keeps
// no samples and adds nothing, and its clips are silent ones of the same lengths: the plays keep
// their times, without the synthesis's time and memory. Set before the first sound is made.
void SetSynthesisHeard(bool heard);
bool SynthesisHeard();

// The frequency of the note `semitones` above (below, when negative) A4 = 440 Hz.
double NoteHz(int semitones);

struct ToneShape {
    double attack = 0.005;  // seconds to full level
    double decay = 4.0;     // exponential fall per second after the attack (0 holds)
    double release = 0.03;  // seconds of the fall to silence at the end of the note
    int partials = 3;       // harmonics 1..partials, each weighted 1/k^brightness
    double brightness = 2.0;
    double detune = 0.0;  // cents between the left and right voices (a wider sound)
};

class SynthBuffer {
public:
    // `wrap` makes sound that rings past the end come in again at the start: a seamless loop.
    // `heard` as SynthesisHeard() says, unless given.
    SynthBuffer(double seconds, bool wrap);
    SynthBuffer(double seconds, bool wrap, bool heard);
    // A heard buffer of `seconds` that keeps only frames [from, from + count) of it (clipped to
    // its length): the same sound, piece by piece, without the whole of it in memory. Every
    // call adds what falls in the piece, to the same sums the whole buffer would hold there;
    // a note that misses the piece is not worked out.
    static SynthBuffer Piece(double seconds, bool wrap, size_t from, size_t count);

    // The frames a buffer of `seconds` holds.
    static size_t FramesFor(double seconds);
    double Seconds() const { return static_cast<double>(frames_) / kSynthRate; }
    // pan -1 left .. 1 right (equal-power).
    void Tone(double at, double hz, double length, float gain, float pan, const ToneShape& shape);
    // A sine gliding from f0 to f1 Hz over `length`, fading in fast and out linearly.
    void Glide(double at, double length, double f0, double f1, float gain, float pan);
    // Noise with an exponential fall; `bright` 0..1 mixes low-passed toward high-passed.
    void Noise(double at, double length, double decay, float gain, float pan, float bright);
    void Kick(double at, float gain);
    void Snare(double at, float gain);
    void Hat(double at, float gain, float pan);
    // Lets go of the notes kept for reuse (after long notes that do not come again: the same
    // note asked for later is worked out anew, to the same samples).
    void ForgetNotes() { notes_.clear(); }
    // A slow fade of the whole buffer's last `seconds` (for one-shots).
    void FadeOut(double seconds);
    // Scales everything so the loudest sample reaches `peak`.
    void Normalise(float peak);
    // The loudest sample's size (of the piece, for a piece).
    float Loudest() const;
    // Every sample times `gain` (Normalise's scaling, with its gain worked out elsewhere).
    void Scale(float gain);

    // The buffer as a clip of 16-bit samples (Pcm16's, half the memory of floats; the music
    // is kept the same way); a silent clip of its length when not heard.
    ClipPtr ToClip(std::string name) const;
    // The samples (interleaved, within -1..1) as floats, taken out of the buffer; empty when
    // not heard.
    std::vector<float> TakeSamples();
    // The frames kept (a piece's count), and sample i of them, within -1..1, as a 16-bit one.
    size_t KeptFrames() const { return samples_.size() / 2; }
    int16_t Pcm16(size_t i) const;

private:
    // The kept sample index of buffer frame `frame` (wrapped, when the buffer wraps), or -1
    // when it falls outside the buffer or the kept piece.
    long long Slot(long long frame) const;
    // Whether any of frames [start, start + count) lands in the kept piece.
    bool Touches(long long start, long long count) const;
    void Add(long long frame, float left, float right);
    // One note rendered on its own (interleaved stereo from its first sample), kept for reuse.
    const std::vector<float>& Rendered(double hz, double length, float gain, float pan,
                                       const ToneShape& shape);
    // Works a note out sample by sample: sink(i, left, right) for each frame i from its first,
    // until sink gives false or the note ends.
    template <class Sink>
    static void RenderNote(double hz, double length, float gain, float pan, const ToneShape& shape,
                           Sink&& sink);

    size_t frames_;
    bool wrap_;
    bool heard_;
    size_t from_ = 0;             // the first frame kept
    size_t kept_ = 0;             // frames kept from there
    std::vector<float> samples_;  // interleaved stereo, of the kept frames; empty when not heard
    uint32_t noise_ = 0x2545F491u;
    std::map<std::array<double, 10>, std::vector<float>> notes_;
};

}  // namespace fc::content

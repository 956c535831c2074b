#include "content/sounds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "content/synth.h"
#include "platform/audio/clip_stream.h"

namespace fc::content {
namespace {

constexpr int kRest = 99;
constexpr double kBeat = 0.5;  // 120 beats a minute
constexpr double kBar = 4 * kBeat;

// A minor pentatonic degree (0 = A4, 5 = A5, -1 = G4) in semitones from A4; kRest stays a rest.
int Pent(int degree) {
    if (degree == kRest) return kRest;
    static constexpr std::array<int, 5> kSteps = {0, 3, 5, 7, 10};
    const int octave = degree >= 0 ? degree / 5 : -((4 - degree) / 5);
    return 12 * octave + kSteps[static_cast<size_t>(degree - 5 * octave)];
}

struct Chord {
    int root;   // semitones from A4
    int third;  // 3 minor, 4 major
};

constexpr ToneShape kLead{
    .attack = 0.004, .decay = 4.5, .release = 0.05, .partials = 6, .brightness = 1.8, .detune = 4};
constexpr ToneShape kBell{
    .attack = 0.002, .decay = 3.0, .release = 0.05, .partials = 4, .brightness = 2.6, .detune = 6};
constexpr ToneShape kBass{
    .attack = 0.006, .decay = 3.5, .release = 0.04, .partials = 8, .brightness = 1.4, .detune = 0};
constexpr ToneShape kPad{
    .attack = 0.35, .decay = 0.15, .release = 0.45, .partials = 5, .brightness = 2.4, .detune = 9};
constexpr ToneShape kPluck{
    .attack = 0.004, .decay = 6.0, .release = 0.03, .partials = 5, .brightness = 2.0, .detune = 0};

// One section of the loop: its chords (one a bar), its tune (eight eighths a bar, in
// pentatonic degrees) and how busy the beat is.
struct Section {
    std::vector<Chord> chords;
    std::vector<int> tune;
    int beat;  // 0 pad and bass only, 1 the groove, 2 the groove with a fill at its end
    bool counter;
};

void Arrange(SynthBuffer& b, double at, const Section& s) {
    const double eighth = kBeat / 2;
    for (size_t bar = 0; bar < s.chords.size(); ++bar) {
        const double t0 = at + kBar * static_cast<double>(bar);
        const Chord c = s.chords[bar];
        // Pad: the triad an octave down, spread across the stereo field.
        const std::array<int, 3> triad = {c.root - 12, c.root - 12 + c.third, c.root - 5};
        const std::array<float, 3> pans = {-0.5f, 0.5f, 0.0f};
        for (size_t v = 0; v < 3; ++v)
            b.Tone(t0, NoteHz(triad[v]), kBar - 0.1, 0.05f, pans[v], kPad);
        // Bass: root, root, fifth, octave on the beats, pushed on the last eighth.
        const int low = c.root - 24 - (c.root > 2 ? 12 : 0);
        const std::array<int, 5> line = {low, low, low + 7, low + 12, low + 7};
        const std::array<double, 5> when = {0, 1, 2, 3, 3.5};
        const size_t notes = s.beat == 0 ? 2 : 5;
        for (size_t i = 0; i < notes; ++i) {
            const double len = s.beat == 0 ? 1.8 : 0.2;
            b.Tone(t0 + when[i] * kBeat * (s.beat == 0 ? 2 : 1), NoteHz(line[i]), len, 0.26f, 0.0f,
                   kBass);
        }
        // The tune, and an answer an octave up in the sections that have one.
        for (size_t i = 0; i < 8; ++i) {
            const int d = s.tune[8 * bar + i];
            if (d == kRest) continue;
            const double t = t0 + eighth * static_cast<double>(i);
            b.Tone(t, NoteHz(Pent(d)), 0.22, 0.15f, 0.2f, kLead);
            if (s.counter && i % 2 == 1)
                b.Tone(t + eighth, NoteHz(Pent(d + 5)), 0.1, 0.05f, -0.4f, kBell);
        }
        // An arpeggio pluck in the quiet section keeps it moving.
        if (s.beat == 0)
            for (size_t i = 0; i < 8; ++i) {
                const int n = triad[i % 3] + 12 * static_cast<int>(i / 3 % 2);
                b.Tone(t0 + eighth * static_cast<double>(i), NoteHz(n), 0.1, 0.06f,
                       i % 2 ? 0.6f : -0.6f, kPluck);
            }
        // The beat.
        for (int e = 0; e < 8; ++e) {
            const double t = t0 + eighth * e;
            b.Hat(t, e % 2 ? 0.05f : 0.035f, 0.35f);
            if (s.beat == 0) continue;
            if (e == 0 || e == 4 || (e == 5 && bar % 2 == 1)) b.Kick(t, 0.5f);
            if (e == 2 || e == 6) b.Snare(t, 0.2f);
        }
        if (s.beat == 2 && bar + 1 == s.chords.size())
            for (int e = 0; e < 4; ++e) b.Snare(t0 + 3 * kBeat + e * kBeat / 4, 0.08f + 0.03f * e);
    }
}

std::vector<Section> MusicSections() {
    const Chord am{0, 3}, f{-4, 4}, c{3, 4}, g{-2, 4}, dm{5, 3}, em{7, 3}, e{7, 4};
    const std::vector<int> themeA = {
        0, kRest, 2, 3, 4, kRest, 3, 2,  1, kRest, 0,     1,     2,     kRest, kRest, kRest,  //
        3, kRest, 4, 5, 4, kRest, 3, 1,  2, kRest, 1,     0,     -1,    kRest, kRest, kRest,  //
        0, kRest, 2, 3, 4, kRest, 5, 4,  6, kRest, 5,     3,     2,     kRest, kRest, kRest,  //
        3, 4,     3, 2, 1, kRest, 0, -1, 0, kRest, kRest, kRest, kRest, kRest, -1,    -2};
    const std::vector<int> themeB = {5, kRest, 4,     kRest, 3, 4,     5,     kRest,
                                     6, kRest, 5,     kRest, 4, kRest, kRest, 3,  //
                                     3, kRest, 2,     3,     4, kRest, 3,     kRest,
                                     0, kRest, 1,     2,     3, kRest, kRest, kRest,  //
                                     5, kRest, 4,     kRest, 3, 4,     5,     kRest,
                                     7, kRest, 6,     kRest, 5, kRest, 4,     kRest,  //
                                     3, kRest, kRest, 2,     3, kRest, 4,     3,
                                     3, kRest, kRest, kRest, 2, kRest, 1,     kRest};
    const std::vector<int> breakdown(32, kRest);
    const std::vector<int> themeD = {
        0, 2, 3, 4, 5, kRest, 4, 3, 1, kRest, 2, 3,     2, kRest, 1,  kRest,  //
        3, 4, 5, 6, 5, kRest, 4, 3, 2, kRest, 1, kRest, 0, kRest, -1, kRest};
    return {
        {{am, f, c, g, am, f, c, g}, themeA, 1, false},
        {{f, g, em, am, f, g, e, e}, themeB, 1, true},
        {{dm, am, dm, e}, breakdown, 0, false},
        {{am, f, c, g}, themeD, 2, true},
    };
}

double MusicSeconds() {
    double seconds = 0;
    for (const Section& s : MusicSections()) seconds += kBar * static_cast<double>(s.chords.size());
    return seconds;
}

void ArrangeMusic(SynthBuffer& b) {
    double at = 0;
    for (const Section& s : MusicSections()) {
        Arrange(b, at, s);
        // The notes a section kept are let go (the next sections' pads are mostly other
        // chords): megabytes less at the peak for a little more synthesis off the start.
        b.ForgetNotes();
        at += kBar * static_cast<double>(s.chords.size());
    }
}

// A few notes of a tune, `beat` apart, in `seconds` of sound.
ClipPtr Tune(const char* name, const std::vector<int>& notes, double beat, double seconds,
             float gain, const ToneShape& shape, float pan) {
    SynthBuffer b(seconds, false);
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i] != kRest)
            b.Tone(beat * static_cast<double>(i), NoteHz(notes[i]), beat * 1.5, gain,
                   pan * (i % 2 ? 1.0f : -1.0f), shape);
    b.FadeOut(0.02);
    return b.ToClip(name);
}

// The fail page: a falling phrase, then a quiet bed under the page while the player decides.
constexpr double kFailSeconds = 16.0;

void ArrangeFailMusic(SynthBuffer& b) {
    const std::array<int, 4> phrase = {7, 3, 0, -5};
    for (size_t i = 0; i < phrase.size(); ++i)
        b.Tone(0.22 * static_cast<double>(i), NoteHz(phrase[i]), 0.3, 0.3f, 0.0f,
               ToneShape{.attack = 0.005,
                         .decay = 3.5,
                         .release = 0.1,
                         .partials = 5,
                         .brightness = 2.0,
                         .detune = 4});
    const ToneShape bed{.attack = 1.5,
                        .decay = 0.05,
                        .release = 2.5,
                        .partials = 4,
                        .brightness = 2.6,
                        .detune = 10};
    const std::array<int, 4> chord = {-24, -12, -9, -5};  // A minor, low and soft
    const std::array<float, 4> pans = {0.0f, -0.4f, 0.4f, 0.1f};
    for (size_t v = 0; v < chord.size(); ++v) {
        b.Tone(0.9, NoteHz(chord[v]), 12.0, 0.05f, pans[v], bed);
        b.ForgetNotes();  // each 14 s voice sounds once: megabytes not worth keeping
    }
    // A far-off bell now and then, so the bed breathes.
    const std::array<int, 4> bells = {3, 0, 7, -2};
    for (size_t i = 0; i < bells.size(); ++i)
        b.Tone(2.5 + 3.0 * static_cast<double>(i), NoteHz(bells[i]), 0.5, 0.035f,
               i % 2 ? 0.5f : -0.5f, kBell);
    b.FadeOut(3.0);
}

// A long clip: made piece by piece, a few seconds of it at a time, and kept as 16-bit
// samples, so that the whole of it is never in memory as floats.
struct LongSound {
    const char* name;
    double seconds;
    bool wrap;
    void (*arrange)(SynthBuffer& b);
    float normalise;  // the loudest sample's level, 0 to leave the levels as they are
};

const LongSound& MusicSound() {
    static const LongSound sound{"music", MusicSeconds(), true, ArrangeMusic, 0.5f};
    return sound;
}

const LongSound& FailSound() {
    static const LongSound sound{"fail", kFailSeconds, false, ArrangeFailMusic, 0};
    return sound;
}

constexpr double kPieceSeconds = 1.0;

// The long sound's samples, interleaved stereo, made `pieceSeconds` at a time. Made in pieces,
// a normalised one is gone through twice: once for its loudest sample, then for the samples.
// In one piece (where nothing else runs beside it, and the time counts more than the memory)
// the piece measured is the piece kept.
std::vector<int16_t> Synthesise(const LongSound& sound, double pieceSeconds) {
    const size_t frames = SynthBuffer::FramesFor(sound.seconds);
    const size_t piece = std::min(frames, SynthBuffer::FramesFor(pieceSeconds));
    const auto make = [&](size_t from) {
        SynthBuffer b = SynthBuffer::Piece(sound.seconds, sound.wrap, from, piece);
        sound.arrange(b);
        return b;
    };
    std::optional<SynthBuffer> whole;
    float most = 0;
    if (sound.normalise > 0)
        for (size_t from = 0; from < frames; from += piece) {
            SynthBuffer b = make(from);
            most = std::max(most, b.Loudest());
            if (piece == frames) whole = std::move(b);
        }
    std::vector<int16_t> out(2 * frames);
    for (size_t from = 0; from < frames; from += piece) {
        SynthBuffer b = whole ? std::move(*whole) : make(from);
        if (most > 0) b.Scale(sound.normalise / most);
        for (size_t i = 0; i < 2 * b.KeptFrames(); ++i) out[2 * from + i] = b.Pcm16(i);
    }
    return out;
}

ClipPtr MakeLong(const LongSound& sound) {
    if (!SynthesisHeard())
        return AudioClip::Silent(sound.name, 2, kSynthRate, SynthBuffer::FramesFor(sound.seconds));
    // Made here, before anything plays: at once.
    return AudioClip::MakePcm16(sound.name, 2, kSynthRate, Synthesise(sound, sound.seconds));
}

// A long clip left for later: silent, of its length, until it is made.
struct LateSound {
    std::shared_ptr<AudioClip> clip;
    const LongSound* sound;
};

// The long sound made as it is played, a piece just ahead of the playhead, to the samples
// Synthesise gives (a normalised one is gone through once first, for its loudest sample).
std::unique_ptr<ClipStream> Streamed(const LongSound& sound) {
    const size_t frames = SynthBuffer::FramesFor(sound.seconds);
    const size_t piece = std::min(frames, SynthBuffer::FramesFor(kPieceSeconds));
    float most = 0;
    if (sound.normalise > 0)
        for (size_t from = 0; from < frames; from += piece) {
            SynthBuffer b = SynthBuffer::Piece(sound.seconds, sound.wrap, from, piece);
            sound.arrange(b);
            most = std::max(most, b.Loudest());
        }
    const float gain = most > 0 ? sound.normalise / most : 0;
    auto make = [&sound, piece, gain](size_t index, size_t count, int16_t* out) {
        SynthBuffer b = SynthBuffer::Piece(sound.seconds, sound.wrap, index * piece, count);
        sound.arrange(b);
        if (gain > 0) b.Scale(gain);
        for (size_t i = 0; i < 2 * b.KeptFrames(); ++i) out[i] = b.Pcm16(i);
    };
    return std::make_unique<ClipStream>(2, frames, piece, sound.wrap, make);
}

// Starts them one after the other on a thread of their own (one at a time: each one's first
// pieces are made there). The thread owns what it works on, and nothing waits for it: a
// process that ends first just ends it.
void StartMaking(std::vector<LateSound> sounds) {
    if (sounds.empty()) return;
    std::thread([sounds = std::move(sounds)] {
        for (const LateSound& late : sounds) late.clip->Stream(Streamed(*late.sound));
    }).detach();
}

ClipPtr Later(const LongSound& sound, std::vector<LateSound>& pending) {
    std::shared_ptr<AudioClip> clip =
        AudioClip::Late(sound.name, 2, kSynthRate, SynthBuffer::FramesFor(sound.seconds));
    if (clip) pending.push_back({clip, &sound});
    return clip;
}

ClipPtr CompleteMusic() {
    SynthBuffer b(1.52, false);
    const std::array<int, 6> up = {3, 7, 10, 15, 19, 22};
    for (size_t i = 0; i < up.size(); ++i)
        b.Tone(0.12 * static_cast<double>(i), NoteHz(up[i]), 0.3, 0.22f,
               -0.5f + 0.2f * static_cast<float>(i), kLead);
    for (int n : {3, 10, 15}) b.Tone(0.72, NoteHz(n), 0.6, 0.12f, 0.0f, kPad);
    b.Kick(0.72, 0.4f);
    b.Noise(0.72, 0.5, 6, 0.06f, 0.0f, 1.0f);  // a cymbal wash
    b.FadeOut(0.25);
    return b.ToClip("complete");
}

ClipPtr Sweep(const char* name, double seconds, double f0, double f1, float gain, bool crunch) {
    SynthBuffer b(seconds, false);
    b.Glide(0, seconds, f0, f1, crunch ? gain * 0.5f : gain, 0.0f);
    if (crunch) b.Noise(0, seconds, 10, gain * 0.7f, 0.0f, 0.3f);
    b.FadeOut(0.01);
    return b.ToClip(name);
}

GameSounds Make(bool longOnesLater, std::vector<LateSound>& pending) {
    GameSounds s;
    if (longOnesLater && SynthesisHeard()) {
        s.music = Later(MusicSound(), pending);
        s.failMusic = Later(FailSound(), pending);
    } else {
        s.music = MakeLong(MusicSound());
        s.failMusic = MakeLong(FailSound());
    }
    s.completeMusic = CompleteMusic();
    s.coin = Tune("coin", {27, 34}, 0.05, 0.22, 0.35f, kBell, 0.2f);
    s.wrong = Sweep("wrong", 0.4, 220, 90, 0.4f, false);
    s.booster = Sweep("booster", 0.6, 200, 1200, 0.3f, false);
    s.smash = Sweep("smash", 0.25, 400, 60, 0.45f, true);
    s.click = Tune("click", {24}, 0.02, 0.06, 0.3f,
                   ToneShape{.attack = 0.001,
                             .decay = 40,
                             .release = 0.01,
                             .partials = 3,
                             .brightness = 2,
                             .detune = 0},
                   0.0f);
    s.jingle = Tune("jingle", {15, 19, 22, 27}, 0.09, 0.76, 0.3f, kBell, 0.3f);
    s.star = Tune("star", {22, 29}, 0.07, 0.34, 0.3f, kBell, 0.3f);
    s.chestCoin = Tune("chest coin", {31}, 0.03, 0.13, 0.3f, kBell, 0.0f);
    s.death = Sweep("death", 0.5, 300, 50, 0.4f, true);
    s.skinSwitch = Sweep("skin switch", 0.15, 600, 900, 0.25f, false);
    return s;
}

bool g_longOnesLater = false;
std::mutex g_pendingLock;
std::vector<LateSound> g_pending;  // of Sounds(), until MakeLongSoundsNow
bool g_askedNow = false;           // MakeLongSoundsNow came first: Sounds() starts them itself

}  // namespace

GameSounds MakeSounds(bool longOnesLater) {
    std::vector<LateSound> pending;
    GameSounds s = Make(longOnesLater, pending);
    StartMaking(std::move(pending));
    return s;
}

void MakeLongSoundsLater(bool later) {
    g_longOnesLater = later;
}

const GameSounds& Sounds() {
    static const GameSounds sounds = [] {
        std::lock_guard lock(g_pendingLock);
        GameSounds made = Make(g_longOnesLater, g_pending);
        if (g_askedNow) {
            StartMaking(std::move(g_pending));
            g_pending.clear();
        }
        return made;
    }();
    return sounds;
}

void MakeLongSoundsNow() {
    std::lock_guard lock(g_pendingLock);
    g_askedNow = true;
    StartMaking(std::move(g_pending));
    g_pending.clear();
}

}  // namespace fc::content

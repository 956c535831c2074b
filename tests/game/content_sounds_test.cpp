// The game's synthesised sounds: rate, stereo, band limits, the music loop and the fail bed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>

#include "content/sounds.h"
#include "content/synth.h"
#include "platform/audio/clip_stream.h"

namespace fc::content {
namespace {

// Power of the left channel at `hz` (a Goertzel filter over the whole clip), per frame.
double PowerAt(const AudioClip& clip, double hz, size_t from = 0, size_t to = 0) {
    if (to == 0) to = clip.frameCount();
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / clip.sampleRate());
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s = clip.Frame(i).left + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double n = static_cast<double>(to - from);
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / (n * n);
}

double Rms(const AudioClip& clip, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        const StereoFrame f = clip.Frame(i);
        sum += f.left * f.left + f.right * f.right;
    }
    return std::sqrt(sum / (2.0 * static_cast<double>(to - from)));
}

// Whether the streamed clip, read in order as a play reads it (each frame asked for until its
// piece is at hand), is the clip made whole, frame for frame.
bool StreamsTheSameSound(const AudioClip& late, const AudioClip& whole) {
    const ClipStream* stream = late.stream();
    if (!stream || late.frameCount() != whole.frameCount()) return false;
    for (size_t i = 0; i < whole.frameCount(); ++i) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stream->Holds(i)) {
            late.Frame(i);
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!(late.Frame(i) == whole.Frame(i))) return false;
    }
    return true;
}

TEST(ContentSounds, EveryClipIsStereoAt48kHz) {
    const GameSounds& s = Sounds();
    for (const ClipPtr& c :
         {s.music, s.failMusic, s.completeMusic, s.coin, s.wrong, s.booster, s.smash, s.click,
          s.jingle, s.star, s.chestCoin, s.death, s.skinSwitch}) {
        ASSERT_TRUE(c);
        SCOPED_TRACE(c->name());
        EXPECT_EQ(c->sampleRate(), 48000);
        EXPECT_EQ(c->channels(), 2);
        // A one-shot starts and ends at rest, so starting or ending it can't click.
        if (c != s.music) {
            EXPECT_LT(std::abs(c->Frame(0).left), 0.01f);
            EXPECT_LT(std::abs(c->Frame(c->frameCount() - 1).left), 0.01f);
        }
    }
}

// A run where nothing listens makes its sounds as silent clips: the same lengths, so every play
// keeps its time (replays are the same headless and in the window), and no samples.
TEST(ContentSounds, UnheardSynthesisKeepsEachLengthAndNoSamples) {
    auto make = [](bool heard) {
        SetSynthesisHeard(heard);
        SynthBuffer b(1.25, false);
        b.Tone(0.1, NoteHz(0), 0.5, 0.5f, 0, {});
        b.Kick(0.6, 0.8f);
        b.Normalise(0.9f);
        b.FadeOut(0.2);
        return b.ToClip("probe");
    };
    const ClipPtr heard = make(true);
    const ClipPtr unheard = make(false);
    SetSynthesisHeard(true);
    ASSERT_TRUE(heard && unheard);
    EXPECT_EQ(unheard->frameCount(), heard->frameCount());
    EXPECT_EQ(unheard->LengthSeconds(), heard->LengthSeconds());
    EXPECT_EQ(unheard->channels(), 2);
    EXPECT_TRUE(unheard->samples().empty()) << "an unheard clip kept its samples";
    EXPECT_EQ(unheard->Frame(heard->frameCount() / 2).left, 0.0f);
    EXPECT_GT(Rms(*heard, 0, heard->frameCount()), 0.01) << "the heard clip is silent";
}

// The window's start does not wait for the long clips: they come as late clips, of their
// lengths from the start, and once made they are the very sound made the usual way, kept a
// few pieces at a time as they are played instead of whole.
TEST(ContentSounds, TheLongClipsMadeLaterAreTheSameSound) {
    const GameSounds& made = Sounds();
    const GameSounds later = MakeSounds(true);
    for (auto [late, now] :
         {std::pair{later.music, made.music}, {later.failMusic, made.failMusic}}) {
        ASSERT_TRUE(late && now);
        SCOPED_TRACE(now->name());
        EXPECT_EQ(late->name(), now->name());
        EXPECT_EQ(late->frameCount(), now->frameCount()) << "a play of it would not keep its time";
        EXPECT_EQ(late->channels(), 2);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!late->Ready() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(late->Ready()) << "never made";
        ASSERT_TRUE(late->stream());
        EXPECT_LT(late->stream()->KeptSamples(), now->samples().size() / 2) << "kept whole";
        EXPECT_TRUE(StreamsTheSameSound(*late, *now));
    }
    EXPECT_TRUE(later.completeMusic->Ready()) << "a short clip was left for later too";
    // Unheard, nothing is left for later: the silent clips are there at once.
    SetSynthesisHeard(false);
    const GameSounds unheard = MakeSounds(true);
    SetSynthesisHeard(true);
    EXPECT_TRUE(unheard.music->Ready());
    EXPECT_EQ(unheard.music->frameCount(), made.music->frameCount());
}

TEST(ContentSounds, TonesAreBandLimited) {
    // A bright 5 kHz tone asking for ten partials: the 5th and above lie past the band limit and
    // would fold back to 23, 18, 13 and 8 kHz if they were added.
    SynthBuffer b(0.5, false);
    b.Tone(0, 5000, 0.5, 0.5f, 0.0f,
           {.attack = 0.001,
            .decay = 0,
            .release = 0.01,
            .partials = 10,
            .brightness = 1,
            .detune = 0});
    const ClipPtr clip = b.ToClip("bright");
    const double fundamental = PowerAt(*clip, 5000);
    EXPECT_GT(PowerAt(*clip, 20000), fundamental * 1e-2);  // the 4th partial is there
    for (double alias : {23000.0, 18000.0, 13000.0, 8000.0})
        EXPECT_LT(PowerAt(*clip, alias), fundamental * 1e-6) << alias << " Hz";
}

TEST(ContentSounds, TheMusicIsALongLoopWithBassBeatAndWidth) {
    const AudioClip& m = *Sounds().music;
    EXPECT_GE(m.LengthSeconds(), 40.0);  // several sections, not a few bars going round
    // The seam: the last frame runs into the first as smoothly as any two neighbours.
    const StereoFrame last = m.Frame(m.frameCount() - 1), first = m.Frame(0);
    EXPECT_LT(std::abs(last.left - first.left), 0.05f);
    // Bass under 150 Hz and a beat: every half-second window has sound, bass included.
    const size_t half = 24000;
    double leftMinusRight = 0;
    for (size_t w = 0; w + half <= m.frameCount(); w += half) {
        EXPECT_GT(Rms(m, w, w + half), 0.01) << "silent window at " << w / 48000.0 << " s";
        for (size_t i = w; i < w + half; i += 97)
            leftMinusRight += std::abs(m.Frame(i).left - m.Frame(i).right);
    }
    EXPECT_GT(leftMinusRight, 1.0);  // stereo, not the same signal twice
    double bass = 0;
    for (double hz = 55; hz < 150; hz += 5) bass += PowerAt(m, hz, 0, 8 * 48000);
    EXPECT_GT(bass, 1e-6);
    // The sections differ: the quiet one (32 to 40 s) is well below the first.
    EXPECT_LT(Rms(m, 32 * 48000, 40 * 48000), 0.8 * Rms(m, 0, 16 * 48000));
}

TEST(ContentSounds, TheFailPageHasAQuietBedNotSilence) {
    const AudioClip& f = *Sounds().failMusic;
    EXPECT_GE(f.LengthSeconds(), 12.0);
    const size_t half = 24000;
    for (size_t w = 48000 * 3 / 2; w + half <= 12 * 48000; w += half) {
        const double rms = Rms(f, w, w + half);
        EXPECT_GT(rms, 1e-3) << "digital silence at " << w / 48000.0 << " s";
        EXPECT_LT(rms, 0.1) << "the bed is not quiet at " << w / 48000.0 << " s";
    }
}

}  // namespace
}  // namespace fc::content

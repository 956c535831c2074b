// Nothing is cut mid-waveform: every way a play can be cut short fades it out, and a change of
// mute or volume glides, so no click reaches the speaker.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/platform/audio/audio_test_support.h"

namespace fc::test {
namespace {

// A full-scale step from the held level to silence would be 0.5; a fade over a few ms moves at
// most a few thousandths a sample.
constexpr float kMaxStep = 0.01f;

float LargestStep(const AudioMixer& mixer, uint64_t from, uint64_t to) {
    float most = 0;
    for (uint64_t c = from + 1; c < to; ++c) {
        const StereoFrame a = Heard(mixer, c - 1), b = Heard(mixer, c);
        most = std::max({most, std::abs(b.left - a.left), std::abs(b.right - a.right)});
    }
    return most;
}

TEST(AudioFade, EveryCutFadesToSilenceWithoutAStep) {
    struct Case {
        const char* why;  // the fault it catches: this way of cutting a play clicks
        std::function<void(World&, AudioSource&)> cut;
    };
    const Case cases[] = {
        {.why = "Stop", .cut = [](World&, AudioSource& s) { s.Stop(); }},
        {.why = "another clip",
         .cut = [](World&, AudioSource& s) { s.SetClip(Constant("other", 0.0f, kRate)); }},
        {.why = "mute", .cut = [](World&, AudioSource& s) { s.SetMute(true); }},
        {.why = "disabled (the music switch)",
         .cut = [](World&, AudioSource& s) { s.SetEnabled(false); }},
        {.why = "object hidden",
         .cut = [](World&, AudioSource& s) { s.object().SetActive(false); }},
        {.why = "destroyed (a scene reload)",
         .cut = [](World& w, AudioSource& s) { w.Destroy(s.object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        AudioSource& s = NewSource(world, "music", Constant("hum", 0.5f, 10 * kRate));
        s.Play();
        RunFrames(world, 3);
        const uint64_t cutAt = mixer.Clock();
        c.cut(world, s);
        RunFrames(world, 3);
        const uint64_t fade = mixer.FadeFrames();
        EXPECT_GT(fade, 48u);   // at least a millisecond
        EXPECT_LE(fade, 480u);  // and short enough to feel instant
        EXPECT_NEAR(HeardLeft(mixer, cutAt - 1), 0.5f, 1e-6);
        EXPECT_LT(LargestStep(mixer, cutAt - 1, mixer.Clock()), kMaxStep);
        // Silent once the fade after the play's logged end is over (a destroy lands at the end
        // of its frame).
        const std::vector<PlayEvent> events = EventsOf(mixer, "hum");
        ASSERT_EQ(events.size(), 1u);
        const uint64_t end = events[0].stop.value_or(cutAt);  // a muted play goes on unheard
        EXPECT_TRUE(SilentBetween(mixer, end + fade, mixer.Clock()));
        EXPECT_EQ(mixer.TailCount(), 0);
    }
}

TEST(AudioFade, UnmuteAndVolumeGlideAndTheLogKeepsTheCut) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    AudioSource& s = NewSource(world, "music", Constant("hum", 0.5f, 10 * kRate));
    s.SetMute(true);
    s.Play();
    RunFrames(world, 2);
    s.SetMute(false);
    RunFrames(world, 2);
    s.SetVolume(0.2f);
    RunFrames(world, 2);
    EXPECT_LT(LargestStep(mixer, 0, mixer.Clock()), kMaxStep);
    EXPECT_NEAR(HeardLeft(mixer, mixer.Clock() - 1), 0.1f, 1e-6);

    // The play log says it stopped where Stop was called: the fade is not a play of its own.
    const uint64_t cutAt = mixer.Clock();
    s.Stop();
    RunFrames(world, 1);
    const std::vector<PlayEvent> events = EventsOf(mixer, "hum");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].stop, cutAt);
    EXPECT_EQ(events[0].end, PlayEnd::Stopped);

    // Starting again lets the old play fade out under the new one's own attack.
    s.Play();
    RunFrames(world, 1);
    s.Play();
    EXPECT_EQ(mixer.TailCount(), 1);
    RunFrames(world, 1);
    EXPECT_EQ(mixer.TailCount(), 0);
}

// The music is made while the game starts: its source plays a late clip, in silence, and
// fades it up from where the play has got to when the samples come.
TEST(AudioFade, ALateClipFadesUpWhereThePlayHasGotTo) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    const size_t frames = 10 * kRate;
    std::shared_ptr<AudioClip> late = AudioClip::Late("late ramp", 1, kRate, frames);
    AudioSource& s = NewSource(world, "music", late);
    s.SetLoop(true);
    s.Play();
    RunFrames(world, 3);
    EXPECT_TRUE(SilentBetween(mixer, 0, mixer.Clock()));
    std::vector<float> ramp(frames);
    for (size_t i = 0; i < frames; ++i) ramp[i] = 0.1f + static_cast<float>(i) * kRampStep;
    ASSERT_TRUE(late->Fill(std::move(ramp)));
    const uint64_t arrivedAt = mixer.Clock();
    EXPECT_NEAR(s.PlaybackSeconds(), 3.0 * kChunk / kRate, 1e-9) << "the play lost its time";
    const int fadeFrames = static_cast<int>(AudioSource::kArrivalFadeSeconds * 60) + 2;
    RunFrames(world, fadeFrames);
    // Heard from where the play is, at full level once faded up...
    const uint64_t last = mixer.Clock() - 1;
    EXPECT_NEAR(HeardLeft(mixer, last), 0.1f + static_cast<float>(last) * kRampStep, 1e-5);
    // ...rising slowly, not in a step (a step of 0.1 would click), nor in the few
    // milliseconds of a volume glide (it comes in mid-phrase).
    EXPECT_LT(LargestStep(mixer, arrivedAt, mixer.Clock()), 0.001f);
    const uint64_t halfway =
        arrivedAt + static_cast<uint64_t>(AudioSource::kArrivalFadeSeconds * kRate / 2);
    EXPECT_NEAR(HeardLeft(mixer, halfway), 0.5f * (0.1f + halfway * kRampStep), 0.01f);
    // Later changes glide as quickly as ever.
    const uint64_t mutedAt = mixer.Clock();
    s.SetMute(true);
    RunFrames(world, 1);
    EXPECT_TRUE(SilentBetween(mixer, mutedAt + mixer.FadeFrames(), mixer.Clock()));
}

TEST(AudioFade, NobodyListeningKeepsNoTails) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    mixer.SetListened(false);
    AudioSource& s = NewSource(world, "music", Constant("hum", 0.5f, kRate));
    s.Play();
    RunFrames(world, 1);
    s.Stop();
    EXPECT_EQ(mixer.TailCount(), 0);
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

TEST(AudioFade, ASceneReloadFadesTheOldScenesSoundOut) {
    World world;
    AudioSource* music = nullptr;
    world.RegisterScene(0, "Level", [&](World& w) {
        music = &NewSource(w, "music", Constant("hum", 0.5f, 10 * kRate));
        music->SetLoop(true);
    });
    world.LoadSceneNow(0);
    music->Play();
    RunFrames(world, 3);
    AudioMixer& mixer = world.Get<AudioMixer>();
    const uint64_t reloadAt = mixer.Clock();
    world.LoadScene(0);  // the new scene's source stays quiet
    RunFrames(world, 3);
    EXPECT_LT(LargestStep(mixer, reloadAt - 1, mixer.Clock()), kMaxStep);
    EXPECT_TRUE(SilentBetween(mixer, mixer.Clock() - kChunk, mixer.Clock()));
}

}  // namespace
}  // namespace fc::test

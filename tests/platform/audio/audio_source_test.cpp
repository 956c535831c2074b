/*
 * Drives an audio source through a whole simulated world and checks the result by sample position.
 * Each test builds a fresh World, changes a source between calls to RunFrames, and then compares
 * what the mixer rendered and the play events it logged with clock values worked out by hand. A
 * tick renders kChunk (800) output frames, so a call made after 15 ticks acts at clock 12000. Ramp
 * clips show where in the clip the source is, while constant clips show levels and the exact edges
 * of a sound. The literal clock values rely on a default rate of 48000.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio_test_support.h"

namespace fc::test {
namespace {

TEST(AudioSource, ADelayedStartWaitsInGameTimeAndStartsOnItsExactSample) {
    struct Case {
        const char* why;
        float timeScale;
        float delay;
        uint64_t start;  // mixer clock of the first frame heard
    };
    // The start is delay / timeScale * 48000. With 0.25 s at scale 0.5 the wait is 0.5 s, or 24000
    // frames. The last case gives 2520, which is three whole ticks (2400) and 120 samples into the
    // fourth.
    const Case cases[] = {
        {"at time scale 1 the wait is the delay", 1.0f, 0.5f, 24000},
        {"at time scale 0.5 game time runs at half speed, so the wait lasts twice as long", 0.5f,
         0.25f, 24000},
        {"at time scale 2 the wait lasts half as long", 2.0f, 1.0f, 24000},
        {"a wait ending inside a frame starts on its sample, not on the next frame", 1.0f, 0.01f,
         480},
        {"a wait over several frames still ends on its sample", 1.0f, 0.0525f, 2520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        world.Time().timeScale = c.timeScale;
        AudioSource& s = NewSource(world, "sfx", Constant("chime", 0.5f, 4800));
        AudioMixer& mixer = world.Get<AudioMixer>();
        s.PlayDelayed(c.delay);
        EXPECT_TRUE(s.IsPlaying());
        // A source that is waiting already counts as playing, so IsPlaying alone can't tell a
        // pending start from a sounding one.
        EXPECT_TRUE(s.IsWaitingToStart());
        // The division gives the whole ticks before the start, one more renders the tick holding
        // it, and one is to spare. For 2520 that is 3 + 2 = 5 ticks, or 4000 frames.
        RunFrames(world, static_cast<int>(c.start / kChunk) + 2);
        EXPECT_TRUE(SilentBetween(mixer, 0, c.start));
        // With the silence checked just before it, this pins the first audible sample exactly. It
        // also shows that a start has no fade-in, since the very first sample is at full level.
        EXPECT_FLOAT_EQ(HeardLeft(mixer, c.start), 0.5f);
        const std::vector<PlayEvent> events = EventsOf(mixer, "chime");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].start, c.start);
        EXPECT_FALSE(s.IsWaitingToStart());
    }
}

TEST(AudioSource, TimeScaleZeroHoldsTheWaitWhileTheClockAndPlayingSoundRunOn) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    AudioSource& music = NewSource(world, "music", Ramp("theme", 3 * kRate));
    AudioSource& chime = NewSource(world, "sfx", Constant("chime", 0.5f, 4800));
    music.Play();
    chime.PlayDelayed(0.5f);
    // Set before the first tick, so none of the 0.5 s wait has been used up when time stops.
    world.Time().timeScale = 0;
    RunFrames(world, 60);

    // The wall clock ran a second: the mixer rendered it and the music moved a second on.
    EXPECT_EQ(mixer.Clock(), 48000u);
    EXPECT_NEAR(music.PlaybackSeconds(), 1.0, 1e-9);
    // The ramp starts at 0, so the last rendered frame should hold 47999 * 0.00001 = 0.47999. The
    // chime at 0.5 would be added on top had it started.
    EXPECT_NEAR(HeardLeft(mixer, 47999), 47999 * kRampStep, 1e-6);
    // The wait did not move: still asked for, not started.
    EXPECT_TRUE(chime.IsPlaying());
    EXPECT_TRUE(chime.IsWaitingToStart());
    EXPECT_TRUE(EventsOf(mixer, "chime").empty());

    world.Time().timeScale = 1;
    // The full 0.5 s is still owed, which is 30 ticks. The start then falls on the first sample of
    // the 31st tick, so 30 ticks would not render it.
    RunFrames(world, 31);
    const std::vector<PlayEvent> events = EventsOf(mixer, "chime");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].start, 48000u + 24000u);
}

TEST(AudioSource, AClipThatLoopsPlaysOnPastItsEndAndOneThatDoesntEnds) {
    struct Case {
        const char* why;
        bool loop;
        bool playingAfter;
        PlayEnd end;
        // Empty while the play is still going on, as a looping one is.
        std::optional<uint64_t> stop;
        float heardAfterEnd;   // at clock 12100, one hundred frames past the clip's length
        double positionAfter;  // after 61 frames, 48800 frames of play
    };
    // 61 ticks are 48800 frames. Four rounds of 12000 use 48000 of them, which leaves the looping
    // source 800 frames into its fifth round. The source that has ended reports position 0, not
    // the clip's length.
    const Case cases[] = {
        {"a clip that doesn't loop ends by itself on its last frame", false, false, PlayEnd::Ended,
         12000, 0.0f, 0.0},
        {"a looping clip starts over at its first frame and plays on", true, true, PlayEnd::Playing,
         std::nullopt, 0.1f + 100 * kRampStep, 800.0 / kRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        AudioSource& s = NewSource(world, "sfx", Ramp("hum", 12000, 0.1f));
        s.SetLoop(c.loop);
        s.Play();
        RunFrames(world, 61);
        EXPECT_EQ(s.IsPlaying(), c.playingAfter);
        EXPECT_NEAR(s.PlaybackSeconds(), c.positionAfter, 1e-9);
        // The clip plays to its very last frame.
        EXPECT_NEAR(HeardLeft(mixer, 11999), 0.1f + 11999 * kRampStep, 1e-6);
        EXPECT_NEAR(HeardLeft(mixer, 12100), c.heardAfterEnd, 1e-6);
        const std::vector<PlayEvent> events = EventsOf(mixer, "hum");
        // Coming round the loop logs no new play: five rounds are still one event.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].end, c.end);
        EXPECT_EQ(events[0].stop, c.stop);
    }
}

TEST(AudioSource, AMutedSourceIsSilentButPlaysOnAndEndsOnTime) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    AudioSource& s = NewSource(world, "music", Ramp("theme", kRate, 0.1f));
    s.Play();
    RunFrames(world, 15);  // 12000 frames heard
    s.SetMute(true);
    RunFrames(world, 15);
    // (after the short fade that keeps muting from clicking)
    EXPECT_TRUE(SilentBetween(mixer, 12000 + mixer.FadeFrames(), 24000));
    EXPECT_TRUE(s.IsPlaying());
    // 30 ticks have passed, 15 of them muted, and the position counts them all: 24000 / 48000 =
    // 0.5 s.
    EXPECT_NEAR(s.PlaybackSeconds(), 0.5, 1e-9);

    // Unmuted, it is heard from where it has got to, not from where it was muted.
    s.SetMute(false);
    RunFrames(world, 1);
    // The level glides back up after unmuting, so the ramp is compared only once the glide is
    // over. FadeFrames must stay below 800 here, or this clock lies beyond the single tick
    // rendered.
    const uint64_t glided = 24000 + mixer.FadeFrames();
    EXPECT_NEAR(HeardLeft(mixer, glided), 0.1f + static_cast<float>(glided) * kRampStep, 1e-6);

    // Muted to the end, it still ends when its clip does.
    s.SetMute(true);
    // 31 ticks are done and the clip needs 60. These 40 bring the clock to 56800, well past its
    // end at 48000.
    RunFrames(world, 40);
    EXPECT_FALSE(s.IsPlaying());
    const std::vector<PlayEvent> events = EventsOf(mixer, "theme");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].end, PlayEnd::Ended);
    EXPECT_EQ(events[0].stop, std::optional<uint64_t>(48000));
}

TEST(AudioSource, VolumeScalesTheSamplesWithinZeroToOne) {
    struct Case {
        const char* why;
        float set;
        float kept;
        float heard;  // of a clip at 0.5
    };
    // Each heard value is the kept volume times the clip's 0.5.
    const Case cases[] = {
        {"full volume plays the clip as it is", 1.0f, 1.0f, 0.5f},
        {"half volume halves the samples", 0.5f, 0.5f, 0.25f},
        {"volume 0 is silent", 0.0f, 0.0f, 0.0f},
        {"above 1 is held at 1, never amplified", 1.5f, 1.0f, 0.5f},
        {"below 0 is held at 0, never inverted", -0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        AudioSource& s = NewSource(world, "sfx", Constant("tone", 0.5f, kRate));
        s.SetVolume(c.set);
        // The limit is applied when the volume is set, so the getter gives the held value, not the
        // one passed in.
        EXPECT_FLOAT_EQ(s.volume(), c.kept);
        s.Play();
        RunFrames(world, 1);
        // Compares both channels, since a mono clip must come out equally left and right. Exact
        // equality works because 0.5, 0.25 and 0 have exact float values.
        EXPECT_EQ(Heard(mixer, 400), (StereoFrame{c.heard, c.heard}));
    }
}

TEST(AudioSource, PitchAndTheClipsOwnRateSetHowLongItPlays) {
    struct Case {
        const char* why;
        int clipRate;
        size_t clipFrames;
        float pitch;
        uint64_t stop;  // mixer clock of the first frame after the sound
    };
    // The stop is clipFrames * (kRate / clipRate) / pitch. In the last case 12000 * 2 / 2 = 12000:
    // the slower clip rate and the doubled pitch cancel out, and one clip frame goes to each
    // output frame.
    const Case cases[] = {
        {"pitch 1 plays the clip in its own length", kRate, 24000, 1.0f, 24000},
        {"pitch 2 finishes in half the time", kRate, 24000, 2.0f, 12000},
        {"pitch 0.5 takes twice the time", kRate, 24000, 0.5f, 48000},
        {"a clip at half the output rate still lasts its own length in seconds", kRate / 2, 12000,
         1.0f, 24000},
        {"the clip's rate and the pitch both count", kRate / 2, 12000, 2.0f, 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        AudioSource& s = NewSource(world, "sfx", Constant("tone", 0.5f, c.clipFrames, c.clipRate));
        s.SetPitch(c.pitch);
        s.Play();
        RunFrames(world, static_cast<int>(c.stop / kChunk) + 2);
        EXPECT_FALSE(s.IsPlaying());
        // The samples on both sides of the stop fix the end to one frame. The last one is still at
        // full level, so a clip that runs out by itself is not faded.
        EXPECT_FLOAT_EQ(HeardLeft(mixer, c.stop - 1), 0.5f);
        EXPECT_FLOAT_EQ(HeardLeft(mixer, c.stop), 0.0f);
        const std::vector<PlayEvent> events = EventsOf(mixer, "tone");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].stop, std::optional<uint64_t>(c.stop));
    }
}

TEST(AudioSource, ResamplingInterpolatesBetweenNeighbouringFrames) {
    struct Case {
        const char* why;
        int clipRate;
        float pitch;
        double step;  // clip frames per output frame
    };
    // The step is pitch * clipRate / kRate. The first and last cases both give 0.5, one through
    // the pitch and the other through the clip's rate.
    const Case cases[] = {
        {"pitch 0.5 lands halfway between frames", kRate, 0.5f, 0.5},
        {"pitch 1.5 lands between frames too", kRate, 1.5f, 1.5},
        {"a clip at half the output rate is interpolated, not repeated", kRate / 2, 1.0f, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        AudioSource& s = NewSource(world, "sfx", Ramp("ramp", 4800, 0.0f, c.clipRate));
        s.SetPitch(c.pitch);
        s.Play();
        RunFrames(world, 1);
        // Odd output frames with a step of 0.5 or 1.5 land halfway between two clip frames: frame
        // 3 at step 1.5 is position 4.5. Even ones would land on whole frames and prove nothing
        // about interpolation.
        for (uint64_t j : {1u, 3u, 101u, 555u}) {
            SCOPED_TRACE(j);
            // On a straight ramp the interpolated value is simply position * kRampStep. Picking
            // the nearest frame instead would be off by half a step, 5e-6, which is far outside
            // the tolerance.
            EXPECT_NEAR(HeardLeft(mixer, j), static_cast<double>(j) * c.step * kRampStep, 1e-7);
        }
        // The position is in the clip's own seconds, not in output time. At pitch 1.5 one tick
        // moves it 800 * 1.5 / 48000 = 0.025 s, though only 1/60 s went by.
        EXPECT_NEAR(s.PlaybackSeconds(), kChunk * c.step / c.clipRate, 1e-9);
    }
}

TEST(AudioSource, PastItsLastFrameAClipBlendsIntoItsStartOnlyWhenLooping) {
    struct Case {
        const char* why;
        bool loop;
        float heard;  // halfway between the clip's last frame and what follows it
    };
    // Frame 99 of the 100-frame ramp, 0.10099. Blended with the first frame it gives 0.100495, a
    // difference the 1e-6 tolerance can tell apart.
    const float last = 0.1f + 99 * kRampStep;
    const Case cases[] = {
        {"a clip that doesn't loop holds its last frame", false, last},
        {"a looping clip blends its last frame with its first", true, (last + 0.1f) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        AudioSource& s = NewSource(world, "sfx", Ramp("ramp", 100, 0.1f));
        s.SetLoop(c.loop);
        s.SetPitch(0.5f);
        s.Play();
        RunFrames(world, 1);
        // At pitch 0.5 the 100 clip frames last 200 output frames, so 199 is the last one before
        // the clip ends or comes round.
        EXPECT_NEAR(HeardLeft(mixer, 199), c.heard, 1e-6);  // at clip position 99.5
    }
}

TEST(AudioSource, StartingAgainOrChangingTheClipReplacesWhatWasPlaying) {
    struct Case {
        const char* why;
        std::function<void(AudioSource&, const ClipPtr& other)> act;
        bool playing;
        float heard;  // at clock 12400, just after the act and the old play's fade-out
        std::vector<std::pair<std::string, uint64_t>> starts;
    };
    // A play restarted at 12000 is 400 frames in at clock 12400, so it gives 0.104. Had the old
    // play simply gone on, the ramp would give 0.224 there.
    const float restarted = 0.1f + 400 * kRampStep;
    const Case cases[] = {
        {"Play on a playing source restarts it from the beginning",
         [](AudioSource& s, const ClipPtr&) { s.Play(); },
         true,
         restarted,
         {{"theme", 0}, {"theme", 12000}}},
        {"PlayDelayed on a playing source stops it at once and then waits",
         [](AudioSource& s, const ClipPtr&) { s.PlayDelayed(0.1f); },
         true,
         0.0f,
         {{"theme", 0}, {"theme", 16800}}},
        {"a new clip and Play replace the old clip with the new one",
         [](AudioSource& s, const ClipPtr& other) {
             // Changing the clip stops the source, as the case below shows, so Play has to come
             // after it.
             s.SetClip(other);
             s.Play();
         },
         true,
         0.7f,
         {{"theme", 0}, {"jingle", 12000}}},
        {"a new clip alone stops the old one",
         [](AudioSource& s, const ClipPtr& other) { s.SetClip(other); },
         false,
         0.0f,
         {{"theme", 0}}},
        {"Stop ends it",
         [](AudioSource& s, const ClipPtr&) { s.Stop(); },
         false,
         0.0f,
         {{"theme", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        AudioSource& s = NewSource(world, "music", Ramp("theme", kRate, 0.1f));
        s.Play();
        RunFrames(world, 15);
        c.act(s, Constant("jingle", 0.7f, kRate));
        EXPECT_EQ(s.IsPlaying(), c.playing);
        // Brings the clock to 18400. That is past 16800, where the 0.1 s delayed start falls
        // (12000 + 4800), so its event is in the log.
        RunFrames(world, 8);
        // The sample at 12400 must hold only the new sound. A fade of 400 frames or more would
        // leave some of the old play mixed into it.
        ASSERT_LT(mixer.FadeFrames(), 400u);
        EXPECT_NEAR(HeardLeft(mixer, 12400), c.heard, 1e-6);
        const std::vector<PlayEvent> events = mixer.Events();
        // Stops the test on a wrong count, since the loop below indexes both lists and events[0]
        // is read after it.
        ASSERT_EQ(events.size(), c.starts.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].clip, c.starts[i].first);
            EXPECT_EQ(events[i].start, c.starts[i].second);
        }
        // What was playing before the act ended right there.
        EXPECT_EQ(events[0].stop, std::optional<uint64_t>(12000));
        // Only says that the old play is over. The cases end it in different ways, and the exact
        // reason is left open.
        EXPECT_NE(events[0].end, PlayEnd::Playing);
    }
}

TEST(AudioSource, ASourceWithoutItsSpeakerIsSilentAndStopped) {
    struct Way {
        const char* why;
        std::function<void(AudioSource&, bool on)> set;
    };
    const Way ways[] = {
        {"the component disabled", [](AudioSource& s, bool on) { s.SetEnabled(on); }},
        {"its object hidden", [](AudioSource& s, bool on) { s.object().SetActive(on); }},
        {"a parent hidden", [](AudioSource& s, bool on) { s.object().Parent()->SetActive(on); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        // The source needs a parent of its own, because the third way reaches it through Parent().
        SceneObject& parent = world.Create("group");
        AudioSource& s = world.Create("sfx", &parent).Add<AudioSource>();
        s.SetClip(Constant("tone", 0.5f, kRate));
        // Looping rules out the clip running out by itself, so a stop can only come from losing
        // the speaker.
        s.SetLoop(true);
        s.Play();
        RunFrames(world, 15);
        w.set(s, false);
        // Checked before another tick: the source stops within the call that takes the speaker
        // away.
        EXPECT_FALSE(s.IsPlaying());
        // Asking to play while the speaker is away does nothing.
        s.Play();
        s.PlayDelayed(0.1f);
        EXPECT_FALSE(s.IsPlaying());
        RunFrames(world, 15);
        // Getting it back resumes nothing.
        w.set(s, true);
        RunFrames(world, 15);
        EXPECT_FALSE(s.IsPlaying());
        EXPECT_TRUE(SilentBetween(mixer, 12000 + mixer.FadeFrames(), mixer.Clock()));
        const std::vector<PlayEvent> events = mixer.Events();
        // Still one event, so the Play and PlayDelayed asked for while the speaker was away were
        // dropped and not kept for later.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].end, PlayEnd::Silenced);
        EXPECT_EQ(events[0].stop, std::optional<uint64_t>(12000));

        // A wait for a delayed start ends with the speaker, too.
        s.PlayDelayed(0.5f);
        // Off and on again with no tick between. The wait must be cancelled at the moment of the
        // change, because a check made once a tick would miss it.
        w.set(s, false);
        w.set(s, true);
        // 40 ticks are 32000 frames, more than the 24000 of the cancelled wait, so a start that
        // survived would show up in the log.
        RunFrames(world, 40);
        EXPECT_FALSE(s.IsPlaying());
        EXPECT_EQ(mixer.Events().size(), 1u);
    }
}

TEST(AudioSource, ACloneCopiesTheSettingsButNotWhatIsPlaying) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    AudioSource& original = NewSource(world, "coin", Constant("ping", 0.5f, kRate));
    original.SetLoop(true);
    original.SetVolume(0.5f);
    original.SetPitch(2.0f);
    original.Play();
    RunFrames(world, 1);

    AudioSource& copy = *world.Clone(original.object()).Get<AudioSource>();
    EXPECT_EQ(copy.clip(), original.clip());
    EXPECT_TRUE(copy.loop());
    EXPECT_FLOAT_EQ(copy.volume(), 0.5f);
    EXPECT_FLOAT_EQ(copy.pitch(), 2.0f);
    EXPECT_FALSE(copy.IsPlaying());
    // The copy is counted by the mixer from its creation, before it has played anything.
    EXPECT_EQ(mixer.SourceCount(), 2);

    // The copy plays on its own and is heard alongside the original.
    copy.Play();
    RunFrames(world, 1);
    // Each source plays 0.5 at volume 0.5, so 0.25 apiece, and the mixer adds them to 0.5. One
    // source alone would give 0.25.
    EXPECT_FLOAT_EQ(HeardLeft(mixer, kChunk + 10), 0.5f);
    copy.Stop();
    EXPECT_TRUE(original.IsPlaying());
    const std::vector<PlayEvent> events = mixer.Events();
    // Events come in the order the plays started, so the original is at 0 and the copy at 1.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].end, PlayEnd::Playing);
    EXPECT_EQ(events[1].end, PlayEnd::Stopped);
}

TEST(AudioSource, ADestroyedSourceLeavesTheMixer) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    AudioSource& playing = NewSource(world, "music", Constant("theme", 0.5f, kRate));
    AudioSource& waiting = NewSource(world, "sfx", Constant("chime", 0.25f, kRate));
    playing.SetLoop(true);
    playing.Play();
    waiting.PlayDelayed(0.5f);
    RunFrames(world, 2);
    // The source still waiting for its delayed start is counted as well.
    ASSERT_EQ(mixer.SourceCount(), 2);

    // Removed at the end of the frame: that frame's chunk is still heard.
    world.Destroy(playing.object());
    world.Destroy(waiting.object());
    // Destroy only marks the objects, and this third tick removes them at its end. From here on
    // the test asks only the mixer and leaves the two source references alone.
    RunFrames(world, 1);
    EXPECT_EQ(mixer.SourceCount(), 0);
    // The clock reaches 43 * 800 = 34400, past 24000 where the chime was due. A start that
    // outlived its source would break the silence checked below.
    RunFrames(world, 40);
    EXPECT_FLOAT_EQ(HeardLeft(mixer, 3 * kChunk - 1), 0.5f);
    EXPECT_TRUE(SilentBetween(mixer, 3 * kChunk + mixer.FadeFrames(), mixer.Clock()));
    const std::vector<PlayEvent> events = mixer.Events();
    ASSERT_EQ(events.size(), 1u);  // the delayed start never came
    EXPECT_EQ(events[0].end, PlayEnd::Silenced);
    // The stop is at 2400, the end of the tick in which the source was removed, and not at 1600
    // where Destroy was called.
    EXPECT_EQ(events[0].stop, std::optional<uint64_t>(3 * kChunk));
}

TEST(AudioSource, WithoutAClipPlayOnlyStops) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    AudioSource& s = NewSource(world, "sfx", nullptr);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    // A clip with no frames is treated like no clip at all: neither kind of play starts, not even
    // as a wait.
    s.SetClip(Constant("empty", 0.5f, 0));
    s.Play();
    s.PlayDelayed(0.1f);
    EXPECT_FALSE(s.IsPlaying());
    // 10 ticks are 8000 frames and the delay is 4800, so a wait wrongly left pending would have
    // logged an event by now.
    RunFrames(world, 10);
    EXPECT_TRUE(mixer.Events().empty());
}

}  // namespace
}  // namespace fc::test

/*
 * Plays sources in a small world, runs frames and checks what the mixer rendered, logged and
 * handed to the device. Ticking the world moves the mixer's clock, counted in output frames; each
 * play writes its start, stop and kind of end to an event log, and the mixed stereo frames go to a
 * history and, once device output is on, to a queue that the device pulls from. Expected numbers
 * follow from 48000 frames a second and 60 ticks a second, so one tick is 800 frames. Settings
 * such as the sample rate, the listened flag and the log limit are made before any play starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "audio_test_support.h"
#include "platform/core/log.h"

namespace fc::test {
namespace {

TEST(AudioMixer, TheClockFollowsTheUnscaledFrameTime) {
    struct Case {
        const char* why;
        float frameSeconds;
        float timeScale;
        std::vector<uint64_t> clocks;  // after each frame
    };
    const Case cases[] = {
        {"60 frames a second render 800 frames each", 1.0f / 60, 1.0f, {800, 1600, 2400}},
        {"a longer frame renders more", 1.0f / 30, 1.0f, {1600, 3200}},
        {"the game's time scale doesn't slow the sound", 1.0f / 60, 0.25f, {800, 1600}},
        {"a held game (time scale 0) still renders", 1.0f / 60, 0.0f, {800, 1600}},
        {"parts of a sample carry over to later frames instead of being lost",
         1.0f / 1024,
         1.0f,
         {46, 93, 140, 187, 234, 281, 328, 375}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        world.Time().timeScale = c.timeScale;
        std::vector<uint64_t> clocks;
        for (size_t i = 0; i < c.clocks.size(); ++i) {
            world.Tick(c.frameSeconds);
            clocks.push_back(mixer.Clock());
        }
        EXPECT_EQ(clocks, c.clocks);
        // The history holds two samples, left and right, for each frame of the clock, and these
        // runs are short enough that none has been dropped.
        EXPECT_EQ(mixer.RenderedSamples().size(), 2 * c.clocks.back());
    }
}

// The last row tells the two orders of clamping apart: 0.8 + 0.8 - 0.8 is 0.8 when clamped at the
// end, but holding the first sum at 1 would leave 0.2.
TEST(AudioMixer, SourcesAreSummedThenClamped) {
    struct Case {
        const char* why;
        std::vector<float> values;  // one source per value
        float heard;
    };
    const Case cases[] = {
        {"two sources add up", {0.3f, 0.2f}, 0.5f},
        {"a loud sum is held at 1", {0.8f, 0.8f}, 1.0f},
        {"a loud negative sum is held at -1", {-0.8f, -0.8f}, -1.0f},
        {"opposite sources cancel", {0.5f, -0.5f}, 0.0f},
        {"the sum is clamped once at the end, not while adding", {0.8f, 0.8f, -0.8f}, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        for (size_t i = 0; i < c.values.size(); ++i)
            NewSource(world, Cat("s", i), Constant(Cat("c", i), c.values[i], kRate)).Play();
        RunFrames(world, 1);
        EXPECT_NEAR(Heard(mixer, 100).left, c.heard, 1e-6);
        EXPECT_NEAR(Heard(mixer, 100).right, c.heard, 1e-6);
    }
}

// Left and right are summed apart: mono 0.3 with stereo 0.25 and -0.5 gives 0.55 on the left and
// -0.2 on the right.
TEST(AudioMixer, MonoGoesToBothChannelsAndStereoKeepsItsOwn) {
    struct Case {
        const char* why;
        std::vector<ClipPtr> clips;
        StereoFrame heard;
    };
    auto stereo = [](float l, float r) {
        return AudioClip::FromStereoGenerator("duo", kRate, 1.0, [=](double) {
            return StereoFrame{l, r};
        });
    };
    const Case cases[] = {
        {"a mono clip is heard on both sides", {Constant("mono", 0.3f, kRate)}, {0.3f, 0.3f}},
        {"a stereo clip keeps left on the left and right on the right",
         {stereo(0.25f, -0.5f)},
         {0.25f, -0.5f}},
        {"mono and stereo add per channel",
         {Constant("mono", 0.3f, kRate), stereo(0.25f, -0.5f)},
         {0.55f, -0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        for (size_t i = 0; i < c.clips.size(); ++i)
            NewSource(world, Cat("s", i), c.clips[i]).Play();
        RunFrames(world, 1);
        EXPECT_NEAR(Heard(mixer, 10).left, c.heard.left, 1e-6);
        EXPECT_NEAR(Heard(mixer, 10).right, c.heard.right, 1e-6);
    }
}

// Ten ticks put the clock at 8000 when the coin is asked for. Its 0.1 s delay is 4800 frames, so
// it starts at 12800 and, 2400 frames long, ends at 15200. Twenty more ticks bring the clock to
// 24000, where the music is stopped.
TEST(AudioMixer, EventsTellWhichSourcePlayedWhichClipAndWhen) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    AudioSource& music = NewSource(world, "Music", Constant("theme", 0.1f, kRate));
    AudioSource& sfx = NewSource(world, "Effects", Constant("coin", 0.1f, 2400));
    music.SetLoop(true);
    music.Play();
    RunFrames(world, 10);
    sfx.PlayDelayed(0.1f);
    RunFrames(world, 20);
    music.Stop();
    RunFrames(world, 1);

    const std::vector<PlayEvent> events = mixer.Events();
    ASSERT_EQ(events.size(), 2u);
    struct Row {
        const char* why;
        // Refers into the events vector above, which must stay unchanged while the rows are in
        // use.
        const PlayEvent& got;
        std::string source, clip;
        uint64_t start;
        std::optional<uint64_t> stop;
        PlayEnd end;
    };
    const Row rows[] = {
        {"the looping music ran from the first frame until stopped", events[0], "Music", "theme", 0,
         24000, PlayEnd::Stopped},
        {"the delayed coin started 0.1 s after its request and ran its length", events[1],
         "Effects", "coin", 8000 + 4800, 8000 + 4800 + 2400, PlayEnd::Ended},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(r.got.source, r.source);
        EXPECT_EQ(r.got.clip, r.clip);
        EXPECT_EQ(r.got.start, r.start);
        EXPECT_EQ(r.got.stop, r.stop);
        EXPECT_EQ(r.got.end, r.end);
    }
}

TEST(AudioMixer, UnheardPlaysKeepTheirTimeButNothingIsMixedOrKept) {
    // The same plays, heard and unheard: a pitched clip that doesn't loop, one that loops and
    // is stopped, and a delayed one; only whether samples are made may differ.
    auto play = [](bool listened) {
        // Each call builds its own world, so both runs start at clock 0 and their events can be
        // compared number for number.
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        mixer.SetListened(listened);
        AudioSource& fast = NewSource(world, "Fast", Ramp("ramp", 3000));
        fast.SetPitch(1.37f);
        AudioSource& music = NewSource(world, "Music", Constant("theme", 0.1f, 1000));
        music.SetLoop(true);
        AudioSource& later = NewSource(world, "Later", Constant("coin", 0.1f, 500));
        fast.Play();
        music.Play();
        later.PlayDelayed(0.05f);
        // Seven ticks are 5600 frames, enough for both plays that end by themselves: the pitched
        // one needs about 3000 / 1.37 = 2190, and the delayed one starts at 2400 and ends at 2900.
        // The music loops, so Stop has to end it.
        RunFrames(world, 7);
        music.Stop();
        RunFrames(world, 2);
        // The results leave as copies, because the world and its mixer are gone once the lambda
        // returns.
        return std::make_pair(mixer.Events(), mixer.RenderedSamples().size());
    };
    const auto [heard, heardSamples] = play(true);
    const auto [unheard, unheardSamples] = play(false);
    ASSERT_EQ(heard.size(), 3u);
    ASSERT_EQ(unheard.size(), heard.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(heard[i].source);
        EXPECT_EQ(unheard[i].start, heard[i].start);
        EXPECT_EQ(unheard[i].stop, heard[i].stop);
        EXPECT_EQ(unheard[i].end, heard[i].end);
    }
    // Nine ticks of 800 frames with two samples each: 14400.
    EXPECT_EQ(heardSamples, 2 * 9 * kChunk);
    EXPECT_EQ(unheardSamples, 0u) << "nothing is kept when nothing listens";
}

TEST(AudioMixer, UnheardPlaysOverManyFramesEndOnTheSampleTheyEndOnWhenHeard) {
    // Unheard, a play moves a whole frame at a time where it can: these span several frames
    // before ending inside one, at the output's rate, at half pitch (half-frame places), at a
    // pitch that is no power of two, and looping past their end.
    struct Row {
        const char* name;
        size_t frames;
        float pitch;
        bool loop;
    };
    // In output frames a play lasts its clip's frames divided by its pitch. Whole ends after 2500,
    // in the fourth tick; Half after 3402, in the fifth; Odd after about 2231, in the third. One
    // round of Looped takes 1234 / 0.25 = 4936, so it wraps once within the 8800 frames before its
    // stop.
    const Row rows[] = {
        {.name = "Whole", .frames = 2500, .pitch = 1.0f, .loop = false},
        {.name = "Half", .frames = 1701, .pitch = 0.5f, .loop = false},
        {.name = "Odd", .frames = 2900, .pitch = 1.3f, .loop = false},
        {.name = "Looped", .frames = 1234, .pitch = 0.25f, .loop = true},
    };
    auto play = [&](bool listened) {
        World world;
        AudioMixer& mixer = world.Get<AudioMixer>();
        mixer.SetListened(listened);
        std::vector<AudioSource*> sources;
        for (const Row& r : rows) {
            AudioSource& s = NewSource(world, r.name, Ramp(r.name, r.frames));
            s.SetPitch(r.pitch);
            s.SetLoop(r.loop);
            s.Play();
            sources.push_back(&s);
        }
        RunFrames(world, 11);
        // The looping row has to stay last in the table: it is the one play that never ends by
        // itself, and this is what gives it a stop to compare.
        sources.back()->Stop();
        RunFrames(world, 1);
        return mixer.Events();
    };
    // The heard run is the reference; the unheard one has to match it to the exact frame, not just
    // nearly.
    const std::vector<PlayEvent> heard = play(true);
    const std::vector<PlayEvent> unheard = play(false);
    ASSERT_EQ(heard.size(), std::size(rows));
    ASSERT_EQ(unheard.size(), heard.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(heard[i].source);
        EXPECT_EQ(unheard[i].stop, heard[i].stop);
        EXPECT_EQ(unheard[i].end, heard[i].end);
    }
    // The one at the output's rate ends after exactly its frames, in the fourth frame.
    ASSERT_TRUE(unheard[0].stop.has_value());
    EXPECT_EQ(*unheard[0].stop - unheard[0].start, 2500u);
}

TEST(AudioMixer, TheEventLogKeepsTheLatestAndClosesTheRightOnes) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    // With room for three entries, the fourth play pushes out the oldest, even if that one is
    // still playing. The log goes from drone, b0, theme to b0, theme, b1, then theme, b1, b2 and
    // at last b1, b2, b3.
    mixer.SetEventLimit(3);
    AudioSource& music = NewSource(world, "music", Constant("theme", 0.1f, kRate));
    AudioSource& drone = NewSource(world, "drone", Constant("hum", 0.1f, kRate));
    AudioSource& sfx = NewSource(world, "sfx", nullptr);
    auto play = [&](const char* clip) {
        // A new clip on the playing source ends its old play as Replaced, at the same clock where
        // the next one starts: b1 stops at 2 * kChunk and b2 starts there.
        sfx.SetClip(Constant(clip, 0.1f, kRate));
        sfx.Play();
        RunFrames(world, 1);
    };
    music.SetLoop(true);
    drone.SetLoop(true);
    drone.Play();
    sfx.SetClip(Constant("b0", 0.1f, kRate));
    sfx.Play();
    music.Play();
    RunFrames(world, 1);
    play("b1");
    play("b2");  // the drone and b0 have left the log
    // The music's entry is now the oldest kept one: stopping it closes it and nothing else.
    music.Stop();
    std::vector<PlayEvent> events = mixer.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].clip, "theme");
    EXPECT_EQ(events[0].end, PlayEnd::Stopped);
    // Three ticks have run by now: one after the first three plays and one in each call of play.
    EXPECT_EQ(events[0].stop, std::optional<uint64_t>(3 * kChunk));
    EXPECT_EQ(events[1].end, PlayEnd::Replaced);
    EXPECT_EQ(events[2].end, PlayEnd::Playing);

    play("b3");
    sfx.Stop();
    // The drone's entry left the log while it played: stopping it now touches no other entry.
    drone.Stop();
    events = mixer.Events();
    ASSERT_EQ(events.size(), 3u);
    struct Row {
        const char* clip;
        uint64_t start, stop;
        PlayEnd end;
    };
    // The b3 row guards against closing by a stale place in the log: the drone stops at the same
    // clock as b3, so b1 and b2 have to keep their earlier stops and their Replaced ends.
    const Row rows[] = {
        {"b1", 1 * kChunk, 2 * kChunk, PlayEnd::Replaced},
        {"b2", 2 * kChunk, 3 * kChunk, PlayEnd::Replaced},
        {"b3", 3 * kChunk, 4 * kChunk, PlayEnd::Stopped},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].clip);
        EXPECT_EQ(events[i].clip, rows[i].clip);
        EXPECT_EQ(events[i].start, rows[i].start);
        EXPECT_EQ(events[i].stop, std::optional<uint64_t>(rows[i].stop));
        EXPECT_EQ(events[i].end, rows[i].end);
    }
}

// Sixty ticks render 48000 frames, far more than the 2400 asked for, so old ones have to go. The
// ramp lasts twice as long and is still sounding at the end.
TEST(AudioMixer, TheHistoryKeepsTheLatestFrames) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    mixer.SetHistorySeconds(0.05);  // 2400 frames
    NewSource(world, "sfx", Ramp("ramp", 2 * kRate)).Play();
    RunFrames(world, 60);

    const uint64_t clock = mixer.Clock();
    // The limit is a least amount: the mixer may keep more than 2400 frames, but a start above 0
    // shows that it does drop some.
    EXPECT_LE(mixer.HistoryStart(), clock - 2400);
    EXPECT_GT(mixer.HistoryStart(), 0u);
    EXPECT_EQ(mixer.RenderedSamples().size(), 2 * (clock - mixer.HistoryStart()));
    // Frames can be read from HistoryStart up to, but not including, Clock: frame 0 has been
    // dropped, and the one at the clock isn't rendered yet.
    EXPECT_FALSE(mixer.RenderedFrame(0).has_value());
    EXPECT_FALSE(mixer.RenderedFrame(clock).has_value());
    // The kept frames are the ones rendered at their clocks.
    for (uint64_t c : {mixer.HistoryStart(), clock - 2400, clock - 1}) {
        SCOPED_TRACE(c);
        // The ramp started at clock 0 and climbs by kRampStep a frame, so a value tells which
        // frame it came from; a history shifted by even one place would read wrong.
        EXPECT_NEAR(HeardLeft(mixer, c), static_cast<double>(c) * kRampStep, 1e-6);
    }
    const std::vector<float> kept = mixer.RenderedSamples();
    EXPECT_NEAR(kept[0], static_cast<double>(mixer.HistoryStart()) * kRampStep, 1e-6);
}

TEST(AudioMixer, TheSampleRateIsSetBeforeSoundFlows) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    // Has to come before the first tick; once sound has been rendered the call is refused, logs an
    // error and leaves the rate alone. At 24000 Hz a tick is 400 frames, and the seven ticks below
    // make 2800, enough for the clip's 2400.
    ASSERT_TRUE(mixer.SetSampleRate(24000));
    AudioSource& s = NewSource(world, "sfx", Constant("tone", 0.5f, 4800, kRate));
    s.Play();
    RunFrames(world, 1);
    EXPECT_EQ(mixer.Clock(), 400u);
    RunFrames(world, 6);
    // A 0.1 s clip at 48000 Hz still lasts 0.1 s at 24000 Hz.
    const std::vector<PlayEvent> events = mixer.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].stop, std::optional<uint64_t>(2400));

    LogCapture log;
    EXPECT_FALSE(mixer.SetSampleRate(48000));
    EXPECT_EQ(mixer.SampleRate(), 24000);
    EXPECT_EQ(log.ErrorCount(), 1);
}

// --- The device hand-off ------------------------------------------------------------------------

std::vector<float> Pull(AudioMixer& mixer, size_t frames, size_t* got = nullptr) {
    // Filled with a value no test expects, so that samples the mixer leaves unwritten can't pass
    // for silence.
    std::vector<float> out(2 * frames, 99.0f);
    const size_t n = mixer.PullDeviceOutput(out.data(), frames);
    if (got) *got = n;
    return out;
}

TEST(AudioMixer, TheDeviceGetsNothingUntilItsOutputIsOn) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    NewSource(world, "sfx", Constant("tone", 0.5f, kRate)).Play();
    RunFrames(world, 5);
    EXPECT_EQ(mixer.GetDeviceStats().queuedFrames, 0u);
    // Starts at 1 so that the 0 checked below has to come from the pull itself.
    size_t got = 1;
    const std::vector<float> out = Pull(mixer, 256, &got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(out, std::vector<float>(512, 0.0f));
}

TEST(AudioMixer, TheDeviceWaitsForItsCushionAndPlaysSilenceWhenDry) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    NewSource(world, "sfx", Ramp("ramp", kRate, 0.1f)).Play();
    mixer.EnableDeviceOutput(true);
    // The added 0.5 rounds to the nearest frame instead of cutting down. The result is two ticks
    // of sound, which is why the first pull below gets nothing and the second gets its full 256
    // frames.
    const size_t cushion = static_cast<size_t>(kRate * AudioMixer::kDeviceCushionSeconds + 0.5);
    ASSERT_EQ(cushion, 1600u);

    size_t got = 1;
    RunFrames(world, 1);  // 800 queued, less than the cushion
    std::vector<float> out = Pull(mixer, 256, &got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(out, std::vector<float>(512, 0.0f));

    RunFrames(world, 1);  // 1600 queued
    out = Pull(mixer, 256, &got);
    ASSERT_EQ(got, 256u);
    const std::vector<float> rendered = mixer.RenderedSamples();
    EXPECT_EQ(out, std::vector<float>(rendered.begin(), rendered.begin() + 512));

    // It runs dry: the rest comes as silence after the sound, and it waits for the cushion again.
    out = Pull(mixer, 2000, &got);
    ASSERT_EQ(got, 1600u - 256u);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 2 * got),
              std::vector<float>(rendered.begin() + 512, rendered.end()));
    EXPECT_EQ(std::vector<float>(out.begin() + 2 * got, out.end()),
              std::vector<float>(2 * (2000 - got), 0.0f));
    RunFrames(world, 1);
    // The 800 queued frames could fill this request, yet it gets none: after running dry the
    // device waits until all 1600 are there again.
    Pull(mixer, 256, &got);
    EXPECT_EQ(got, 0u);

    const DeviceStats stats = mixer.GetDeviceStats();
    EXPECT_EQ(stats.deliveredFrames, 1600u);
    // Frames filled with silence count whether the device was waiting or ran dry: 256 before the
    // cushion, 656 at the end of the long pull and 256 while waiting again, 1168 in all.
    EXPECT_EQ(stats.silentFrames, 256u + (2000u - 1344u) + 256u);
    EXPECT_EQ(stats.droppedFrames, 0u);
    EXPECT_EQ(stats.queuedFrames, 800u);
}

// When the queue is full, new frames are dropped and the queued ones stay, so rendering goes on
// without waiting for room. Of 8000 frames the first 4800 are kept and the last 3200 lost.
TEST(AudioMixer, AStalledDeviceLosesTheNewestSoundNeverTheFrameThreadsTime) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    NewSource(world, "sfx", Ramp("ramp", kRate, 0.1f)).Play();
    mixer.EnableDeviceOutput(true);
    RunFrames(world, 10);  // 8000 rendered into a ring of 4800

    DeviceStats stats = mixer.GetDeviceStats();
    EXPECT_EQ(stats.capacityFrames, 4800u);
    EXPECT_EQ(stats.queuedFrames, 4800u);
    EXPECT_EQ(stats.droppedFrames, 8000u - 4800u);
    // What is queued is the oldest sound, in order.
    size_t got = 0;
    const std::vector<float> out = Pull(mixer, 4800, &got);
    ASSERT_EQ(got, 4800u);
    const std::vector<float> rendered = mixer.RenderedSamples();
    EXPECT_EQ(out, std::vector<float>(rendered.begin(), rendered.begin() + 2 * 4800));
}

TEST(AudioMixer, ADeviceThreadReceivesEveryRenderedFrameInOrder) {
    World world;
    AudioMixer& mixer = world.Get<AudioMixer>();
    // The loop of 5000 frames is no multiple of the 800 in a tick or the 300 in a pull, so its
    // wrap falls at changing places in both.
    AudioSource& s = NewSource(world, "music", Ramp("ramp", 5000, 0.1f));
    s.SetLoop(true);
    s.Play();
    mixer.EnableDeviceOutput(true);

    const size_t wanted = 120 * kChunk;
    // Belongs to the device thread while that runs; the test reads it only after join, so it needs
    // no lock.
    std::vector<float> received;
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> buffer(2 * 300);
        while (received.size() < 2 * wanted) {
            const size_t n = mixer.PullDeviceOutput(buffer.data(), 300);
            // Only the n frames delivered are kept: the rest of the buffer is filled-in silence
            // and would break the comparison with the rendered sound.
            received.insert(received.end(), buffer.begin(), buffer.begin() + 2 * n);
            if (n == 0) std::this_thread::yield();
        }
        done = true;
    });
    // The frame thread never waits on the device; here it only holds back so that nothing is
    // dropped and the comparison below is exact.
    const size_t capacity = mixer.GetDeviceStats().capacityFrames;
    while (!done) {
        // Renders only when a whole tick fits, so nothing is dropped. This can't lock up: up to
        // 4000 of the 4800 places may be taken when a tick starts, well above the 1600 the device
        // waits for.
        if (mixer.GetDeviceStats().queuedFrames + kChunk > capacity) {
            std::this_thread::yield();
            continue;
        }
        RunFrames(world, 1);
    }
    device.join();

    EXPECT_EQ(mixer.GetDeviceStats().droppedFrames, 0u);
    const std::vector<float> rendered = mixer.RenderedSamples();
    // The comparison starts at the first rendered sample, so it holds only if the history still
    // reaches back to clock 0.
    ASSERT_EQ(mixer.HistoryStart(), 0u);
    ASSERT_GE(rendered.size(), 2 * wanted);
    // Both sides may run past the wanted 96000 frames, since the last pull can overshoot and
    // rendered frames may still be queued, so only that many are compared.
    EXPECT_TRUE(std::equal(received.begin(), received.begin() + 2 * wanted, rendered.begin()));
}

}  // namespace
}  // namespace fc::test

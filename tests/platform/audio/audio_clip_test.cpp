/*
 * Feeds audio clips good and bad samples and checks what they accept, how long they say they are
 * and what their frames read back. Clips come from ready samples, from a function of time, or with
 * a length fixed up front and samples handed over later. Refused input gives a null clip, or a
 * Fill that returns false, and where errors are counted a refusal must log exactly one and a
 * success none. The tests share no state: each builds its own clips, mostly from a table whose
 * text names the failing row.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"

namespace fc::test {
namespace {

// Make takes one or two channels, a rate above 0, finite samples and a whole number of frames.
// Three samples in stereo would be one and a half frames and are refused, while no samples at all
// are zero whole frames and pass.
TEST(AudioClip, RefusesSamplesThatDontMakeAClip) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* why;
        int channels;
        int rate;
        std::vector<float> samples;
        bool made;
    };
    const Case cases[] = {
        {"mono is fine", 1, 48000, {0.1f, 0.2f, 0.3f}, true},
        {"stereo is fine", 2, 44100, {0.1f, 0.2f}, true},
        {"an empty clip is fine", 1, 48000, {}, true},
        {"no channels", 0, 48000, {0.1f}, false},
        {"more than two channels", 3, 48000, {0.1f, 0.2f, 0.3f}, false},
        {"a rate of 0", 1, 0, {0.1f}, false},
        {"a negative rate", 1, -48000, {0.1f}, false},
        {"stereo with half a frame", 2, 48000, {0.1f, 0.2f, 0.3f}, false},
        {"a sample that is not a number", 1, 48000, {0.1f, nan}, false},
        {"an infinite sample", 2, 48000, {0.1f, -inf}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new capture for each row keeps the count to that row's errors; one shared by the loop
        // would add up the earlier refusals.
        LogCapture log;
        ClipPtr clip = AudioClip::Make("clip", c.channels, c.rate, c.samples);
        EXPECT_EQ(clip != nullptr, c.made);
        EXPECT_EQ(log.ErrorCount(), c.made ? 0 : 1);
    }
}

// The clip here has 2 channels and 2 frames, so the one length that fits is 2 * 2 = 4 samples. A
// refused Fill leaves it as unready as before.
TEST(AudioClip, ALateClipIsSilentUntilFilledOnceWithSamplesThatFit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* why;  // the fault it catches
        std::vector<float> samples;
        bool filled;
    };
    const Case cases[] = {
        {.why = "samples of its length refused",
         .samples = {0.1f, 0.2f, 0.3f, 0.4f},
         .filled = true},
        {.why = "too few samples leave a clip shorter than its plays",
         .samples = {0.1f, 0.2f},
         .filled = false},
        {.why = "too many samples are taken",
         .samples = std::vector<float>(6, 0.1f),
         .filled = false},
        {.why = "a sample that is not a number reaches the mix",
         .samples = {0.1f, 0.2f, nan, 0.4f},
         .filled = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LogCapture log;
        std::shared_ptr<AudioClip> late = AudioClip::Late("late", 2, 48000, 2);
        ASSERT_TRUE(late);
        EXPECT_FALSE(late->Ready());
        EXPECT_EQ(late->frameCount(), 2u);  // plays keep its length before the samples come
        EXPECT_EQ(late->Frame(1), (StereoFrame{0, 0}));
        EXPECT_TRUE(late->samples().empty());
        EXPECT_EQ(late->Fill(c.samples), c.filled);
        EXPECT_EQ(late->Ready(), c.filled);
        // Counted before the second Fill below, so that its refusal can't disturb the 0 expected
        // after a good fill.
        EXPECT_EQ(log.ErrorCount(), c.filled ? 0 : 1);
        if (c.filled) {
            EXPECT_EQ(late->Frame(1), (StereoFrame{0.3f, 0.4f}));
            EXPECT_FALSE(late->Fill(c.samples)) << "filled twice, under a playing source";
        }
    }
    LogCapture log;
    // Late refuses a bad channel count up front, as Make does, and a clip from Make is ready
    // without a Fill.
    EXPECT_FALSE(AudioClip::Late("bad", 3, 48000, 2));
    EXPECT_TRUE(AudioClip::Make("made", 1, 48000, {0.5f})->Ready());
}

// Frames are samples divided by channels, and seconds are frames divided by the clip's own rate:
// 96000 stereo samples are 48000 frames, which last 1 s at 48000 Hz.
TEST(AudioClip, LengthCountsFramesNotSamples) {
    struct Case {
        const char* why;
        int channels;
        int rate;
        size_t samples;
        size_t frames;
        double seconds;
    };
    const Case cases[] = {
        {"a second of mono", 1, 48000, 48000, 48000, 1.0},
        {"a second of stereo holds twice the samples", 2, 48000, 96000, 48000, 1.0},
        {"the clip's own rate sets its seconds", 1, 44100, 22050, 22050, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ClipPtr clip = AudioClip::Make("clip", c.channels, c.rate, std::vector<float>(c.samples));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frameCount(), c.frames);
        EXPECT_DOUBLE_EQ(clip->LengthSeconds(), c.seconds);
    }
}

TEST(AudioClip, FramesReadBothChannels) {
    ClipPtr mono = AudioClip::Make("mono", 1, 48000, {0.1f, 0.2f});
    ClipPtr stereo = AudioClip::Make("stereo", 2, 48000, {0.1f, 0.2f, 0.3f, 0.4f});
    ASSERT_NE(mono, nullptr);
    ASSERT_NE(stereo, nullptr);
    struct Case {
        const char* why;
        StereoFrame got, want;
    };
    // Stereo samples are interleaved, so frame i reads samples 2 * i and 2 * i + 1: frame 1 reads
    // samples 2 and 3, here 0.3 and 0.4.
    const Case cases[] = {
        {"a mono frame is the same on both sides", mono->Frame(1), {0.2f, 0.2f}},
        {"a stereo frame is left then right", stereo->Frame(0), {0.1f, 0.2f}},
        {"the second stereo frame starts two samples in", stereo->Frame(1), {0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(AudioClip, GeneratorsSampleTheirFunctionAtEachFramesTime) {
    // The ramp returns its own time, so each sample shows when it was taken: frame i at i / rate,
    // which puts frame 7 at 0.007 s.
    ClipPtr ramp = AudioClip::FromGenerator("ramp", 1000, 0.0105,
                                            [](double t) { return static_cast<float>(t); });
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->name(), "ramp");
    EXPECT_EQ(ramp->channels(), 1);
    EXPECT_EQ(ramp->sampleRate(), 1000);
    EXPECT_EQ(ramp->frameCount(), 11u);  // 10.5 frames round to 11
    EXPECT_FLOAT_EQ(ramp->Frame(0).left, 0.0f);
    EXPECT_FLOAT_EQ(ramp->Frame(7).left, 0.007f);

    // The two sides differ in sign and size, so swapped or copied channels would show: frame 3 at
    // 100 Hz is t = 0.03, giving 0.03 and -0.06.
    ClipPtr pair = AudioClip::FromStereoGenerator("pair", 100, 0.05, [](double t) {
        return StereoFrame{static_cast<float>(t), static_cast<float>(-2 * t)};
    });
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->channels(), 2);
    EXPECT_EQ(pair->frameCount(), 5u);
    EXPECT_FLOAT_EQ(pair->Frame(3).left, 0.03f);
    EXPECT_FLOAT_EQ(pair->Frame(3).right, -0.06f);

    struct Bad {
        const char* why;
        int rate;
        double seconds;
    };
    const Bad bad[] = {
        {"a negative length", 1000, -1.0},
        {"an endless length", 1000, std::numeric_limits<double>::infinity()},
        {"a rate of 0", 0, 1.0},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.why);
        LogCapture log;
        EXPECT_EQ(AudioClip::FromGenerator("bad", b.rate, b.seconds, [](double) { return 0.0f; }),
                  nullptr);
        EXPECT_EQ(log.ErrorCount(), 1);
    }
    LogCapture log;
    // All ten generated samples are bad, yet one error is expected: the clip is refused as a
    // whole, not sample by sample.
    EXPECT_EQ(
        AudioClip::FromGenerator("noise", 1000, 0.01,
                                 [](double) { return std::numeric_limits<float>::quiet_NaN(); }),
        nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
}

}  // namespace
}  // namespace fc::test

// Clips kept as 16-bit samples (the long music): the same frames as floats at full scale, the
// same refusals, and late clips filled with them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace fc::test {
namespace {

TEST(AudioClipPcm16, FramesAreTheSamplesAtFullScale) {
    const ClipPtr stereo = AudioClip::MakePcm16("s", 2, 48000, {0, 32767, -32767, 16384});
    const ClipPtr mono = AudioClip::MakePcm16("m", 1, 48000, {-16384, 32767});
    ASSERT_TRUE(stereo && mono);
    EXPECT_EQ(stereo->frameCount(), 2u);
    EXPECT_EQ(stereo->Frame(0), (StereoFrame{0.0f, 1.0f})) << "full scale is not 1";
    EXPECT_EQ(stereo->Frame(1), (StereoFrame{-1.0f, 16384 / 32767.0f})) << "left and right";
    EXPECT_EQ(mono->Frame(0), (StereoFrame{-16384 / 32767.0f, -16384 / 32767.0f}));
    // Kept as floats or as 16-bit samples, the same values are the same samples.
    const ClipPtr asFloats = AudioClip::Make("f", 1, 48000, {-16384 / 32767.0f, 1.0f});
    EXPECT_TRUE(mono->samples() == asFloats->samples());
    EXPECT_FALSE(mono->samples() == stereo->samples());
}

TEST(AudioClipPcm16, RefusesWhatIsNotAClipAndFillsLateClips) {
    log::SetEcho(false);
    EXPECT_FALSE(AudioClip::MakePcm16("c", 3, 48000, {0, 0, 0})) << "three channels";
    EXPECT_FALSE(AudioClip::MakePcm16("r", 2, 0, {0, 0})) << "no rate";
    EXPECT_FALSE(AudioClip::MakePcm16("n", 2, 48000, {0, 0, 0})) << "half a frame";
    const std::shared_ptr<AudioClip> late = AudioClip::Late("late", 2, 48000, 2);
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->Fill(std::vector<int16_t>(2, 0))) << "too few samples were taken";
    EXPECT_FALSE(late->Ready());
    EXPECT_TRUE(late->Fill(std::vector<int16_t>{0, 0, 32767, -32767}));
    EXPECT_TRUE(late->Ready());
    EXPECT_EQ(late->Frame(1), (StereoFrame{1.0f, -1.0f}));
    EXPECT_FALSE(late->Fill(std::vector<int16_t>(4, 0))) << "filled twice";
    EXPECT_EQ(late->Frame(1), (StereoFrame{1.0f, -1.0f}));
    log::SetEcho(true);
}

}  // namespace
}  // namespace fc::test

// A clip streamed a few pieces at a time: read in order it is every frame the maker gives, a
// loop comes round to its start, few pieces are kept and each is made once a time round, a
// frame not at hand is silence at once, and a late clip takes only a stream that fits it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_stream.h"
#include "platform/core/log.h"

namespace fc::test {
namespace {

constexpr size_t kPiece = 100;

// Frame i of the made sound: its piece in the left channel, its place in the piece in the right.
int16_t Left(size_t i) {
    return static_cast<int16_t>(i / kPiece + 1);
}
int16_t Right(size_t i) {
    return static_cast<int16_t>(-static_cast<int>(i % kPiece) - 1);
}

struct Made {
    std::atomic<int> calls{0};
    std::unique_ptr<ClipStream> Stream(size_t frames, bool loop) {
        return std::make_unique<ClipStream>(2, frames, kPiece, loop,
                                            [this](size_t piece, size_t count, int16_t* out) {
                                                ++calls;
                                                for (size_t f = 0; f < count; ++f) {
                                                    out[2 * f] = Left(piece * kPiece + f);
                                                    out[2 * f + 1] = Right(piece * kPiece + f);
                                                }
                                            });
    }
};

StereoFrame Expected(size_t i) {
    return {Left(i) / kPcm16Scale, Right(i) / kPcm16Scale};
}

// Frame i as a play gets to it: asked for until its piece is at hand (the stream's thread makes
// it within a look or two); false when it never came.
bool ReadAsPlayed(const ClipStream& s, size_t i, StereoFrame& out) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!s.Holds(i)) {
        s.Frame(i);
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    out = s.Frame(i);
    return true;
}

TEST(ClipStream, ReadInOrderItIsTheMadeSoundRoundTheLoopFromFewPieces) {
    Made made;
    const size_t frames = 5 * kPiece + 37;  // a short last piece
    const auto stream = made.Stream(frames, true);
    EXPECT_EQ(stream->PieceCount(), 6u);
    EXPECT_EQ(made.calls, 2) << "the first two pieces are made before anything reads";
    EXPECT_EQ(stream->KeptSamples(), ClipStream::kSlots * kPiece * 2);
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < frames; ++i) {
            StereoFrame f;
            ASSERT_TRUE(ReadAsPlayed(*stream, i, f)) << "frame " << i << " never came";
            ASSERT_EQ(f, Expected(i)) << "round " << round << ", frame " << i;
        }
    // Round once: the first piece is kept, every other one made once a time round (the next
    // round's second piece may be on its way already).
    EXPECT_GE(made.calls, 1 + 2 * 5);
    EXPECT_LE(made.calls, 1 + 2 * 5 + 1) << "pieces made over and over";
}

TEST(ClipStream, AFrameNotAtHandIsSilenceAtOnceThenComes) {
    Made made;
    const auto stream = made.Stream(40 * kPiece, false);
    const size_t far = 30 * kPiece + 5;
    EXPECT_FALSE(stream->Holds(far));
    EXPECT_EQ(stream->Frame(far), (StereoFrame{0, 0})) << "a jump waited, or read another piece";
    StereoFrame f;
    ASSERT_TRUE(ReadAsPlayed(*stream, far, f));
    EXPECT_EQ(f, Expected(far));
    EXPECT_TRUE(stream->Holds(0)) << "the first piece, where every play starts, was let go";
    // The end of a clip that does not loop: its last piece, and no wrap to the start.
    ASSERT_TRUE(ReadAsPlayed(*stream, 40 * kPiece - 1, f));
    EXPECT_EQ(f, Expected(40 * kPiece - 1));
}

TEST(ClipStream, ALateClipTakesAStreamThatFitsIt) {
    log::SetEcho(false);
    Made made;
    const std::shared_ptr<AudioClip> late = AudioClip::Late("late", 2, 48000, 3 * kPiece);
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->Stream(nullptr));
    EXPECT_FALSE(late->Stream(made.Stream(3 * kPiece + 1, true))) << "a frame too long";
    EXPECT_FALSE(late->Ready());
    EXPECT_EQ(late->Frame(1), (StereoFrame{0, 0})) << "a refused stream is heard";
    ASSERT_TRUE(late->Stream(made.Stream(3 * kPiece, true)));
    EXPECT_TRUE(late->Ready());
    EXPECT_TRUE(late->samples().empty()) << "a streamed clip keeps no whole copy";
    EXPECT_EQ(late->Frame(kPiece + 3), Expected(kPiece + 3));
    EXPECT_FALSE(late->Stream(made.Stream(3 * kPiece, true))) << "streamed twice";
    log::SetEcho(true);
}

}  // namespace
}  // namespace fc::test

// The long sounds are made a piece at a time: every piece holds exactly the samples the whole
// buffer holds there, whatever crosses its edges (notes, noise, the loop's seam, the fade).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "content/synth.h"

namespace fc::content {
namespace {

// Notes that cross piece edges, long ones (added as they are worked out) and short ones (kept
// for reuse), noise whose generator runs on across pieces that skip it, a glide, a kick, and a
// note ringing past the end (into the start, when the buffer wraps).
void Arrange(SynthBuffer& b) {
    const ToneShape pad{
        .attack = 0.3, .decay = 0.2, .release = 0.4, .partials = 4, .brightness = 2, .detune = 8};
    b.Tone(0.05, NoteHz(-12), 1.6, 0.2f, -0.3f, pad);  // long: crosses several pieces
    for (int i = 0; i < 8; ++i) b.Tone(0.25 * i, NoteHz(i % 3), 0.2, 0.1f, 0.2f, {});
    b.Hat(0.48, 0.05f, 0.3f);
    b.Snare(0.9, 0.2f);
    b.Hat(1.7, 0.05f, -0.3f);  // noise after pieces that saw none of the first
    b.Glide(0.6, 0.5, 300, 900, 0.2f, 0.0f);
    b.Kick(1.1, 0.4f);
    b.Tone(1.8, NoteHz(3), 0.5, 0.2f, 0.0f, pad);  // rings past the end
    b.FadeOut(0.3);
}

TEST(SynthPieces, PiecesHoldExactlyTheWholeBuffersSamples) {
    struct Case {
        const char* why;
        bool wrap;
        double pieceSeconds;
    };
    const Case cases[] = {
        {"pieces shorter than the notes", false, 0.3},
        {"a loop's seam: the ring past its end comes in at its start", true, 0.3},
        {"pieces that do not divide the length", true, 0.7},
        {"one piece of it all", true, 5.0},
    };
    constexpr double kSeconds = 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SynthBuffer whole(kSeconds, c.wrap, true);
        Arrange(whole);
        const size_t frames = SynthBuffer::FramesFor(kSeconds);
        ASSERT_EQ(whole.KeptFrames(), frames);
        const size_t piece = SynthBuffer::FramesFor(c.pieceSeconds);
        size_t compared = 0;
        for (size_t from = 0; from < frames; from += piece) {
            SynthBuffer b = SynthBuffer::Piece(kSeconds, c.wrap, from, piece);
            Arrange(b);
            ASSERT_EQ(b.KeptFrames(), std::min(piece, frames - from));
            for (size_t i = 0; i < 2 * b.KeptFrames(); ++i)
                ASSERT_EQ(b.Pcm16(i), whole.Pcm16(2 * from + i))
                    << "frame " << from + i / 2 << (i % 2 ? " right" : " left");
            compared += b.KeptFrames();
        }
        EXPECT_EQ(compared, frames);
        EXPECT_GT(whole.Loudest(), 0.05f) << "the arrangement is silent: nothing was compared";
    }
}

// A clip keeps its buffer's sound as 16-bit samples: each frame within half a step of the
// buffer's sample there (left and right in their places, too loud ones held at full scale),
// and a buffer gone wrong gives no clip rather than a noise.
TEST(SynthPieces, AClipIsItsBuffersSoundToHalfA16BitStep) {
    SynthBuffer kept(2.0, false, true), asClip(2.0, false, true);
    for (SynthBuffer* b : {&kept, &asClip}) {
        Arrange(*b);
        b->Scale(3.0f);  // some samples past full scale
    }
    const ClipPtr clip = asClip.ToClip("probe");
    const std::vector<float> floats = kept.TakeSamples();
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frameCount() * 2, floats.size());
    size_t clamped = 0;
    for (size_t i = 0; i < clip->frameCount(); ++i) {
        const StereoFrame f = clip->Frame(i);
        ASSERT_NEAR(f.left, floats[2 * i], 0.5f / kPcm16Scale + 1e-7f) << "frame " << i;
        ASSERT_NEAR(f.right, floats[2 * i + 1], 0.5f / kPcm16Scale + 1e-7f) << "frame " << i;
        clamped += std::abs(floats[2 * i]) == 1.0f;
    }
    EXPECT_GT(clamped, 0u) << "nothing reached full scale: the clamp was not tried";

    SynthBuffer broken(0.5, false, true);
    broken.Tone(0.1, 440, 0.2, 0.5f, 0.0f, {});
    broken.Scale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(broken.ToClip("broken")) << "a clip was made of samples that are not numbers";
}

}  // namespace
}  // namespace fc::content

// A long clip's samples made a piece at a time just ahead of where it is played, and let go
// once passed: a few pieces are kept (16-bit), never the whole of it.
//
// A maker gives any piece's samples, the same every time it is asked. The first piece is made
// at once and always kept (every play starts there), and so is the one after it; a thread of
// the stream's own then keeps the piece being played and the next one at hand, looking every
// kLookSeconds at the piece last read. A looping stream's piece after the last is the first.
//
// Frame() is for one reading thread at a time (the mixer's, on the frame thread); it never
// waits. A frame whose piece is not at hand (the maker fell far behind, or a play jumped)
// reads as silence. The stream's thread stops when the stream goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fc {

struct StereoFrame;

class ClipStream {
public:
    // Fills `out` with piece `piece`'s `frames` frames (interleaved, channels() samples each).
    using Maker = std::function<void(size_t piece, size_t frames, int16_t* out)>;
    static constexpr double kLookSeconds = 0.1;
    // The first piece, the one being played and the next.
    static constexpr size_t kSlots = 3;

    // `channels` 1 or 2, `pieceFrames` at least 1; the caller checks both.
    ClipStream(int channels, size_t frames, size_t pieceFrames, bool loop, Maker make);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    int Channels() const { return channels_; }
    size_t Frames() const { return frames_; }
    size_t PieceFrames() const { return pieceFrames_; }
    size_t PieceCount() const { return pieces_; }
    // Samples kept at most, whatever the clip's length.
    size_t KeptSamples() const { return kSlots * pieceFrames_ * static_cast<size_t>(channels_); }

    // Frame i (i below the clip's length), as floats; silence when its piece is not at hand.
    StereoFrame Frame(size_t i) const;
    // Whether frame i's piece is at hand right now.
    bool Holds(size_t i) const;

private:
    struct Slot {
        std::atomic<uint32_t> seq{0};  // odd while being written
        std::atomic<long long> piece{-1};
        std::unique_ptr<std::atomic<int16_t>[]> samples;
    };
    size_t FramesOf(size_t piece) const;
    // The slot holding `piece`, or null.
    const Slot* Find(size_t piece) const;
    void Put(Slot& slot, size_t piece);
    // Makes what is missing around `playing`.
    void Keep(size_t playing);
    void Run();

    int channels_;
    size_t frames_;
    size_t pieceFrames_;
    size_t pieces_;
    bool loop_;
    Maker make_;
    Slot slots_[kSlots];
    mutable std::atomic<size_t> lastRead_{0};  // the piece last read

    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace fc

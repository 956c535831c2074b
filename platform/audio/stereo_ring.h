// A fixed-size queue of stereo float frames between one producer thread and one consumer
// thread, without locks: each side moves only its own counter, so neither ever waits for the
// other. The frame thread's mixer writes; the audio device's callback reads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fc {

class StereoRing {
public:
    explicit StereoRing(size_t capacityFrames);  // at least 1
    StereoRing(const StereoRing&) = delete;
    StereoRing& operator=(const StereoRing&) = delete;

    size_t Capacity() const { return capacity_; }

    // Producer only: queues as many of `frames` (interleaved) as fit, in order, and returns how
    // many that was. What doesn't fit is not queued.
    size_t Write(const float* interleaved, size_t frames);

    // Consumer only: takes up to `frames` of the oldest queued frames into `interleaved` and
    // returns how many it took.
    size_t Read(float* interleaved, size_t frames);

    // Either side: the frames queued at this moment (the other side may change it right after).
    size_t Size() const;

private:
    size_t capacity_;
    std::vector<float> buffer_;
    // Frames ever written and ever read; they only grow. The difference is what is queued.
    alignas(64) std::atomic<uint64_t> written_{0};
    alignas(64) std::atomic<uint64_t> read_{0};
};

}  // namespace fc

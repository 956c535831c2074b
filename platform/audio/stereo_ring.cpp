/*
 * Passes stereo frames through a circular buffer using two running counts instead of wrapped
 * indexes. Write copies samples in before advancing its count, and Read copies them out before
 * advancing its own, which frees the space. The counts' difference tells full from empty.
 */
#include "platform/audio/stereo_ring.h"

#include <algorithm>
#include <cstring>

namespace fc {

StereoRing::StereoRing(size_t capacityFrames)
    : capacity_(std::max<size_t>(1, capacityFrames)), buffer_(capacity_ * 2) {}

size_t StereoRing::Write(const float* interleaved, size_t frames) {
    const uint64_t w = written_.load(std::memory_order_relaxed);
    const uint64_t r = read_.load(std::memory_order_acquire);  // the consumer is done with those
    const size_t room = capacity_ - static_cast<size_t>(w - r);
    const size_t n = std::min(frames, room);
    if (n == 0) return 0;
    const size_t at = static_cast<size_t>(w % capacity_);
    // With capacity 8, w 14 and r 9, three frames fit: two go to slots 6 and 7, the third wraps to
    // slot 0.
    const size_t first = std::min(n, capacity_ - at);
    std::memcpy(&buffer_[at * 2], interleaved, first * 2 * sizeof(float));
    std::memcpy(buffer_.data(), interleaved + first * 2, (n - first) * 2 * sizeof(float));
    written_.store(w + n, std::memory_order_release);  // publishes the samples copied above
    return n;
}

size_t StereoRing::Read(float* interleaved, size_t frames) {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = written_.load(std::memory_order_acquire);  // the samples up to w are there
    const size_t n = std::min(frames, static_cast<size_t>(w - r));
    if (n == 0) return 0;
    const size_t at = static_cast<size_t>(r % capacity_);
    const size_t first = std::min(n, capacity_ - at);
    std::memcpy(interleaved, &buffer_[at * 2], first * 2 * sizeof(float));
    std::memcpy(interleaved + first * 2, buffer_.data(), (n - first) * 2 * sizeof(float));
    read_.store(r + n, std::memory_order_release);  // hands the slots back to the producer
    return n;
}

size_t StereoRing::Size() const {
    // Loaded before the written count: taken after it, the read count could already have passed
    // that older value.
    const uint64_t r = read_.load(std::memory_order_acquire);
    const uint64_t w = written_.load(std::memory_order_acquire);
    return w >= r ? static_cast<size_t>(w - r) : 0;
}

}  // namespace fc

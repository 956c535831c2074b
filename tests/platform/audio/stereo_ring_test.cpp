#include "platform/audio/stereo_ring.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace fc::test {
namespace {

// n frames whose left sample is first, first+1, ... and whose right sample is its negative.
std::vector<float> Counting(float first, size_t n) {
    std::vector<float> v;
    for (size_t i = 0; i < n; ++i) {
        v.push_back(first + static_cast<float>(i));
        v.push_back(-(first + static_cast<float>(i)));
    }
    return v;
}

std::vector<float> ReadFrames(StereoRing& ring, size_t frames, size_t* got) {
    std::vector<float> out(2 * frames, 0.0f);
    *got = ring.Read(out.data(), frames);
    out.resize(2 * *got);
    return out;
}

TEST(StereoRing, QueuesInOrderAcrossItsEndAndKeepsWhatFits) {
    struct Step {
        const char* why;
        size_t write;    // frames offered, counting on from the last written
        size_t written;  // frames it took
        size_t read;     // frames asked for afterwards
        size_t got;      // frames it gave
        size_t sizeAfter;
    };
    // Capacity 5.
    const Step steps[] = {
        {"an empty ring gives nothing", 0, 0, 2, 0, 0},
        {"what is written comes back in order", 3, 3, 2, 2, 1},
        {"writing past the end of the buffer wraps to its start", 4, 4, 3, 3, 2},
        {"a full ring takes only what fits", 6, 3, 5, 5, 0},
        {"reading across the wrap keeps the order", 5, 5, 5, 5, 0},
        {"asking for more than is queued gives what is there", 2, 2, 9, 2, 0},
    };
    StereoRing ring(5);
    ASSERT_EQ(ring.Capacity(), 5u);
    float nextWrite = 0;  // the value of the next frame offered
    float nextRead = 0;   // the value of the next frame expected back
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        const std::vector<float> offered = Counting(nextWrite, s.write);
        EXPECT_EQ(ring.Write(offered.data(), s.write), s.written);
        nextWrite += static_cast<float>(s.written);  // the refused frames are offered no more
        size_t got = 0;
        const std::vector<float> out = ReadFrames(ring, s.read, &got);
        EXPECT_EQ(got, s.got);
        EXPECT_EQ(out, Counting(nextRead, got));
        nextRead += static_cast<float>(got);
        EXPECT_EQ(ring.Size(), s.sizeAfter);
    }
}

TEST(StereoRing, OneProducerAndOneConsumerThreadLoseNothing) {
    constexpr size_t kFrames = 200000;
    StereoRing ring(333);  // not a power of two, so the wrap lands anywhere
    std::vector<float> received;
    received.reserve(2 * kFrames);
    std::thread consumer([&] {
        std::vector<float> buffer(2 * 64);
        while (received.size() < 2 * kFrames) {
            const size_t n = ring.Read(buffer.data(), 64);
            received.insert(received.end(), buffer.begin(), buffer.begin() + 2 * n);
            if (n == 0) std::this_thread::yield();
        }
    });
    const std::vector<float> all = Counting(0, kFrames);
    size_t sent = 0;
    while (sent < kFrames) {
        const size_t n = ring.Write(all.data() + 2 * sent, std::min<size_t>(97, kFrames - sent));
        sent += n;
        if (n == 0) std::this_thread::yield();
    }
    consumer.join();
    EXPECT_EQ(received, all);
}

}  // namespace
}  // namespace fc::test

/*
 * Drives FramePacer with made-up time points, so no test sleeps or depends on the machine's speed.
 * BeginFrame opens a frame and returns the game's step in seconds; WaitAfter, asked once the
 * frame's work is done, tells how long to sleep before the next. Each test moves t on by hand
 * between these calls.
 */
#include <gtest/gtest.h>

#include "app/shared/frame_pacer.h"

namespace fc::app {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

TEST(FramePacer, StepsFollowTheClockButAStallIsCapped) {
    FramePacer p(60);
    Clock::time_point t{};
    EXPECT_NEAR(p.BeginFrame(t), 1.0 / 60, 1e-6) << "the first frame is one nominal frame";
    t += milliseconds(20);
    EXPECT_NEAR(p.BeginFrame(t), 0.020, 1e-6);
    t += milliseconds(2000);  // the window was dragged about
    EXPECT_NEAR(p.BeginFrame(t), FramePacer::kMaxStep, 1e-6) << "no giant step after a stall";
}

TEST(FramePacer, AfterAPauseTheGameResumesWithOneNominalFrame) {
    FramePacer p(60);
    Clock::time_point t{};
    p.BeginFrame(t);
    t += milliseconds(16);
    p.BeginFrame(t);
    // Without the reset the minute's gap would come out as a capped stall, kMaxStep, which is
    // longer than one nominal frame.
    p.Reset();  // minimised for a minute
    t += std::chrono::seconds(60);
    EXPECT_NEAR(p.BeginFrame(t), 1.0 / 60, 1e-6);
}

TEST(FramePacer, WithoutVsyncFramesAreSpacedEvenlyAndNeverHurried) {
    FramePacer p(50);  // 20 ms a frame
    Clock::time_point t{};
    p.BeginFrame(t);
    t += milliseconds(5);  // the frame took 5 ms
    EXPECT_NEAR(Ms(p.WaitAfter(t)), 15, 1e-6) << "sleeps out the rest of the period";
    t += milliseconds(15);
    p.BeginFrame(t);
    // The second frame began at 20 ms and was due to end at 40; it is now 45, so nothing is left
    // to wait.
    t += milliseconds(25);  // a slow frame: past the next deadline
    EXPECT_NEAR(Ms(p.WaitAfter(t)), 0, 1e-6);
    t += milliseconds(100);  // far behind
    p.BeginFrame(t);
    EXPECT_NEAR(Ms(p.WaitAfter(t)), 0, 1e-6);
    t += milliseconds(4);
    // The call at 145 ms restarted the ticks there, making 165 the next deadline, and 165 - 149 =
    // 16. WaitAfter therefore changes state and is no mere query.
    EXPECT_NEAR(Ms(p.WaitAfter(t)), 16, 1e-6)
        << "far behind, the ticks start afresh instead of racing to catch up";
}

TEST(FramePacer, AVsyncThatDoesNotWaitIsNoLongerTrusted) {
    FramePacer p(60, true);
    Clock::time_point t{};
    EXPECT_FALSE(p.PacesBySleeping());
    EXPECT_EQ(p.WaitAfter(t), Clock::duration::zero()) << "a real vsync paces by itself";
    // One turn more than the limit, as the first BeginFrame has no earlier frame to measure a gap
    // from.
    for (int i = 0; i < FramePacer::kFastFramesToDistrust + 1; ++i) {
        p.BeginFrame(t);
        t += milliseconds(2);  // swaps return at once
    }
    EXPECT_TRUE(p.PacesBySleeping());
    EXPECT_GT(Ms(p.WaitAfter(t)), 5);
}

}  // namespace
}  // namespace fc::app

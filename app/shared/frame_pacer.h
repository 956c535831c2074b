// Frame timing for the window: the step each frame hands the world, and the wait that keeps
// frames evenly spaced when the display's vsync does not.
//
// Steps are the time since the previous frame began, capped at kMaxStep, so a stall (a drag of
// the window, a slow disk) costs one long-ish frame, never a burst of catch-up. After Reset()
// (a pause) the next step is one nominal frame: the game resumes where it stopped.
//
// With vsync the swap itself waits, and WaitAfter() returns zero. When the swap does not wait
// (no vsync, or a vsync that is ignored, as on a virtual display) frames are spaced by
// sleeping to the next tick of the target rate; a frame that ends later than one tick past
// its deadline starts the ticks afresh instead of hurrying to catch up.
#pragma once

#include <chrono>

namespace fc::app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kMaxStep = 1.0 / 15;
    // Frames in a row that must come faster than 0.6 of the period to call vsync ignored.
    static constexpr int kFastFramesToDistrust = 30;

    explicit FramePacer(double targetHz = 60, bool vsync = false);

    float BeginFrame(Clock::time_point now);
    Clock::duration WaitAfter(Clock::time_point now);
    void Reset();

    bool PacesBySleeping() const { return !vsync_; }
    double Period() const { return period_; }

private:
    double period_;
    bool vsync_;
    bool started_ = false;
    Clock::time_point lastBegin_;
    Clock::time_point deadline_;
    int fastFrames_ = 0;
};

}  // namespace fc::app

/*
 * Measures the time between frame starts to get the step and, when vsync does not pace the loop,
 * works out how long to wait after a frame.
 */
#include "app/shared/frame_pacer.h"

#include <algorithm>

namespace fc::app {

FramePacer::FramePacer(double targetHz, bool vsync)
    : period_(1.0 / std::clamp(targetHz > 0 ? targetHz : 60.0, 20.0, 360.0)), vsync_(vsync) {}

void FramePacer::Reset() {
    started_ = false;
}

float FramePacer::BeginFrame(Clock::time_point now) {
    double step = period_;
    if (started_) {
        step = std::chrono::duration<double>(now - lastBegin_).count();
        if (vsync_) {
            // At 60 Hz a frame under 10 ms counts as fast; one slower frame restarts the count,
            // and kFastFramesToDistrust in a row hand the pacing to WaitAfter().
            fastFrames_ = step < 0.6 * period_ ? fastFrames_ + 1 : 0;
            if (fastFrames_ >= kFastFramesToDistrust) {
                vsync_ = false;
                deadline_ = now;
            }
        }
    } else {
        deadline_ = now;
    }
    started_ = true;
    lastBegin_ = now;
    return static_cast<float>(std::clamp(step, 0.0, kMaxStep));
}

FramePacer::Clock::duration FramePacer::WaitAfter(Clock::time_point now) {
    if (vsync_) return Clock::duration::zero();
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period_));
    // Advanced from the old deadline, not from now, so small oversleeps do not add up.
    deadline_ += period;
    if (now > deadline_ + period) deadline_ = now;  // far behind: start afresh, no catch-up
    return deadline_ > now ? deadline_ - now : Clock::duration::zero();
}

}  // namespace fc::app

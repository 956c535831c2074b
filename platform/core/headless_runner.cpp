/*
 * Ticks a world with a constant step in one loop that stops at a condition or a frame limit; the
 * other two ways of running reduce to it.
 */
#include "platform/core/headless_runner.h"

#include <chrono>
#include <cmath>

namespace fc {

RunReport HeadlessRunner::RunUntil(const std::function<bool()>& done, uint64_t maxFrames) {
    RunReport report;
    auto start = std::chrono::steady_clock::now();
    while (report.frames < maxFrames) {
        world_.Tick(frameSeconds_);
        ++report.frames;
        report.simulatedSeconds += frameSeconds_;
        if (done && done()) {
            report.conditionMet = true;
            break;
        }
    }
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

RunReport HeadlessRunner::RunFrames(uint64_t frames) {
    return RunUntil(nullptr, frames);
}

RunReport HeadlessRunner::RunSeconds(double seconds) {
    // Rounds to the nearest whole frame: 0.51 s at 1/60 s is 30.6 frames, so 31 run.
    return RunFrames(static_cast<uint64_t>(std::llround(seconds / frameSeconds_)));
}

}  // namespace fc

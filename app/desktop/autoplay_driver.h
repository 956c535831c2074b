// The autoplay bot in the window, one frame at a time: it drives the pointer before each
// tick, and after it answers the page a level ends on the way a player would (next after a
// completion, retry after a failure), once the page has been on screen for a moment. Each
// attempt is reported as the headless run reports it.
#pragma once

#include <functional>

#include "platform/core/world.h"
#include "tools/autoplay.h"

namespace fc::app {

class AutoplayDriver {
public:
    // `levels`: stop after this many completions (0: play on). `pageSeconds`: how long an end
    // page stays up before the bot answers it.
    AutoplayDriver(int levels, float pageSeconds,
                   std::function<void(const tools::LevelResult&)> onAttempt);

    void BeforeTick(World& world);
    // False once the levels asked for are complete or the level table is finished.
    bool AfterTick(float dt);
    int Completed() const { return completed_; }

private:
    tools::AutoplayBot bot_;
    int levels_;
    float pageSeconds_;
    std::function<void(const tools::LevelResult&)> onAttempt_;
    double attemptSeconds_ = 0;
    float pageShownFor_ = -1;  // <0: no end page up
    bool lastCompleted_ = false;
    bool reloading_ = false;
    int completed_ = 0;
};

}  // namespace fc::app

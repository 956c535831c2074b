/*
 * Moves between three states around each world tick: playing, an end page up, and a reload under
 * way. pageShownFor_ and reloading_ hold the state; BeforeTick only reads them and AfterTick
 * advances them, so the two belong on either side of the same tick.
 */
#include "app/desktop/autoplay_driver.h"

#include "collection/score_manager.h"
#include "run/game_manager.h"

namespace fc::app {
namespace {

constexpr double kAttemptLimitSeconds = 240;

bool Shown(const ObjRef& page) {
    SceneObject* p = page.get();
    return p && p->ActiveInHierarchy();
}

}  // namespace

AutoplayDriver::AutoplayDriver(int levels, float pageSeconds,
                               std::function<void(const tools::LevelResult&)> onAttempt)
    : levels_(levels), pageSeconds_(pageSeconds), onAttempt_(std::move(onAttempt)) {}

void AutoplayDriver::BeforeTick(World& world) {
    if (pageShownFor_ < 0 && !reloading_) bot_.Drive(world);
}

bool AutoplayDriver::AfterTick(float dt) {
    GameManager* gm = GameManager::Instance.get();
    if (reloading_) {
        // The scene reloaded at the end of the tick that followed the answer.
        reloading_ = false;
        bot_.Reset();
        attemptSeconds_ = 0;
        return true;
    }
    if (!gm) return true;
    attemptSeconds_ += dt;
    if (pageShownFor_ < 0) {
        const bool complete = Shown(gm->lcompletePanel);
        const bool failed = !complete && Shown(gm->endPanel);
        // An attempt that reaches the limit with neither page up is reported as failed and later
        // restarted like any other failure.
        if (!complete && !failed && attemptSeconds_ < kAttemptLimitSeconds) return true;
        tools::LevelResult r;
        r.index = GameManager::level;
        r.completed = complete;
        r.simulatedSeconds = attemptSeconds_;
        r.reds = ScoreManager::targetReds;
        r.yellows = ScoreManager::targetYellows;
        r.greens = ScoreManager::targetGreens;
        if (onAttempt_) onAttempt_(r);
        lastCompleted_ = complete;
        if (complete) ++completed_;
        pageShownFor_ = 0;
        return true;
    }
    pageShownFor_ += dt;
    // Counting starts on the tick after the page is seen: 1.5 seconds at 60 ticks a second is
    // about 90 ticks.
    if (pageShownFor_ < pageSeconds_) return true;
    pageShownFor_ = -1;
    if (lastCompleted_) {
        if (levels_ > 0 && completed_ >= levels_) return false;
        // Levels count from 0: in a table of 10, level 9 is the last and there is no next.
        if (GameManager::level >= static_cast<int>(gm->levels.size()) - 1) return false;
        gm->NextLevel();
    } else {
        gm->RestartButton();
    }
    reloading_ = true;
    return true;
}

}  // namespace fc::app

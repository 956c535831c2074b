/*
 * Steps an autoplay run as a state machine wrapped around each world tick. BeforeTick waits for
 * the game scene, opens an attempt and lets the bot feed the pointer; AfterTick adds up time and
 * looks for the attempt's end. EndAttempt records the result, and AnswerPage then picks the next
 * level, a retry or the end of the run. The two tick calls must alternate around the world's Tick,
 * as PlayLevels does in its loop.
 */
#include "tools/autoplay_session.h"

#include <chrono>
#include <cstdio>

#include "collection/score_manager.h"
#include "content/launcher.h"
#include "run/game_manager.h"

namespace fc::tools {
namespace {

// An empty reference counts as not shown, as does a page under an inactive parent.
bool Shown(const ObjRef& page) {
    SceneObject* p = page.get();
    return p && p->ActiveInHierarchy();
}

}  // namespace

AutoplaySession::AutoplaySession(SessionSettings settings, AttemptCallback onAttempt)
    : settings_(settings), onAttempt_(std::move(onAttempt)) {}

void AutoplaySession::BeforeTick(World& world) {
    if (state_ == State::WaitingForGame) {
        // A launch into the start scene reaches the game scene after a few frames; a reload
        // after an answer has it at once.
        if (!GameManager::Instance.get()) {
            // Tested before the count goes up: with startFrames 600, 600 calls wait and the 601st
            // ends the run. Zero skips the test and waits without limit.
            if (settings_.startFrames > 0 && framesWaited_ >= settings_.startFrames)
                state_ = State::Over;
            ++framesWaited_;
            return;
        }
        attempt_ = {};
        // Read at the start, so the result keeps the level that was played even after NextLevel is
        // called.
        attempt_.index = GameManager::level;
        bot_.Reset();
        state_ = State::Playing;
    }
    // Not an else: the frame that finds the game is already driven by the bot.
    if (state_ == State::Playing) bot_.Drive(world);
}

bool AutoplaySession::AfterTick(float dt) {
    switch (state_) {
        case State::WaitingForGame:
        case State::Over:
            break;
        case State::Playing: {
            // Held in the attempt until EndAttempt adds it to the report, so Report() leaves out
            // the time of an attempt still running.
            attempt_.simulatedSeconds += dt;
            GameManager* gm = GameManager::Instance.get();
            // The order decides: a missing game is caught before gm is used, and a completion on
            // the very frame the time runs out still counts as completed.
            if (!gm)
                EndAttempt(false, true);
            else if (Shown(gm->lcompletePanel))
                EndAttempt(true, false);
            else if (Shown(gm->endPanel) ||
                     attempt_.simulatedSeconds >= settings_.maxSecondsPerAttempt)
                EndAttempt(false, false);
            break;
        }
        case State::PageUp:
            report_.simulatedSeconds += dt;
            pageShownFor_ += dt;
            if (pageShownFor_ >= settings_.pageSeconds) AnswerPage();
            break;
        case State::Reloading:
            // The scene reloaded at the end of the tick that followed the answer.
            report_.simulatedSeconds += dt;
            // Gives the reloaded scene the full startFrames again.
            framesWaited_ = 0;
            state_ = State::WaitingForGame;
            break;
        case State::Closing:
            report_.simulatedSeconds += dt;
            state_ = State::Over;
            break;
    }
    return Running();
}

void AutoplaySession::EndAttempt(bool completed, bool gameGone) {
    attempt_.completed = completed;
    attempt_.reds = ScoreManager::targetReds;
    attempt_.yellows = ScoreManager::targetYellows;
    attempt_.greens = ScoreManager::targetGreens;
    report_.simulatedSeconds += attempt_.simulatedSeconds;
    report_.levels.push_back(attempt_);
    // Called before the state moves on, so Running() is still true inside the callback, even for
    // the attempt that ends the run.
    if (onAttempt_) onAttempt_(attempt_);
    // Any completion clears the row of failures. With triesPerLevel 3, the third failure in a row
    // gives up; a value of 0 or less gives up on the first.
    if (completed) {
        ++report_.completed;
        failuresInARow_ = 0;
    } else if (++failuresInARow_ >= settings_.triesPerLevel) {
        report_.gaveUp = true;
        state_ = State::Over;
        return;
    }
    if (gameGone) {
        state_ = State::Over;
        return;
    }
    state_ = State::PageUp;
    pageShownFor_ = 0;
    // With pageSeconds 0 the page is answered within this same AfterTick.
    if (pageShownFor_ >= settings_.pageSeconds) AnswerPage();
}

void AutoplaySession::AnswerPage() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        state_ = State::Over;
        return;
    }
    // The list cannot be empty here, since EndAttempt pushes its result before a page is answered.
    const bool completed = report_.levels.back().completed;
    // Checked before the end of the table, so reaching the requested count on the last level
    // leaves endOfTable false.
    if (completed && settings_.levels > 0 && report_.completed >= settings_.levels) {
        state_ = State::Closing;  // the run ends on this page, a frame after it was answered
        return;
    }
    // The size is cast before 1 is taken off, so an empty table gives -1 rather than a huge
    // unsigned value. With 10 levels, index 9 is the last.
    if (completed && GameManager::level >= static_cast<int>(gm->levels.size()) - 1) {
        report_.endOfTable = true;
        state_ = State::Over;
        return;
    }
    // Move on the way a player would: next after a completion, retry otherwise.
    if (completed)
        gm->NextLevel();
    else
        gm->RestartButton();
    state_ = State::Reloading;
}

AutoplayReport PlayLevels(content::Game& game, int levels, int triesPerLevel,
                          const std::function<void(const LevelResult&)>& onLevel,
                          double maxSecondsPerAttempt) {
    // The session reads 0 as no limit, so a request for no levels has to be stopped here.
    if (levels <= 0) return {};
    const auto wallStart = std::chrono::steady_clock::now();
    AutoplaySession session({.levels = levels,
                             .triesPerLevel = triesPerLevel,
                             .maxSecondsPerAttempt = maxSecondsPerAttempt,
                             .pageSeconds = 0,
                             .startFrames = 600},
                            onLevel);
    const float dt = 1.0f / 60.0f;
    while (session.Running()) {
        // Fetched afresh each frame, so no reference is kept across a tick that may reload the
        // scene.
        World& world = game.world();
        session.BeforeTick(world);
        world.Tick(dt);
        session.AfterTick(dt);
    }
    AutoplayReport report = session.Report();
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return report;
}

std::string FormatLevelLine(const LevelResult& r) {
    char buf[160];
    // The index counts from 0 and is printed from 1: index 2 reads "level 3". The fixed widths
    // line up the result and time columns.
    std::snprintf(buf, sizeof buf, "level %d  %-9s  %6.1f s  red %d  yellow %d  green %d",
                  r.index + 1, r.completed ? "complete" : "failed", r.simulatedSeconds, r.reds,
                  r.yellows, r.greens);
    return buf;
}

void PrintLevelLine(const LevelResult& r) {
    std::printf("%s\n", FormatLevelLine(r).c_str());
    std::fflush(stdout);
}

}  // namespace fc::tools

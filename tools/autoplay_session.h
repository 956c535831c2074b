// An autoplay run over levels, one frame at a time, whichever front end steps the world: the
// headless run (PlayLevels, as fast as it goes) and the window (in real time) drive the same
// session. Before each tick the bot drives the pointer; after it the session sees how the
// attempt stands, reports each attempt as it ends, answers the page the level ended on (next
// after a completion, retry after a failure) once that page has been up for a moment, and ends
// the run when the levels asked for are complete, the level table is finished, or a level has
// failed all its tries in a row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "tools/autoplay.h"

namespace fc::content {
class Game;
}

namespace fc::tools {

struct LevelResult {
    int index = 0;
    bool completed = false;
    double simulatedSeconds = 0;
    int reds = 0, yellows = 0, greens = 0;
};

struct AutoplayReport {
    std::vector<LevelResult> levels;  // every attempt, in order
    int completed = 0;                // levels completed
    bool gaveUp = false;              // a level failed all of its tries
    bool endOfTable = false;          // the last level of the table was completed
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    double Ratio() const { return wallSeconds > 0 ? simulatedSeconds / wallSeconds : 0; }
};

// Failures in a row of one level that end a run, in every front end.
inline constexpr int kTriesPerLevel = 3;

struct SessionSettings {
    int levels = 0;                       // the run ends after this many completions; 0: play on
    int triesPerLevel = kTriesPerLevel;   // failures in a row of one level that end the run
    double maxSecondsPerAttempt = 240.0;  // an attempt lasting longer counts as failed
    double pageSeconds = 0;               // how long an end page stays up before it is answered
    int startFrames = 600;                // frames to wait for the game scene; 0: no limit
};

class AutoplaySession {
public:
    using AttemptCallback = std::function<void(const LevelResult&)>;

    // `onAttempt` hears each attempt as it ends.
    explicit AutoplaySession(SessionSettings settings, AttemptCallback onAttempt = {});

    // Before the world's Tick: the bot's pointer for this frame, while an attempt is on.
    void BeforeTick(World& world);
    // After the world's Tick of `dt` seconds. False once the run is over.
    bool AfterTick(float dt);

    bool Running() const { return state_ != State::Over; }
    int Completed() const { return report_.completed; }
    // What has been played so far (wallSeconds is the front end's to fill).
    const AutoplayReport& Report() const { return report_; }

private:
    enum class State { WaitingForGame, Playing, PageUp, Reloading, Closing, Over };

    void EndAttempt(bool completed, bool gameGone);
    void AnswerPage();

    SessionSettings settings_;
    AttemptCallback onAttempt_;
    AutoplayBot bot_;
    AutoplayReport report_;
    State state_ = State::WaitingForGame;
    int framesWaited_ = 0;
    LevelResult attempt_;
    double pageShownFor_ = 0;
    int failuresInARow_ = 0;
};

// Plays from the game's current state until `levels` levels are complete, a frame of 1/60 s at
// a time and as fast as it goes, answering each end page at once. Each attempt ends at the
// level-complete page (then next), the level-fail page (then retry) or after
// `maxSecondsPerAttempt` of simulated time (then retry). A level that fails `triesPerLevel`
// times in a row ends the run (gaveUp). `onLevel` hears each attempt as it ends.
AutoplayReport PlayLevels(content::Game& game, int levels, int triesPerLevel,
                          const std::function<void(const LevelResult&)>& onLevel = {},
                          double maxSecondsPerAttempt = 240.0);

// The line each front end prints for an attempt:
// "level 3  complete     41.2 s  red 15  yellow 16  green 14".
std::string FormatLevelLine(const LevelResult& r);
// Prints it on stdout at once (tooling reads the lines as they come).
void PrintLevelLine(const LevelResult& r);

}  // namespace fc::tools

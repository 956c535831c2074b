// Scripted scenarios: a text script, one step a line, run against the game headless. This is
// how support reproduces a player's report and how a flow is checked without a screen.
//
//   seed N                 seed the random generator (also for the launches that follow)
//   wipe                   remove every stored key
//   launch                 a fresh launch into the first scene the app starts with
//   launch-game            a fresh launch straight into the game scene
//   reload                 reload the active scene, statics kept
//   wait SECONDS           step frames of 1/60 s for that long (a day at most)
//   frames N               step N frames of 1/60 s (a day's worth at most)
//   press X Y | move X Y | release     the primary pointer, pixels of a 1080 x 1920 screen,
//                          origin top left
//   key NAME               a key goes down this frame (and up after it), e.g. key F
//   click NAME             click the shown, interactable button whose object has that name
//   invoke TYPE METHOD [INT]  call a public handler by name on the first active component of
//                          that type
//   store-int KEY VALUE | store-text KEY VALUE
//   ad-load ok|fail        the rewarded video being loaded finishes loading (or fails to)
//   ad-finish              the video on screen is watched to its end: the reward is earned,
//                          then it closes (paid on the next frame)
//   ad-close               the video on screen is closed early: no reward
//   dump                   print one line of JSON with the state (see DumpState)
// A front end may add steps of its own (AddStep), e.g. the window's "screenshot FILE".
// "#" starts a comment. The end of the script prints a final dump. A step that cannot run
// stops the script with an error naming the line.
//
// Rewarded videos: unless the game's services hold an ad service already, the runner puts a
// scripted one there for its lifetime, so a video loads only at ad-load and ends only at
// ad-finish/ad-close. A game without services (content::Game::UseServices) gets a set of the
// runner's own for its lifetime: that scripted ad service and an empty in-memory store (the
// game's world then ends with the runner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace fc::content {
class Game;
}

namespace fc {
class FakeRewardedAds;
class KeyValueStore;
struct Services;
class FakeRewardedAd;
}  // namespace fc

namespace fc::tools {

// A script file larger than this is refused unread.
inline constexpr size_t kMaxScenarioBytes = size_t{1} << 20;
// The most frames one wait or frames step may run: a day of play.
inline constexpr int kMaxScenarioFrames = 60 * 60 * 60 * 24;

// Extra entries of the dump's "game" object: name and a JSON value. Later parts of the game
// add theirs with AddGameDumpField.
using DumpField = std::function<std::string()>;
void AddGameDumpField(std::string name, DumpField field);

class ScenarioRunner {
public:
    ScenarioRunner(content::Game& game, std::ostream& out);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Runs the whole script; false (with `error` naming the line) when a step cannot run.
    bool Run(const std::string& script, std::string* error);
    // One step; false and `error` when it cannot run.
    bool Step(const std::string& line, std::string* error);

    // A step a front end adds (e.g. the window's "screenshot FILE"): it gets the words after
    // the step's name and says false, with the reason in `error`, when it cannot run.
    using ExtraStep = std::function<bool(const std::vector<std::string>& args, std::string* error)>;
    void AddStep(std::string name, ExtraStep step);

    // One line of JSON with the state of the game now; the log lines since the last dump.
    std::string Dump();

private:
    void Frames(int n);
    std::shared_ptr<FakeRewardedAd> ShownVideo() const;
    content::Game& game_;
    std::ostream& out_;
    LogCapture log_;
    std::optional<uint64_t> seed_;
    bool keyUpPending_ = false;
    std::string pendingKey_;
    KeyValueStore& Kv() const;              // the game's store, written before a launch too
    std::unique_ptr<FakeRewardedAds> ads_;  // installed by this runner, else null
    std::unique_ptr<KeyValueStore> ownStore_;
    std::unique_ptr<Services> ownServices_;  // when the game came without services
    Services* services_ = nullptr;
    std::map<std::string, ExtraStep> steps_;
};

}  // namespace fc::tools

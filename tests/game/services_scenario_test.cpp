// Rewarded videos through the scripted scenarios: the HUD's skip pays only for a video that
// was watched to its end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/launcher.h"
#include "platform/store/key_value_store.h"
#include "run/game_manager.h"
#include "tests/tools/scenario_fixture.h"
#include "tools/scenario.h"

namespace fc::tools {
namespace {

// The runner, the output stream and the Lines helper used below come from the base fixture, so
// this class adds only a suite name.
class VideoScenario : public ScenarioFixture {};

// One script plays the whole story, and the checks come afterwards from the dumps it printed, so
// four moments are compared within a single launch. LevelsFinished has to be stored before the
// launch: with 2 stored the game opens on level 2, and a paid skip then shows as level 3.
TEST_F(VideoScenario, TheHudSkipWaitsForTheWholeVideo) {
    std::string error;
    ASSERT_TRUE(
        runner.Run("store-int LevelsFinished 2\n"
                   "launch\n"
                   "frames 3\n"
                   "dump\n"  // 0: in the game scene, the first video loading
                   "ad-load ok\n"
                   "click SkipButton\n"
                   "wait 0.5\n"
                   "dump\n"  // 1: the video plays; no skip yet
                   "ad-close\n"
                   "wait 0.5\n"
                   "dump\n"  // 2: closed early: no skip
                   "ad-load ok\n"
                   "click SkipButton\n"
                   "ad-finish\n"
                   "wait 3\n"
                   "dump\n",  // 3: watched to the end: skipped
                   &error))
        << error;
    const std::vector<std::string> dumps = Lines(out.str());
    // The rows below index up to dumps[3], so with fewer than four lines the test must stop here
    // instead of reading past the end.
    ASSERT_GE(dumps.size(), 4u);
    struct Row {
        const char* fault;
        // Index into dumps; it matches the numbers written beside the dump steps in the script.
        size_t dump;
        // A piece of text the dump must contain. The comma after a level closes the number, so
        // that level 2 does not also match level 20.
        const char* part;
    } rows[] = {
        {.fault = "launch does not reach the game scene by itself",
         .dump = 0,
         .part = "\"scene\":1"},
        {.fault = "the skip did not wait for the video", .dump = 1, .part = "\"level\":2,"},
        {.fault = "the skip did not write its reward code", .dump = 1, .part = "\"rewardType\":0"},
        {.fault = "a video closed early skipped the level", .dump = 2, .part = "\"level\":2,"},
        {.fault = "a watched video did not skip the level", .dump = 3, .part = "\"level\":3,"},
        {.fault = "the skip did not store the progress", .dump = 3, .part = "\"LevelsFinished\":3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // EXPECT rather than ASSERT lets the remaining rows report too, and the whole dump is
        // printed because the row names just one piece of it.
        EXPECT_NE(dumps[r.dump].find(r.part), std::string::npos) << dumps[r.dump];
    }
}

// Every script here is meant to fail, and on its last step. The line number in the expected error
// proves that the steps before it ran, so a broken set-up cannot pass for a blocked button.
TEST(VideoScenarioSkip, DuringASkipTheButtonsThatChangeTheLevelTakeNoTap) {
    ASSERT_TRUE(GamePrepared());
    // A watched skip video, then the next video ready: the two seconds of the skip follow.
    const std::string hudSkip =
        "store-int LevelsFinished 2\nlaunch\nframes 3\nad-load ok\nclick SkipButton\n"
        "ad-finish\nwait 0.5\nad-load ok\n";
    const std::string failSkip =
        "store-int LevelsFinished 2\nlaunch\nframes 3\ninvoke GameManager EndPanelActivation\n"
        "wait 1.5\nad-load ok\nclick FailSkipButton\nad-finish\nwait 0.5\nad-load ok\n";
    struct Row {
        const char* fault;
        // A std::string, not a const char*, because each row joins a shared prefix to its own last
        // steps.
        std::string script;
        const char* expected;  // the start of the error the last step ends with
    } rows[] = {
        {.fault = "the HUD skip could be tapped again: a second video that pays nothing",
         .script = hudSkip + "click SkipButton\n",
         .expected = "line 9: no shown, interactable button named SkipButton"},
        {.fault = "the HUD restart could be tapped during the skip",
         .script = hudSkip + "click RestartButton\n",
         .expected = "line 9: no shown, interactable button named RestartButton"},
        {.fault = "the skip handler showed a second video during the skip",
         .script = hudSkip + "invoke ingameui call_skiplvl\nad-finish\n",
         .expected = "line 10: no rewarded video"},
        {.fault = "the fail page's skip could be tapped again during the skip",
         .script = failSkip + "click FailSkipButton\n",
         .expected = "line 11: no shown, interactable button named FailSkipButton"},
        {.fault = "the fail page's retry could be tapped during the skip",
         .script = failSkip + "click FailRetryButton\n",
         .expected = "line 11: no shown, interactable button named FailRetryButton"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        content::Game g;  // the runner gives it services and a fresh store of its own
        std::ostringstream o;
        // Declared after the game and the stream it works on, so it is destroyed before them.
        ScenarioRunner run{g, o};
        std::string error;
        EXPECT_FALSE(run.Run(r.script, &error));
        // rfind with position 0 matches only at the start of the text, so the message may go on
        // after the expected part.
        EXPECT_EQ(error.rfind(r.expected, 0), 0u) << error;
        // The skip itself goes through: the next level comes after the two seconds.
        EXPECT_EQ(GameManager::level, 3) << "the skip did not happen";
    }
}

TEST(VideoScenarioSteps, ThoseThatCannotRunSaySo) {
    ASSERT_TRUE(GamePrepared());
    struct Row {
        const char* fault;
        const char* script;
        const char* expected;
    } rows[] = {
        {.fault = "a finish with no video on screen",
         .script = "launch\nframes 2\nad-finish\n",
         .expected = "line 3: no rewarded"},
        {.fault = "a close with no video on screen",
         .script = "launch\nframes 2\nad-close\n",
         .expected = "line 3: no rewarded"},
        {.fault = "a load step with a wrong word",
         .script = "launch\nad-load maybe\n",
         .expected = "line 2: ad-load takes ok"},
        {.fault = "a second load with none pending",
         .script = "launch\nframes 2\nad-load ok\nad-load fail\n",
         .expected = "line 4: no rewarded video is loading"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        std::string error;
        // A new game for each row, so that a video requested or loaded in one row cannot satisfy a
        // step in the next.
        content::Game g;
        std::ostringstream o;
        ScenarioRunner run{g, o};
        // The return value and the text are checked separately: a run that stops without a message
        // fails on the second check.
        EXPECT_FALSE(run.Run(r.script, &error));
        EXPECT_EQ(error.rfind(r.expected, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace fc::tools

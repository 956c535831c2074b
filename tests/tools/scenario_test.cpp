/*
 * Runs text scripts through a ScenarioRunner and checks what comes back. A step that cannot run
 * makes Run return false and fill in the error; otherwise the results are read from the JSON lines
 * in the output stream, from the store or from the live game. Run writes one dump of its own at
 * the end, so a test that wants an earlier moment puts a dump step there and reads the first line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "content/launcher.h"
#include "platform/store/key_value_store.h"
#include "run/game_manager.h"
#include "tests/tools/scenario_fixture.h"
#include "tools/scenario.h"

namespace fc::tools {
namespace {

// Adds nothing to the shared fixture but a suite name; each test still gets its own game, services
// and runner.
class Scenario : public ScenarioFixture {};

// The rows share one runner and one game, so the row that needs a game not yet launched has to
// stand first.
TEST_F(Scenario, StepsThatCannotRunNameTheirLine) {
    struct Case {
        const char* why;
        const char* script;
        const char* expected;  // the start of the error
    };
    const Case cases[] = {
        {.why = "a step before any launch",
         .script = "wait 1\n",
         .expected = "line 1: the game is not launched"},
        {.why = "an unknown step",
         .script = "launch-game\n\njump 3\n",
         .expected = "line 3: unknown step"},
        {.why = "a missing argument",
         .script = "launch-game\nwait\n",
         .expected = "line 2: wait takes seconds"},
        {.why = "a negative wait",
         .script = "launch-game\nwait -1\n",
         .expected = "line 2: wait takes seconds"},
        {.why = "a word for a number",
         .script = "launch-game\nframes ten\n",
         .expected = "line 2: frames takes a count"},
        {.why = "a wait too long to run taken as 0 frames",
         .script = "launch-game\nwait 1e30\n",
         .expected = "line 2: wait takes seconds, from 0 to 86400"},
        {.why = "a wait just past a day run",
         .script = "launch-game\nwait 86400.1\n",
         .expected = "line 2: wait takes seconds"},
        {.why = "a frame count past int wrapped round",
         .script = "launch-game\nframes 4294967296\n",
         .expected = "line 2: frames takes a count, from 0 to 5184000"},
        {.why = "a frame count too long for any number run",
         .script = "launch-game\nframes 99999999999999999999\n",
         .expected = "line 2: frames takes a count"},
        {.why = "a button that is not shown",
         .script = "launch-game\nframes 1\nclick NextButton\n",
         .expected = "line 3: no shown, interactable button named NextButton"},
        {.why = "a type with no active component",
         .script = "launch-game\ninvoke levelcompleteui call_nextlevel\n",
         .expected = "line 2: no active component of type levelcompleteui"},
        {.why = "a handler the type lacks",
         .script = "launch-game\ninvoke GameManager Fly\n",
         .expected = "line 2: GameManager has no handler Fly"},
        {.why = "a store value out of range",
         .script = "store-int k 99999999999\n",
         .expected = "line 1: store-int takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        EXPECT_FALSE(runner.Run(c.script, &error));
        // With a start position of 0, rfind can match only at the very front, so this is a prefix
        // test and the rest of the message is free to vary.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST_F(Scenario, DumpShowsTheStateAsOneLineOfJson) {
    std::string error;
    ASSERT_TRUE(
        runner.Run("# a comment line\nstore-text name a b\nstore-int LevelsFinished 2\n"
                   "launch-game   # trailing comment\nwait 1.5\ndump\n",
                   &error))
        << error;
    std::string first = out.str().substr(0, out.str().find('\n'));
    // Frame 90 is the wait of 1.5 seconds at 60 frames a second. Levels are counted from 0 but
    // shown from 1, so two finished levels give level 2 in the game state and "Level: 3" on the
    // label.
    for (const char* part : {"\"frame\":90", "\"scene\":1", "\"store\":{", "\"LevelsFinished\":2",
                             "\"name\":\"a b\"", "\"active\":[", "\"InGameUI\"", "\"labels\":{",
                             "\"LevelNumber\":\"Level: 3\"", "\"log\":[", "\"game\":{\"level\":2",
                             "\"gameIsOver\":false", "\"timeScale\":1", "\"targetReds\":0"}) {
        EXPECT_NE(first.find(part), std::string::npos) << part << " in " << first;
    }
    // One line break for the dump step and one for the dump that ends the run; a raw line break
    // inside the JSON would raise the count.
    const std::string all = out.str();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2) << "a dump and the final one";
}

TEST_F(Scenario, TheShortcutKeyCompletesALevelAndNextMovesOn) {
    std::string error;
    ASSERT_TRUE(runner.Run(
        "launch-game\nwait 1\nkey F\nwait 2.2\ndump\nclick NextButton\nwait 0.1\n", &error))
        << error;
    std::string text = out.str();
    // The first line was written before the click on NextButton, while the complete page was still
    // up; the final dump comes after it.
    std::string first = text.substr(0, text.find('\n'));
    EXPECT_NE(first.find("\"LevelComplete\""), std::string::npos) << first;
    EXPECT_EQ(Store().GetInt("LevelsFinished"), 1);
    // Index 1 is the second level, which the click moved on to.
    EXPECT_EQ(GameManager::level, 1);
}

// The first level's help holds game time at 0 after three idle seconds. A page opened from the
// HUD then came in frozen: drawn half-faded over the run, taking every tap, with no way out.
TEST_F(Scenario, APageOpenedUnderTheFirstLevelsHelpComesInAndCloses) {
    struct Case {
        const char* fault;
        const char* open;
        const char* close;
    };
    const Case cases[] = {
        {.fault = "the settings page froze under the help",
         .open = "SettingsButton",
         .close = "SettingsCloseButton"},
        {.fault = "the fish shop froze under the help",
         .open = "UpgradeButton",
         .close = "ShopBackButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string error;
        // The wait of 3.5 seconds outlasts the three idle seconds, so the help already holds time
        // when the page is opened. A click on a button that is not shown and interactable ends the
        // script with an error, so a page that never comes in fails at its close button.
        const std::string script = std::string("launch-game\nwait 3.5\nclick ") + c.open +
                                   "\nwait 2.5\nclick " + c.close + "\nwait 1\n";
        EXPECT_TRUE(runner.Run(script, &error)) << error;
        EXPECT_EQ(game.world().Time().timeScale, 1.0f) << "the game is still held";
    }
}

TEST_F(Scenario, ASeededRunReplaysExactly) {
    // Each call builds a new game, runner and output stream, so the runs compared share none of
    // these.
    auto run = [&](uint64_t seed) {
        std::ostringstream o;
        content::Game g;
        ScenarioRunner r(g, o);  // with a fresh store of its own
        std::string error;
        // Past the first level, so no help holds the run; the log carries the draws.
        EXPECT_TRUE(r.Run("seed " + std::to_string(seed) +
                              "\nstore-int LevelsFinished 6\nlaunch-game\npress 540 1300\n"
                              "move 700 1300\nwait 6\nrelease\nwait 14\n",
                          &error))
            << error;
        std::string s = o.str();
        // The log carries the random draws (columns, colours) and the positions.
        return s;
    };
    // The run with seed 8 gives the first comparison its worth: output that ignored the seed would
    // also be equal for the two runs with seed 7.
    std::string a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b) << "the same seed and script give the same run";
    EXPECT_NE(a, c) << "another seed gives another run";
}

}  // namespace
}  // namespace fc::tools

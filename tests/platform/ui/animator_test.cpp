/*
 * Drives UiAnimator's transition table and UiAnimation's clip player through a World whose clock
 * moves only when a test ticks it. Parameter changes and shows take effect inside the call, so
 * many checks need no tick, while state time and clip time need Tick and follow the world's
 * timeScale. The two table tests differ: the animator cases each get a new World, but the clip
 * steps share one component and depend on their order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_animation.h"
#include "platform/ui/ui_animator.h"

namespace fc::test {
namespace {

constexpr float kFrame = 0.1f;

// An on/off toggle: "Off" on entry, "isOn" switches between the two looks.
UiAnimator& MakeToggle(World& world) {
    auto& a = world.Create("toggle").Add<UiAnimator>();
    a.entryState = "Off";
    // A row reads: from state, parameter, wanted value, to state.
    a.AddTransition("Off", "isOn", true, "On");
    a.AddTransition("On", "isOn", false, "Off");
    return a;
}

TEST(Animator, BoolParametersDriveTheTransitionTable) {
    struct Case {
        // Worded as the failure, because SCOPED_TRACE prints it when the case's check fails.
        const char* fault;
        std::vector<std::pair<std::string, bool>> sets;
        std::string state;
    };
    const Case cases[] = {
        {"the entry state is not current before any change", {}, "Off"},
        {"a matching transition does not fire", {{"isOn", true}}, "On"},
        {"the way back does not fire", {{"isOn", true}, {"isOn", false}}, "Off"},
        {"setting the same value again moves the state", {{"isOn", true}, {"isOn", true}}, "On"},
        {"an unrelated parameter fires a transition", {{"other", true}}, "Off"},
        {"a false value fires a transition that wants true", {{"isOn", false}}, "Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        World world;
        UiAnimator& a = MakeToggle(world);
        // No tick follows: SetBool itself has to run the table before CurrentState is read.
        for (const auto& [name, value] : c.sets) a.SetBool(name, value);
        EXPECT_EQ(a.CurrentState(), c.state);
    }
}

TEST(Animator, ParametersReadBackAndUnknownOnesReadFalse) {
    World world;
    UiAnimator& a = MakeToggle(world);
    EXPECT_FALSE(a.GetBool("isOn"));
    EXPECT_FALSE(a.GetBool("never set"));
    a.SetBool("isOn", true);
    EXPECT_TRUE(a.GetBool("isOn"));
    // Flipping by reading and writing back, as a toggle's tap handler does.
    a.SetBool("isOn", !a.GetBool("isOn"));
    EXPECT_FALSE(a.GetBool("isOn"));
    EXPECT_EQ(a.CurrentState(), "Off");
}

TEST(Animator, ChainsAnyStateRowsAndCyclesSettle) {
    World world;
    auto& a = world.Create("star").Add<UiAnimator>();
    a.entryState = "Idle";
    a.AddTransition("Idle", "go", true, "Pop");
    a.AddTransition("Pop", "go", true, "Shine");  // one change runs through both
    a.AddTransition("", "reset", true, "Idle");   // from any state
    a.SetBool("go", true);
    EXPECT_EQ(a.CurrentState(), "Shine");
    // Idle, Pop and Shine: the entry state counts as entered too.
    EXPECT_EQ(a.EnteredCount(), 3);
    // Cleared first, since with "go" still true the return to Idle would chain on to Shine again.
    a.SetBool("go", false);
    a.SetBool("reset", true);
    EXPECT_EQ(a.CurrentState(), "Idle");
    a.SetBool("reset", false);

    // A table that loops on itself stops instead of spinning.
    auto& loop = world.Create("loop").Add<UiAnimator>();
    loop.entryState = "A";
    loop.AddTransition("A", "x", true, "B");
    loop.AddTransition("B", "x", true, "A");
    loop.SetBool("x", true);
    // Where the cycle stops is left open; only the bound on entries below matters.
    EXPECT_TRUE(loop.CurrentState() == "A" || loop.CurrentState() == "B");
    EXPECT_LE(loop.EnteredCount(), 4);
}

TEST(Animator, HiddenOrDisabledItWaitsAndAShowRestartsFromTheEntry) {
    World world;
    UiAnimator& a = MakeToggle(world);
    a.SetEnabled(false);
    a.SetBool("isOn", true);
    EXPECT_EQ(a.CurrentState(), "Off");  // recorded, not acted on
    a.SetEnabled(true);
    EXPECT_EQ(a.CurrentState(), "On");  // the show settles on the parameter
    // Off, then On: the show enters the entry state before the recorded parameter moves it on.
    EXPECT_EQ(a.EnteredCount(), 2);

    // Re-enabling restarts: back through the entry state, time from zero.
    world.Tick(kFrame);  // starts it, and its first frame runs
    world.Tick(kFrame);
    // Both ticks count, the starting one included: 0.1 + 0.1.
    EXPECT_NEAR(a.StateTime(), 2 * kFrame, 1e-6f);
    a.object().SetActive(false);
    a.object().SetActive(true);
    EXPECT_EQ(a.StateTime(), 0);
    // Still 2 because the count starts over with each show; a running total would read 4.
    EXPECT_EQ(a.EnteredCount(), 2);
    EXPECT_EQ(a.CurrentState(), "On");
}

TEST(Animator, StateTimeRunsInGameTime) {
    World world;
    UiAnimator& a = MakeToggle(world);
    world.Tick(kFrame);
    world.Tick(kFrame);
    // At scale 0 the third tick adds nothing, so the time stays at 0.2.
    world.Time().timeScale = 0;
    world.Tick(kFrame);
    EXPECT_NEAR(a.StateTime(), 2 * kFrame, 1e-6f);
    world.Time().timeScale = 1;
    a.SetBool("isOn", true);
    // Entering On zeroes the time within SetBool, without a tick.
    EXPECT_EQ(a.StateTime(), 0);
}

TEST(Animation, PlaysNamedClipsForTheirLength) {
    World world;
    auto& anim = world.Create("token").Add<UiAnimation>();
    anim.AddClip("pulse", 0.25f);
    anim.AddClip("spin", 0.2f, true);
    anim.defaultClip = "pulse";
    world.Tick(kFrame);  // starts; nothing plays yet

    struct Step {
        const char* fault;
        std::function<void()> act;
        bool playing;
        std::string clip;
    };
    // Each step starts from what the previous one left, so inserting or reordering steps changes
    // the later expectations.
    const Step steps[] = {
        {"nothing plays before a Play", [] {}, false, ""},
        {"the default clip does not play", [&] { anim.Play(); }, true, "pulse"},
        {"a clip ends before its length",
         [&] {
             // Two frames reach 0.2, short of pulse's 0.25; the next step's frame reaches 0.3 and
             // ends it.
             world.Tick(kFrame);
             world.Tick(kFrame);
         },
         true, "pulse"},
        {"a clip does not end after its length", [&] { world.Tick(kFrame); }, false, "pulse"},
        {"a replay does not restart from the beginning",
         [&] {
             anim.Play("pulse");
             world.Tick(kFrame);
             world.Tick(kFrame);
             // Played again at 0.2, the clip is only at 0.1 after the next frame; without the
             // restart it would have reached 0.3 and ended.
             anim.Play("pulse");
             world.Tick(kFrame);
         },
         true, "pulse"},
        {"an unknown clip stops or replaces the current one", [&] { anim.Play("nope"); }, true,
         "pulse"},
        {"a looping clip ends",
         [&] {
             anim.Play("spin");
             // Ten frames cover 1.0 second, five times spin's length of 0.2.
             for (int i = 0; i < 10; ++i) world.Tick(kFrame);
         },
         true, "spin"},
        {"Stop does not stop", [&] { anim.Stop(); }, false, "spin"},
        {"hiding does not stop the clip",
         [&] {
             anim.Play("spin");
             anim.object().SetActive(false);
             // Showing again does not resume the clip, though its name stays current.
             anim.object().SetActive(true);
         },
         false, "spin"},
    };
    // Must exist before the steps run, to catch the error logged by the unknown clip.
    LogCapture log;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fault);
        s.act();
        EXPECT_EQ(anim.IsPlaying(), s.playing);
        // The name outlasts the playing: a clip that ended or was stopped is still reported here.
        EXPECT_EQ(anim.CurrentClip(), s.clip);
    }
    EXPECT_EQ(log.ErrorCount(), 1);  // the unknown clip
    EXPECT_FALSE(anim.IsPlaying("pulse"));
    EXPECT_TRUE(anim.HasClip("spin"));
}

TEST(Animation, ClipTimeStandsStillWithTheGameClock) {
    World world;
    auto& anim = world.Create("label").Add<UiAnimation>();
    anim.AddClip("pop", 1.0f);
    world.Tick(kFrame);
    anim.Play("pop");
    world.Time().timeScale = 0;
    // Unscaled, these frames would add up to 2 seconds, twice the length of pop.
    for (int i = 0; i < 20; ++i) world.Tick(kFrame);
    EXPECT_TRUE(anim.IsPlaying("pop"));
    EXPECT_EQ(anim.ClipTime(), 0);
    world.Time().timeScale = 2;
    world.Tick(kFrame);
    // One frame at double speed: 0.1 * 2.
    EXPECT_NEAR(anim.ClipTime(), 0.2f, 1e-6f);

    // Bad lengths end at once rather than playing forever.
    anim.AddClip("zero", 0);
    // Looping is on, so the bad length has to win over the loop flag. Comparisons with NaN are
    // false, so a plain "time >= length" test would never end this clip.
    anim.AddClip("nan", std::numeric_limits<float>::quiet_NaN(), true);
    anim.Play("zero");
    EXPECT_FALSE(anim.IsPlaying());
    anim.Play("nan");
    EXPECT_FALSE(anim.IsPlaying());
    world.Tick(kFrame);
    // Counts pop, zero and nan: a play that ends at once still counts, and the tick adds none.
    EXPECT_EQ(anim.PlayCount(), 3);
}

}  // namespace
}  // namespace fc::test

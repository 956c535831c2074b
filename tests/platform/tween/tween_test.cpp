/*
 * Checks when tweens move, what values they write and when they end, by ticking a World in fixed
 * steps and reading its scene objects in between. The tables name in each row the fault it would
 * reveal; a loop then makes an object, starts a tween on it, ticks and compares. Where rows share
 * the fixture's world, each one destroys its object and ticks once more, so that nothing of it
 * runs on into the next row. Handles serve to ask about a tween that may already have ended.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/headless_runner.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace fc {
namespace {

// The frame counts in the tests follow from this step: a 1-second tween takes 60 frames, a delay
// of 0.25 s takes 15.
constexpr float kFrame = 1.0f / 60.0f;

// Compares with no rounding allowance, so a value that was computed to nearly the right number
// fails here.
void ExpectVecEq(Vec3 actual, Vec3 expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The test framework builds a new fixture for each test, so tests do not share a world, but the
// rows of one test do.
class TweenTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    // Tweens made by the free functions, such as TweenLocalMoveY, are found here too, which is why
    // their handles and counts can be asked for through it.
    Tweens& tweens() { return world.Get<Tweens>(); }

    World world;
};

// --- Ends, eases and the frame a tween starts and ends on ------------------------------------

// Start and end values picked so that start + (end - start) * 1 is not the end in float
// arithmetic: an end computed through the curve instead of written would miss.
constexpr Vec3 kStart{-250.0f, 1000.0f, 3.0f};
// In x the difference 250.7 is rounded to a multiple of 2^-16, because floats of that size are no
// finer; adding it to -250 gives about 0.699997 instead of 0.7f.
constexpr Vec3 kEnd{0.7f, -1.3f, 0.35f};

// Each case runs a 1-second tween in three stretches: 59 frames, after which it must still be on
// its way, one more, which must land it, and 30 more, in which nothing may happen again.
TEST(TweenTiming, EveryKindLandsExactlyOnItsEndOnTheFrameItsTimeIsUp) {
    using Make = std::function<Tween&(Tweens&, SceneObject&, Vec3 & sink)>;
    using Read = std::function<Vec3(const SceneObject&, const Vec3& sink)>;
    // The cases that move the object are read from the object; those that go through a setter are
    // read from the vector the setter writes to.
    const Read ownPosition = [](const SceneObject& o, const Vec3&) { return o.localPosition(); };
    const Read sinkValue = [](const SceneObject&, const Vec3& sink) { return sink; };
    struct Case {
        const char* fault;
        Make make;
        Read read;
        Vec3 expected;
        // The world position needs an allowance because it is converted through the parent's
        // rotation and scale, which rounds. The other cases write the value they are given and
        // must match it bit for bit.
        float tolerance;  // 0: exact
    };
    const std::vector<Case> cases = {
        {"local position end not written exactly, or off by a frame",
         [](Tweens&, SceneObject& o, Vec3&) -> Tween& { return TweenLocalMove(o, kEnd, 1); },
         ownPosition, kEnd, 0},
        {"world position end missed under a moved, turned and scaled parent",
         [](Tweens&, SceneObject& o, Vec3&) -> Tween& { return TweenMove(o, kEnd, 1); },
         [](const SceneObject& o, const Vec3&) { return o.WorldPosition(); }, kEnd, 1e-5f},
        {"local y touches x or z, or misses its end",
         [](Tweens&, SceneObject& o, Vec3&) -> Tween& { return TweenLocalMoveY(o, kEnd.y, 1); },
         ownPosition,
         {kStart.x, kEnd.y, kStart.z},
         0},
        {"local scale end not written exactly",
         [](Tweens&, SceneObject& o, Vec3&) -> Tween& { return TweenScale(o, kEnd, 1); },
         [](const SceneObject& o, const Vec3&) { return o.localScale(); }, kEnd, 0},
        {"float setter not given the exact end",
         [](Tweens& all, SceneObject& o, Vec3& sink) -> Tween& {
             // The setter touches x alone, so the expected vector keeps kStart's y and z.
             return all.Float(o, kStart.x, kEnd.x, 1, [&sink](float v) { sink.x = v; });
         },
         sinkValue,
         {kEnd.x, kStart.y, kStart.z},
         0},
        {"float read at the start not given the exact end",
         [](Tweens& all, SceneObject& o, Vec3& sink) -> Tween& {
             // The start comes from a getter here instead of a fixed number. It returns the same
             // kStart.x, so the path is that of the case before.
             return all.FloatTo(
                 o, [] { return kStart.x; }, kEnd.x, 1, [&sink](float v) { sink.x = v; });
         },
         sinkValue,
         {kEnd.x, kStart.y, kStart.z},
         0},
        {"vector setter not given the exact end",
         [](Tweens& all, SceneObject& o, Vec3& sink) -> Tween& {
             return all.Vector(o, kStart, kEnd, 1, [&sink](Vec3 v) { sink = v; });
         },
         sinkValue, kEnd, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A world for each case, so that the count of active tweens further down speaks of this
        // case's tween alone.
        World world;
        Tweens& tweens = world.Get<Tweens>();
        SceneObject& parent = world.Create("parent");
        // Offset, turned and unevenly scaled, so that local and world positions differ and a tween
        // that mixes them up misses its end.
        parent.SetLocalPosition({3, -2, 5});
        parent.SetLocalRotation(Quat::Euler(10, 35, -20));
        parent.SetLocalScale({2, 0.5f, 1.5f});
        SceneObject& obj = world.Create("target", &parent);
        obj.SetLocalPosition(kStart);
        obj.SetLocalScale(kStart);
        // Starts where the object starts, so the components a setter leaves alone have known
        // values.
        Vec3 sink = kStart;
        int completions = 0;
        Tween& t = c.make(tweens, obj, sink);
        t.OnComplete([&] { ++completions; });
        // Taken while the tween is running. After its end the tween is asked about by handle, and
        // the reference is not used any more.
        const TweenHandle handle = t.Handle();
        HeadlessRunner run(world, kFrame);

        run.RunFrames(59);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(tweens.IsActive(handle));
        // On the default ease-out quadratic curve 1/3600 of the way is left after 59 of 60 frames.
        // For x that is 250.7 / 3600, about 0.07, far more than this limit.
        EXPECT_GT(Distance(c.read(obj, sink), c.expected), 1e-4f) << "arrived a frame early";

        run.RunFrames(1);
        if (c.tolerance == 0) {
            ExpectVecEq(c.read(obj, sink), c.expected);
        } else {
            ExpectVecNear(c.read(obj, sink), c.expected, c.tolerance);
        }
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tweens.IsActive(handle));
        EXPECT_EQ(tweens.Find(handle), nullptr);
        EXPECT_EQ(tweens.ActiveCount(), 0);

        // Another half second, in which a tween that was not taken out would complete a second
        // time.
        run.RunFrames(30);
        EXPECT_EQ(completions, 1) << "callback ran again";
    }
}

TEST_F(TweenTest, ValuesBetweenTheEndsFollowTheCurve) {
    struct Case {
        const char* fault;
        std::function<void(Tween&)> configure;
        int frames;
        float expected;  // of the way from 0 to 100
    };
    // The default curve is 1 - (1 - p)^2: half the time gives 0.75 and a quarter gives 0.4375, so
    // y is 75 and 43.75. The custom cube gives 0.5^3 = 0.125, so 12.5.
    const std::vector<Case> cases = {
        {"default curve is not ease-out quadratic", [](Tween&) {}, 30, 75.0f},
        {"default curve is not ease-out quadratic (quarter time)", [](Tween&) {}, 15, 43.75f},
        {"linear ease ignored", [](Tween& t) { t.SetEase(Ease::Linear); }, 30, 50.0f},
        {"ease-in quadratic ignored", [](Tween& t) { t.SetEase(Ease::InQuad); }, 30, 25.0f},
        {"custom curve ignored", [](Tween& t) { t.SetCurve([](float p) { return p * p * p; }); },
         30, 12.5f},
        {"ease set after a curve does not replace it",
         [](Tween& t) {
             // The later of the two calls has to win. If the cube stayed in force, y would be 12.5
             // at half time instead of 50.
             t.SetCurve([](float p) { return p * p * p; });
             t.SetEase(Ease::Linear);
         },
         30, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SceneObject& obj = world.Create("obj");
        c.configure(TweenLocalMoveY(obj, 100, 1));
        Frames(c.frames);
        EXPECT_NEAR(obj.localPosition().y, c.expected, 0.01f);
        KillTweens(obj);
        world.Destroy(obj);
        // A destroyed object goes at the end of a frame, so this tick clears it away before the
        // next row makes its own.
        Frames(1);
    }
}

// Starts a 1-second tween in its first per-frame callback and notes the frame.
class StartsTweenInFrame final : public Component {
    FC_COMPONENT(StartsTweenInFrame)
public:
    uint64_t startedInFrame = 0;
    uint64_t completedInFrame = 0;
    bool started = false;
    void OnFrame() override {
        // The callback runs in every frame; without this flag each of them would start another
        // tween on the same y.
        if (started) return;
        started = true;
        startedInFrame = world().Time().frameCount;
        // The completion callback holds this component by pointer. The component sits on the
        // tween's own target, and a tween whose target is destroyed ends without calling back.
        TweenLocalMoveY(object(), 1, 1).SetEase(Ease::Linear).OnComplete([this] {
            completedInFrame = world().Time().frameCount;
        });
    }
};

// Covers three moments of creation: between frames, inside a per-frame callback and inside another
// tween's completion. In each of them the first movement belongs to the tick after the one under
// way, if there is one.
TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNextOne) {
    {
        SCOPED_TRACE("made between frames: the next frame moves it");
        SceneObject& obj = world.Create("between");
        // 60 units in 60 frames on a straight line is one unit a frame, so a tween that waited a
        // frame too long would still be at 0.
        TweenLocalMoveY(obj, 60, 1).SetEase(Ease::Linear);
        Frames(1);
        EXPECT_NEAR(obj.localPosition().y, 1.0f, 1e-4f);
    }
    {
        SCOPED_TRACE("made in a per-frame callback: moved by the frame it was made in");
        SceneObject& obj = world.Create("in frame");
        auto& probe = obj.Add<StartsTweenInFrame>();
        Frames(1);
        ASSERT_TRUE(probe.started);
        // The tween exists by now, but the frame that made it must not have moved it.
        EXPECT_EQ(obj.localPosition().y, 0.0f);
        Frames(60);
        // The making frame does not count: with one step taken in it the difference would be 59.
        EXPECT_EQ(probe.completedInFrame, probe.startedInFrame + 60);
        EXPECT_EQ(obj.localPosition().y, 1.0f);
    }
    {
        SCOPED_TRACE("made in a completion callback: advanced in the same pass");
        SceneObject& obj = world.Create("chained");
        int secondDoneAt = -1;
        int frame = 0;
        // The first tween completes on frame 60 and its callback makes the second, which moves
        // from frame 61 on and ends on 120. Advanced in the pass that made it, it would end on
        // 119.
        TweenLocalMoveY(obj, 1, 1).OnComplete([&] {
            TweenScale(obj, {2, 2, 2}, 1).OnComplete([&] { secondDoneAt = frame; });
        });
        // The callbacks read this loop variable by reference, so it has to hold the number of the
        // tick being run. The limit of 130 ends the loop if the second tween does not complete.
        for (frame = 1; frame <= 130 && secondDoneAt < 0; ++frame) world.Tick(kFrame);
        EXPECT_EQ(secondDoneAt, 120);
        ExpectVecEq(obj.localScale(), {2, 2, 2});
    }
}

TEST_F(TweenTest, ZeroDurationLandsOnItsFinalValueOnItsFirstFrame) {
    SceneObject& obj = world.Create("obj");
    int completions = 0;
    TweenLocalMoveY(obj, 4, 0).OnComplete([&] { ++completions; });
    SceneObject& other = world.Create("yoyo");
    // Both plays fit into a single frame, the first going to 4 and the second back to 0.
    TweenLocalMoveY(other, 4, 0).SetLoops(2, LoopType::Yoyo);
    // Making the tween writes nothing, even when it has no duration; the change waits for the
    // first tick.
    EXPECT_EQ(obj.localPosition().y, 0.0f);
    Frames(1);
    EXPECT_EQ(obj.localPosition().y, 4.0f);
    EXPECT_EQ(other.localPosition().y, 0.0f) << "an even number of yoyo plays ends at the start";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

// --- From forms and delays --------------------------------------------------------------------

TEST_F(TweenTest, FromFormsJumpToTheGivenValueAndReturnToTheirOwn) {
    // A from form writes the given value during the call and then travels to the value the object
    // had before, so each row needs both.
    struct Case {
        const char* fault;
        std::function<void(SceneObject&)> start;
        std::function<Vec3(const SceneObject&)> read;
        Vec3 given;  // written at once
        Vec3 own;    // the value before the tween, reached at the end
    };
    const Vec3 ownPosition{10, 20, 5};
    // Three different values, none of them 1, so that returning to a unit scale or mixing up the
    // axes shows.
    const Vec3 ownScale{0.5f, 0.75f, 1.25f};
    const std::vector<Case> cases = {
        {"scale from 3 heads for (1, 1, 1) or a stale value instead of its own scale",
         [](SceneObject& o) {
             TweenScaleFrom(o, {3, 3, 3}, 1);
         },
         [](const SceneObject& o) { return o.localScale(); },
         {3, 3, 3},
         ownScale},
        {"local position from a point does not come back to its own",
         [](SceneObject& o) {
             TweenLocalMoveFrom(o, {-250, -800, 0}, 1);
         },
         [](const SceneObject& o) { return o.localPosition(); },
         {-250, -800, 0},
         ownPosition},
        {"local y from 1000 moves x or z",
         [](SceneObject& o) { TweenLocalMoveYFrom(o, 1000, 1); },
         [](const SceneObject& o) { return o.localPosition(); },
         {10, 1000, 5},
         ownPosition},
        {"world position from a point does not come back to its own",
         [](SceneObject& o) {
             TweenMoveFrom(o, {1, 2, 3}, 1);
         },
         [](const SceneObject& o) { return o.WorldPosition(); },
         {1, 2, 3},
         ownPosition},
        {"a delayed from form does not wait at the given value",
         [](SceneObject& o) {
             // The delay is set after the call that writes the given value, so that value has to
             // stay in place while the delay runs.
             TweenScaleFrom(o, {3, 3, 3}, 1).SetDelay(0.5f);
         },
         [](const SceneObject& o) { return o.localScale(); },
         {3, 3, 3},
         ownScale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SceneObject& obj = world.Create("obj");
        obj.SetLocalPosition(ownPosition);
        obj.SetLocalScale(ownScale);
        c.start(obj);
        // Read before any tick, so this checks what the call itself wrote.
        ExpectVecEq(c.read(obj), c.given);
        world.Tick(kFrame);
        const Vec3 early = c.read(obj);
        // The first of 60 frames covers 1 - (59/60)^2 of the way, about 3.3 percent, which is
        // inside the 5 allowed. The delayed row has not moved at all.
        EXPECT_LE(Distance(early, c.given), Distance(c.given, c.own) * 0.05f);
        // Long enough for the slowest row, which waits 0.5 s and then plays for 1 s.
        HeadlessRunner(world).RunSeconds(1.5);
        ExpectVecNear(c.read(obj), c.own, 1e-4f);
        EXPECT_EQ(tweens().ActiveCount(obj), 0);
        world.Destroy(obj);
        Frames(1);
    }
}

TEST_F(TweenTest, DelayedToTweenStartsFromWhereTheValueIsWhenItsDelayEnds) {
    // A dip and rise: down to -3 over 0.25 s, then, after 0.3 s, up to -0.5 over 0.3 s.
    SceneObject& group = world.Create("group");
    group.SetLocalPosition({0, -0.5f, 0});
    TweenLocalMoveY(group, -3, 0.25f);
    // The dip is over after 15 frames and this one begins to move after 18, so the two do not
    // write y in the same frame. Its start must be read at that point, not now, while y is still
    // -0.5.
    Tween& rise = TweenLocalMoveY(group, -0.5f, 0.3f).SetDelay(0.3f);
    const TweenHandle riseHandle = rise.Handle();
    // A tween in its delay counts as active but not as playing.
    EXPECT_FALSE(rise.IsPlaying());

    Frames(15);  // 0.25 s
    EXPECT_EQ(group.localPosition().y, -3.0f);
    Frames(3);  // 0.30 s: the rise's delay is over, it has not moved yet
    EXPECT_EQ(group.localPosition().y, -3.0f);
    EXPECT_TRUE(tweens().IsPlaying(riseHandle));
    Frames(1);
    EXPECT_GT(group.localPosition().y, -3.0f);
    // One of 18 frames covers 1 - (17/18)^2, about 0.108 of the 2.5 units, so y is near -2.73. A
    // start remembered from the call would have put it at -0.5 at once.
    EXPECT_LT(group.localPosition().y, -2.5f) << "the rise did not start from the dip";
    Frames(17);  // 0.60 s after the call
    EXPECT_EQ(group.localPosition().y, -0.5f);
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, DelayIsCountedInGameTime) {
    SceneObject& obj = world.Create("obj");
    int completions = 0;
    TweenLocalMoveY(obj, 10, 0.5f).SetDelay(0.5f).OnComplete([&] { ++completions; });
    // One frame short of the 0.5 s delay, so that a single frame of it is left when game time
    // stops.
    Frames(29);
    EXPECT_EQ(obj.localPosition().y, 0.0f);
    world.Time().timeScale = 0;
    Frames(100);
    EXPECT_EQ(obj.localPosition().y, 0.0f) << "the delay ran out while game time stood still";
    world.Time().timeScale = 1;
    // One frame to use up the delay and 29 of the 30 that the play lasts. The next one completes
    // it.
    Frames(30);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(obj.localPosition().y, 10.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, WhatIsLeftOfTheFrameThatEndsTheDelayPlaysOn) {
    // The delay ends 0.01 s into the first frame; the play gets the other 2/3 of the frame, so
    // the whole second is up on frame 60, not 61.
    SceneObject& obj = world.Create("obj");
    int completions = 0;
    TweenLocalMoveY(obj, 10, 0.99f).SetDelay(0.01f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    Frames(1);
    // The first frame has 1/60 - 0.01 = 0.00667 s left for the play, which moves y by about 0.067.
    EXPECT_NEAR(obj.localPosition().y, 10 * (kFrame - 0.01f) / 0.99f, 1e-4f);
    Frames(58);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(obj.localPosition().y, 10.0f);
}

// --- Loops ------------------------------------------------------------------------------------

TEST_F(TweenTest, FiniteLoopsLandOnEachPlaysEndAndCompleteOnce) {
    struct Case {
        const char* fault;
        int plays;
        LoopType type;
        std::vector<float> endOfPlay;  // y at frames 60, 120, ...
        // Counted from the start of the tween: 75 is a quarter into the second play, 90 is half of
        // it.
        int probeFrame;                // a frame inside a later play
        float probeValue;
    };
    // In the first row a backward play has to retrace the forward path. At a quarter of its time
    // that is 1 - 0.25^2 = 0.9375 of the way, so 9.375; running the curve anew from 10 to 0 would
    // give 5.625.
    const std::vector<Case> cases = {
        {"yoyo does not alternate, or plays backward with a mirrored curve",
         3,
         LoopType::Yoyo,
         {10, 0, 10},
         75,
         9.375f},  // backward at a quarter retraces the forward path at three quarters
        {"restart does not jump back to the start", 2, LoopType::Restart, {10, 10}, 90, 7.5f},
        {"an even number of yoyo plays does not end at the start",
         2,
         LoopType::Yoyo,
         {10, 0},
         90,
         7.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SceneObject& obj = world.Create("obj");
        int completions = 0;
        TweenLocalMoveY(obj, 10, 1).SetLoops(c.plays, c.type).OnComplete([&] { ++completions; });
        for (size_t play = 0; play < c.endOfPlay.size(); ++play) {
            SCOPED_TRACE("play " + std::to_string(play + 1));
            Frames(59);
            // One frame before a play ends the value must not be there yet; otherwise landing a
            // frame early would go unnoticed.
            EXPECT_NE(obj.localPosition().y, c.endOfPlay[play]);
            Frames(1);
            EXPECT_EQ(obj.localPosition().y, c.endOfPlay[play]);
            // The tween completes with its last play, not with each one, and stays active until
            // then.
            const bool last = play + 1 == c.endOfPlay.size();
            EXPECT_EQ(completions, last ? 1 : 0);
            EXPECT_EQ(tweens().ActiveCount(obj), last ? 0 : 1);
        }
        Frames(60);
        EXPECT_EQ(completions, 1);
        world.Destroy(obj);
        Frames(1);

        // A second object with the same tween, stopped inside a play, because the loop above looks
        // at the ends of plays and the frames just before them.
        SceneObject& probe = world.Create("probe");
        TweenLocalMoveY(probe, 10, 1).SetLoops(c.plays, c.type);
        Frames(c.probeFrame);
        EXPECT_NEAR(probe.localPosition().y, c.probeValue, 0.01f);
        // Some probes still have play time left at this point; destroying the object ends the
        // tween with it.
        world.Destroy(probe);
        Frames(1);
    }
}

TEST_F(TweenTest, EndlessLoopsKeepGoingWithoutDrift) {
    {
        SCOPED_TRACE("endless yoyo: still running after ten plays, back at the start exactly");
        SceneObject& obj = world.Create("yoyo");
        obj.SetLocalScale({1, 1, 1});
        int completions = 0;
        Tween& t = TweenScale(obj, {1.2f, 1.2f, 1.2f}, 1)
                       .SetEase(Ease::InBounce)
                       .SetLoops(-1, LoopType::Yoyo)
                       .OnComplete([&] { ++completions; });
        const TweenHandle handle = t.Handle();
        float lowest = 2, highest = 0;
        // Ten plays of 60 frames. The tenth runs backward, so the scale has to be the starting one
        // again after the last tick.
        for (int i = 0; i < 600; ++i) {
            world.Tick(kFrame);
            lowest = std::min(lowest, obj.localScale().x);
            highest = std::max(highest, obj.localScale().x);
        }
        EXPECT_TRUE(tweens().IsActive(handle));
        EXPECT_EQ(tweens().Find(handle)->CompletedLoops(), 10);
        EXPECT_EQ(completions, 0);
        ExpectVecEq(obj.localScale(), {1, 1, 1});
        // The bounce curve stays between 0 and 1, so the scale stays between 1 and 1.2. The lower
        // bound leaves room for rounding; the upper one is written exactly at the end of each
        // forward play.
        EXPECT_GE(lowest, 1.0f - 1e-6f);
        EXPECT_EQ(highest, 1.2f);
        world.Destroy(obj);
        Frames(1);
    }
    {
        SCOPED_TRACE("endless restart with plays shorter than a frame keeps the leftover time");
        SceneObject& obj = world.Create("restart");
        // A play lasts 1.5 frames, so every other end falls inside a frame. If the rest of that
        // frame were dropped, each play would take two whole frames and 61 frames would hold 30
        // plays instead of 40.
        Tween& t = TweenLocalMoveY(obj, 1, 0.025f).SetEase(Ease::Linear).SetLoops(-1);
        const TweenHandle handle = t.Handle();
        Frames(61);  // 61 / 60 s = 40 plays and two thirds
        EXPECT_EQ(tweens().Find(handle)->CompletedLoops(), 40);
        EXPECT_NEAR(obj.localPosition().y, 2.0f / 3.0f, 1e-3f);
    }
}

// --- Killing ----------------------------------------------------------------------------------

TEST_F(TweenTest, KillingLeavesTheValueWhereItIsAndSkipsTheCallback) {
    struct Case {
        const char* fault;
        std::function<void(Tweens&, Tween&, SceneObject&)> kill;
    };
    // Three ways to stop the same tween, which must all have the same effect. KillTweens also
    // reports how many it stopped, here one.
    const std::vector<Case> cases = {
        {"Tween::Kill completes or keeps moving",
         [](Tweens&, Tween& t, SceneObject&) { t.Kill(); }},
        {"Tweens::Kill by handle completes or keeps moving",
         [](Tweens& all, Tween& t, SceneObject&) { all.Kill(t.Handle()); }},
        {"KillTweens completes or keeps moving",
         [](Tweens&, Tween&, SceneObject& o) { EXPECT_EQ(KillTweens(o), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SceneObject& obj = world.Create("obj");
        int completions = 0;
        Tween& t = TweenLocalMoveY(obj, 10, 1).OnComplete([&] { ++completions; });
        const TweenHandle handle = t.Handle();
        Frames(20);
        const float at = obj.localPosition().y;
        // Without some movement before the kill, a value that stays put afterwards would prove
        // nothing.
        ASSERT_GT(at, 0.0f);
        c.kill(tweens(), t, obj);
        EXPECT_FALSE(tweens().IsActive(handle));
        EXPECT_EQ(tweens().ActiveCount(), 0);
        // Longer than the 40 frames the tween had left, so one that merely paused or went on
        // unseen would reach its end here.
        Frames(60);
        EXPECT_EQ(obj.localPosition().y, at);
        EXPECT_EQ(completions, 0);
        world.Destroy(obj);
        Frames(1);
    }
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheFinalValueAndCallsBack) {
    struct Case {
        const char* fault;
        int plays;
        LoopType type;
        // 0 also gives the tween a delay of 1 s, so that the kill meets it before it has begun to
        // play.
        int framesBefore;
        float expected;
    };
    // The final value is that of the last play, not of the current one: an even yoyo killed in its
    // first play goes to 0. An endless one has no last play, so it finishes the current one; at
    // frame 70 that is the second, heading back to 0.
    const std::vector<Case> cases = {
        {"single play does not jump to its end", 1, LoopType::Restart, 20, 10},
        {"even yoyo does not jump to the start it would end on", 2, LoopType::Yoyo, 20, 0},
        {"endless yoyo does not finish the backward play under way", -1, LoopType::Yoyo, 70, 0},
        {"a tween still in its delay does not jump to its end", 1, LoopType::Restart, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SceneObject& obj = world.Create("obj");
        obj.SetLocalPosition({obj.localPosition().x, 0, obj.localPosition().z});
        int completions = 0;
        Tween& t = TweenLocalMoveY(obj, 10, 1)
                       .SetLoops(c.plays, c.type)
                       .SetDelay(c.framesBefore == 0 ? 1.0f : 0.0f)
                       .OnComplete([&] { ++completions; });
        Frames(c.framesBefore);
        // The value and the callback are checked right after this call, with no tick between, so
        // both have to happen inside it.
        t.Kill(true);
        EXPECT_EQ(obj.localPosition().y, c.expected);
        EXPECT_EQ(completions, 1);
        // The tick that follows must not complete the tween a second time.
        Frames(30);
        EXPECT_EQ(obj.localPosition().y, c.expected);
        EXPECT_EQ(completions, 1);
        world.Destroy(obj);
        Frames(1);
    }
}

TEST_F(TweenTest, KillAllStopsEveryTweenOfOneObjectAndNoOther) {
    SceneObject& a = world.Create("a");
    SceneObject& b = world.Create("b");
    float alpha = 1;
    int completions = 0;
    TweenLocalMove(a, {5, 5, 5}, 1).OnComplete([&] { ++completions; });
    TweenScale(a, {2, 2, 2}, 1).OnComplete([&] { ++completions; });
    // This tween writes a plain float, but it is tied to object a, so KillAll has to count it and
    // stop it as well.
    tweens().Float(a, 1, 0, 1, [&](float v) { alpha = v; }).OnComplete([&] { ++completions; });
    TweenLocalMove(b, {7, 7, 7}, 1).OnComplete([&] { ++completions; });
    Frames(30);
    const Vec3 aPos = a.localPosition(), aScale = a.localScale();
    const float aAlpha = alpha;

    EXPECT_EQ(tweens().KillAll(a), 3);
    EXPECT_EQ(tweens().ActiveCount(a), 0);
    EXPECT_EQ(tweens().ActiveCount(b), 1);
    // Together with the 30 frames before, this passes the full second, so b's tween has time to
    // finish while a's stay stopped.
    Frames(40);
    ExpectVecEq(a.localPosition(), aPos);
    ExpectVecEq(a.localScale(), aScale);
    EXPECT_EQ(alpha, aAlpha);
    ExpectVecEq(b.localPosition(), {7, 7, 7});
    EXPECT_EQ(completions, 1) << "only b's tween completes";
}

TEST_F(TweenTest, AKillInACallbackStopsATweenLaterInTheSamePass) {
    SceneObject& a = world.Create("a");
    SceneObject& b = world.Create("b");
    int bCompletions = 0;
    // Both tweens are due on frame 30. This one was made first and is advanced first, so its
    // callback ends b's before that has its turn, and b keeps its value of frame 29.
    TweenLocalMoveY(a, 1, 0.5f).OnComplete([&] { KillTweens(b); });
    TweenLocalMoveY(b, 1, 0.5f).OnComplete([&] { ++bCompletions; });
    Frames(29);
    const float bBefore = b.localPosition().y;
    Frames(1);
    EXPECT_EQ(a.localPosition().y, 1.0f);
    EXPECT_EQ(b.localPosition().y, bBefore);
    EXPECT_EQ(bCompletions, 0);
}

// --- Lifetime ---------------------------------------------------------------------------------

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    struct Case {
        const char* fault;
        bool destroyParent;
        float delay;
    };
    const std::vector<Case> cases = {
        {"writes to a removed target or calls back", false, 0},
        {"outlives a target removed with its parent", true, 0},
        {"outlives a target removed during the delay", false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SceneObject& parent = world.Create("parent");
        SceneObject& obj = world.Create("obj", &parent);
        // Counts the setter's calls, to show that a tween without a target stops writing as well
        // as calling back.
        int completions = 0, applied = 0;
        TweenLocalMove(obj, {1, 1, 1}, 1).SetDelay(c.delay).OnComplete([&] { ++completions; });
        TweenScale(obj, {2, 2, 2}, 1).SetDelay(c.delay).OnComplete([&] { ++completions; });
        const TweenHandle punch = PunchScale(obj, {1, 1, 1}, 1)
                                      .SetDelay(c.delay)
                                      .OnComplete([&] { ++completions; })
                                      .Handle();
        tweens().Float(obj, 0, 1, 1, [&](float) { ++applied; }).SetDelay(c.delay).OnComplete([&] {
            ++completions;
        });
        // 10 frames are about 0.17 s: inside the play for the rows without a delay, still inside
        // the delay for the last row.
        Frames(10);
        world.Destroy(c.destroyParent ? parent : obj);
        Frames(1);  // removed at the end of this frame
        EXPECT_EQ(tweens().ActiveCount(), 0);
        EXPECT_FALSE(tweens().IsActive(punch));
        // Noted after the frame that removes the object, since the setter may still run in the
        // frames before that.
        const int appliedBefore = applied;
        Frames(120);
        EXPECT_EQ(applied, appliedBefore);
        EXPECT_EQ(completions, 0);
        // Where the parent was destroyed it took the object along, so it is destroyed here just in
        // the rows that removed the child alone.
        if (!c.destroyParent) world.Destroy(parent);
        Frames(1);
    }
}

TEST(TweenLifetime, DestroyingTheWorldEndsEveryTweenWithoutCallbacks) {
    int completions = 0;
    // Its use count tells whether the tween still holds its setter, because the setter captures a
    // copy of the pointer.
    auto alive = std::make_shared<int>(0);
    {
        World world;
        SceneObject& obj = world.Create("obj");
        TweenLocalMove(obj, {1, 2, 3}, 1).OnComplete([&] { ++completions; });
        world.Get<Tweens>().Float(obj, 0, 1, 1, [alive](float) {}).OnComplete([&] {
            ++completions;
        });
        world.Tick(kFrame);
        // One reference is the test's own, the other sits in the setter kept by the tween.
        EXPECT_EQ(alive.use_count(), 2);
    }
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(alive.use_count(), 1) << "the tween's setter was not released";
}

TEST_F(TweenTest, TimeScaleHoldsTweensStill) {
    struct Case {
        const char* fault;
        float scale;
        int framesAtScale;
        int framesLeftAtScaleOne;  // after the scaled stretch
    };
    // Each row adds up to 60 frames of game time: 30 + 200 * 0 + 30 in the first, 30 + 40 * 0.5 +
    // 10 in the second.
    const std::vector<Case> cases = {
        {"moves while game time stands still", 0.0f, 200, 30},
        {"runs on unscaled time", 0.5f, 40, 10},  // 40 frames at half speed are 20 at full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SceneObject& obj = world.Create("obj");
        int completions = 0;
        TweenLocalMoveY(obj, 10, 1).OnComplete([&] { ++completions; });
        Frames(30);
        const float before = obj.localPosition().y;
        world.Time().timeScale = c.scale;
        Frames(c.framesAtScale);
        if (c.scale == 0) {
            EXPECT_EQ(obj.localPosition().y, before);
        }
        world.Time().timeScale = 1;
        // Stops one frame short, so that the completion is tied to the exact frame in which the
        // game time is up.
        Frames(c.framesLeftAtScaleOne - 1);
        EXPECT_EQ(completions, 0);
        Frames(1);
        EXPECT_EQ(obj.localPosition().y, 10.0f);
        EXPECT_EQ(completions, 1);
        world.Destroy(obj);
        Frames(1);
    }
}

TEST_F(TweenTest, TweensOnOtherAxesAndObjectsDoNotDisturbEachOther) {
    SceneObject& a = world.Create("a");
    SceneObject& b = world.Create("b");
    // Two tweens on one object, one on y, one on x, ending at different times.
    TweenLocalMoveY(a, 5, 1);
    const TweenHandle xTween =
        tweens()
            .Vector(a, {0, 0, 0}, {3, 0, 0}, 0.5f,
                    [&a](Vec3 v) {
                        // Reads y and z back at each call instead of keeping old copies, so the
                        // tween on y, which runs at the same time, is not overwritten.
                        a.SetLocalPosition({v.x, a.localPosition().y, a.localPosition().z});
                    })
            .Handle();
    TweenScale(b, {4, 4, 4}, 0.75f);
    // The tweens last 0.5, 0.75 and 1 s, so one of them ends at each of the three stops: frames
    // 30, 45 and 60.
    Frames(30);
    EXPECT_EQ(a.localPosition().x, 3.0f);
    EXPECT_GT(a.localPosition().y, 0.0f);
    EXPECT_LT(a.localPosition().y, 5.0f);
    EXPECT_FALSE(tweens().IsActive(xTween));
    EXPECT_EQ(tweens().ActiveCount(a), 1);
    Frames(15);
    ExpectVecEq(b.localScale(), {4, 4, 4});
    EXPECT_EQ(b.localPosition().y, 0.0f);
    Frames(15);
    ExpectVecEq(a.localPosition(), {3, 5, 0});
    ExpectVecEq(a.localScale(), {1, 1, 1});
}

TEST_F(TweenTest, HandlesOfEndedTweensFindNothing) {
    SceneObject& obj = world.Create("obj");
    // A handle made without a tween must be accepted by the queries and match nothing.
    const TweenHandle none{};
    EXPECT_FALSE(tweens().IsActive(none));
    EXPECT_EQ(tweens().Find(none), nullptr);
    const TweenHandle first = TweenLocalMoveY(obj, 1, 0.1f).Handle();
    const TweenHandle second = TweenLocalMoveY(obj, 2, 1).SetDelay(1).Handle();
    EXPECT_NE(first, second);
    EXPECT_TRUE(tweens().IsActive(second));
    EXPECT_FALSE(tweens().IsPlaying(second)) << "playing during its delay";
    // The first tween needs 6 of these frames; the second is still in its 1-second delay.
    Frames(10);
    EXPECT_FALSE(tweens().IsActive(first));
    EXPECT_TRUE(tweens().IsActive(second));
    tweens().Kill(first);  // an ended tween: nothing happens
    EXPECT_TRUE(tweens().IsActive(second));
}

// --- Punch and spring -------------------------------------------------------------------------

TEST(PunchWave, SwingsOutThenBackWithShrinkingArchesAndEndsAtRest) {
    struct Case {
        const char* fault;
        int vibrato;
        float elasticity;
    };
    const std::vector<Case> cases = {
        {"one vibration", 1, 1.0f},
        {"default vibrato", 10, 1.0f},
        {"half elasticity", 4, 0.5f},
        {"no elasticity swings back past the start", 3, 0.0f},
        {"vibrato 0 treated as none", 0, 1.0f},
        {"elasticity above 1 not clamped", 2, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The wave has one arch more than its vibrato, and a vibrato below 1 counts as 1: 10 gives
        // 11 arches, 0 gives 2.
        const int arches = std::max(1, c.vibrato) + 1;
        const float e = std::clamp(c.elasticity, 0.0f, 1.0f);
        // At rest at both ends, and progress outside 0 to 1 gives rest as well.
        EXPECT_EQ(PunchWave(0, c.vibrato, c.elasticity), 0.0f);
        EXPECT_EQ(PunchWave(1, c.vibrato, c.elasticity), 0.0f);
        EXPECT_EQ(PunchWave(-0.5f, c.vibrato, c.elasticity), 0.0f);
        EXPECT_EQ(PunchWave(1.5f, c.vibrato, c.elasticity), 0.0f);
        // The middle of the first arch; with two arches that is at 0.25.
        EXPECT_NEAR(PunchWave(0.5f / static_cast<float>(arches), c.vibrato, c.elasticity), 1.0f,
                    1e-5f)
            << "first swing does not reach the full punch";
        // Peak of every arch: alternating sides, shrinking, the far side scaled by elasticity.
        float lastOut = 2;
        for (int k = 0; k < arches; ++k) {
            const float mid = (static_cast<float>(k) + 0.5f) / static_cast<float>(arches);
            const float peak = PunchWave(mid, c.vibrato, c.elasticity);
            // Heights fall evenly from arch to arch. With vibrato 4 and elasticity 0.5 there are 5
            // arches, peaking at 1, -0.4, 0.6, -0.2 and 0.2.
            const float height = 1.0f - static_cast<float>(k) / static_cast<float>(arches);
            EXPECT_NEAR(peak, k % 2 == 0 ? height : -e * height, 1e-5f) << "arch " << k;
            // Even arches swing outward. Their peaks are compared with each other; lastOut begins
            // at 2, above the first peak of 1.
            if (k % 2 == 0) {
                EXPECT_LT(peak, lastOut) << "outward swings do not shrink";
                lastOut = peak;
            }
        }
        // No jumps: the wave is continuous, each arch starts and ends at rest.
        float prev = 0, lowest = 0;
        // With 11 arches each one still covers about 180 samples, so a smooth wave changes little
        // from one to the next. The comparison starts from 0, the wave's value at progress 0.
        for (int i = 1; i <= 2000; ++i) {
            const float v = PunchWave(static_cast<float>(i) / 2000.0f, c.vibrato, c.elasticity);
            EXPECT_LT(std::fabs(v - prev), 0.05f) << "jump at sample " << i;
            prev = v;
            lowest = std::min(lowest, v);
        }
        // Without elasticity the inward arches are flat, so the wave may touch the start but not
        // pass it.
        if (e == 0) {
            EXPECT_EQ(lowest, 0.0f);
        }
    }
}

TEST_F(TweenTest, PunchScaleReturnsExactlyToTheScaleItStartedFrom) {
    struct Case {
        const char* fault;
        Vec3 start;
        Vec3 punch;
        int vibrato;
        float elasticity;
        float delay;
        Vec3 scaleDuringDelay;  // written while the punch waits (x < 0: nothing written)
    };
    const std::vector<Case> cases = {
        {"does not come back to a non-unit scale",
         {2, 1, 0.5f},
         {0.3f, 0.6f, 0.9f},
         10,
         1,
         0,
         {-1, 0, 0}},
        {"page pulse: one vibration, full elasticity",
         {1, 1, 1},
         {0.1f, 0.1f, 0.1f},
         1,
         1,
         0,
         {-1, 0, 0}},
        {"dips below the start without elasticity",
         {1, 1, 1},
         {0.5f, 0.5f, 0.5f},
         5,
         0,
         0,
         {-1, 0, 0}},
        {"reads its start when made instead of when its delay ends",
         {1, 1, 1},
         {0.5f, 0.5f, 0.5f},
         3,
         1,
         0.25f,
         {1.5f, 1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SceneObject& obj = world.Create("obj");
        obj.SetLocalScale(c.start);
        int completions = 0;
        PunchScale(obj, c.punch, 1, c.vibrato, c.elasticity).SetDelay(c.delay).OnComplete([&] {
            ++completions;
        });
        // The scale the punch has to come back to. A write during the delay replaces it, because
        // the punch reads its start when the delay ends.
        Vec3 rest = c.start;
        if (c.scaleDuringDelay.x >= 0) {
            // 5 frames are well inside the delay of 0.25 s.
            Frames(5);
            obj.SetLocalScale(rest = c.scaleDuringDelay);
        }
        float highest = -1, lowest = 10;
        // The longest row takes 75 frames, delay included, so 90 are enough, and the loop still
        // ends if the callback does not come.
        for (int i = 0; i < 90 && completions == 0; ++i) {
            world.Tick(kFrame);
            highest = std::max(highest, obj.localScale().x - rest.x);
            lowest = std::min(lowest, obj.localScale().x - rest.x);
        }
        EXPECT_EQ(completions, 1);
        ExpectVecEq(obj.localScale(), rest);
        // Frames sample the wave, so the highest swing comes close to the punch.
        EXPECT_NEAR(highest, c.punch.x, c.punch.x * 0.1f);
        if (c.elasticity == 0) {
            EXPECT_GE(lowest, 0.0f);
        } else {
            // With one vibration the inward arch is half as high as the first, so a punch of 0.1
            // swings to about -0.05, clearly past this limit of -0.02.
            EXPECT_LT(lowest, -c.punch.x * 0.2f) << "never swings back past the start";
        }
        world.Destroy(obj);
        Frames(1);
    }
}

TEST_F(TweenTest, EndlessYoyoPunchRestsAtItsStartAfterEachPlayAndStopsWhereKilled) {
    SceneObject& obj = world.Create("pulse");
    PunchScale(obj, {0.1f, 0.1f, 0.1f}, 1, 1, 1).SetLoops(-1, LoopType::Yoyo);
    for (int play = 1; play <= 4; ++play) {
        Frames(60);
        // The wave is at rest at both of its ends, so backward plays finish on the starting scale
        // just as forward ones do.
        ExpectVecEq(obj.localScale(), {1, 1, 1});
    }
    Frames(15);
    const Vec3 at = obj.localScale();
    // Four plays are done, so the fifth runs forward and begins with the outward arch.
    EXPECT_GT(at.x, 1.0f);
    EXPECT_EQ(KillTweens(obj), 1);
    Frames(30);
    ExpectVecEq(obj.localScale(), at);
}

TEST_F(TweenTest, SpringSlideOvershootsThenLandsExactlyOnItsEnd) {
    SceneObject& popup = world.Create("popup");
    popup.SetLocalPosition({0, 0, 0});
    int completions = 0;
    // Half way through, the curve gives about 1.051, which puts y at 1000 * (1 - 1.051), about
    // -51, before it settles on 0.
    TweenLocalMoveYFrom(popup, 1000, 0.4f).SetCurve(EvaluateSpringSlide).OnComplete([&] {
        ++completions;
    });
    EXPECT_EQ(popup.localPosition().y, 1000.0f);
    float lowest = 1000;
    int frames = 0;
    // The frame limit keeps a tween that does not complete from hanging the test.
    while (completions == 0 && frames < 60) {
        world.Tick(kFrame);
        ++frames;
        lowest = std::min(lowest, popup.localPosition().y);
    }
    EXPECT_EQ(frames, 24);  // 0.4 s
    EXPECT_LT(lowest, -1.0f) << "no overshoot past the end";
    ExpectVecEq(popup.localPosition(), {0, 0, 0});
}

}  // namespace
}  // namespace fc

/*
 * Pins down what one World::Tick does and in what order, by driving small worlds by hand and
 * counting or journalling what comes back. StageProbe and StageSystem write stage names into the
 * shared journal, and one test compares the whole list. The others use a Recorder's counters to
 * check time scale, scheduled calls, sequences and the cap on physics steps. Two tests look at the
 * main-thread queue and at log capture. Time moves by the amounts given to Tick, so the tick
 * counts are chosen to land clearly before or after a due time.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/frame_system.h"
#include "platform/core/log.h"
#include "recorder.h"

namespace fc::test {
namespace {

// Notes every stage of the frame into the journal.
class StageProbe final : public Component {
    FC_COMPONENT(StageProbe)
public:
    bool sequenceStarted = false;
    void OnSceneStart() override {
        Journal().push_back("start");
        // The delay and the period are both shorter than the 0.02 s ticks of the test, so one call
        // falls due in each tick after the one that started the probe.
        ScheduleRepeating("Call", 1.0f / 60.0f, 1.0f / 60.0f);
    }
    void OnPhysicsStep() override { Journal().push_back("physics"); }
    void OnContactBegin(Collider&) override { Journal().push_back("contact"); }
    void OnFrame() override {
        Journal().push_back(Cat("frame pressed=", world().GetInput().Pointer().pressed));
        // A sequence runs at once up to its first wait. Started in frame 1, it reaches
        // WaitForNextFrame without journalling anything, so its first entry belongs to frame 2.
        // The flag keeps later frames from starting a second one.
        if (!sequenceStarted) {
            sequenceStarted = true;
            StartSequence(Seq());
        }
    }
    void Call() { Journal().push_back("call"); }
    const MethodTable& Methods() const override {
        // Schedule calls name their method by string, and this table is what turns "Call" into the
        // member function. A name that is not in the table ends the program, as the death test
        // below shows.
        static const MethodTable t = MethodTable::For<StageProbe>().Add("Call", &StageProbe::Call);
        return t;
    }
    TimedSequence Seq() {
        for (;;) {
            co_await WaitForNextFrame{};
            Journal().push_back("sequence");
            co_await WaitForEndOfFrame{};
            Journal().push_back("end-of-frame");
        }
    }
    void OnDestroyed() override { Journal().push_back("removed"); }
};

class StageSystem final : public FrameSystem {
public:
    explicit StageSystem(World&) {}
    void BeforeFrameCallbacks() override { Journal().push_back("ui"); }
    void Advance() override { Journal().push_back("tweens"); }
    void Render() override { Journal().push_back("render"); }
};

TEST(Frame, StagesRunInTheirFixedOrder) {
    Journal().clear();
    World world;
    // Nothing else in the test asks for the system, so this call is what brings its three hooks
    // into the frame.
    world.Get<StageSystem>();
    SceneObject* probe = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) {
        probe = &w.Create("probe");
        probe->Add<StageProbe>();
        // Neither object is moved, so the two spheres of radius 1 overlap from the first step. The
        // contact is journalled once, when it begins, and not again in frames 2 and 3.
        probe->Add<SphereCollider>().radius = 1;
        auto& other = w.Create("other");
        other.Add<SphereCollider>().radius = 1;
    });
    world.LoadSceneNow(1);
    world.GetInput().FeedPointerDown({10, 10});
    world.Queue().Post([] { Journal().push_back("queue"); });
    world.Tick(0.02f);  // exactly one physics step
    world.Tick(0.02f);
    Journal().push_back("--");
    // The removal is asked for between frames, yet the probe still goes through the whole next
    // tick, end-of-frame wait included, before "removed" is written.
    world.Destroy(*probe);
    world.Tick(0.02f);
    const std::vector<std::string> expected = {
        // Frame 1: queue, physics (not started yet: no physics callback, but contacts are
        // measured), start, UI routing, frame, systems, render. The call made in the start is
        // due one frame later.
        "queue", "contact", "start", "ui", "frame pressed=1", "tweens", "render",
        // Frame 2: the sequence waits one frame, then for the end of the frame.
        "physics", "ui", "frame pressed=0", "call", "sequence", "tweens", "render", "end-of-frame",
        "--",
        // Frame 3: removal comes last.
        "physics", "ui", "frame pressed=0", "call", "sequence", "tweens", "render", "end-of-frame",
        "removed"};
    EXPECT_EQ(Journal(), expected);
}

TEST(Frame, TimeScaleZeroHoldsGameTimeButNotUnscaledTimeOrInput) {
    World world;
    Recorder* r = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) { r = &w.Create("x").Add<Recorder>(); });
    world.LoadSceneNow(1);
    r->Schedule("Ping", 0.5f);
    bool resumed = false;
    // The flag is passed as a parameter and not captured: parameters live on in the coroutine's
    // frame, while this temporary lambda, captures included, is gone after the statement, long
    // before the wait ends.
    r->StartSequence([](bool& f) -> TimedSequence {
        co_await WaitForSeconds(0.5f);
        f = true;
    }(resumed));
    world.Time().timeScale = 0;
    world.GetInput().FeedKeyDown("F");
    world.Tick(1.0f);
    EXPECT_EQ(world.Time().deltaTime, 0.0f);
    EXPECT_EQ(world.Time().time, 0.0);
    EXPECT_DOUBLE_EQ(world.Time().unscaledTime, 1.0);
    EXPECT_TRUE(world.GetInput().KeyWentDown("F")) << "input goes on at time scale 0";
    EXPECT_EQ(r->steps, 0) << "no physics step at time scale 0";
    EXPECT_EQ(r->frames, 1) << "frames still run";
    // These ticks take unscaled time well past 0.5 s, so a call or wait that counted unscaled time
    // would show up here.
    for (int i = 0; i < 100; ++i) world.Tick(kFrame);
    EXPECT_EQ(r->pings, 0);
    EXPECT_FALSE(resumed);
    world.Time().timeScale = 1;
    for (int i = 0; i < 31; ++i) world.Tick(kFrame);
    EXPECT_EQ(r->pings, 1);
    EXPECT_TRUE(resumed);
}

TEST(Frame, ScheduledCallsRunOnceRepeatAndCancel) {
    World world;
    Recorder* r = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) { r = &w.Create("x").Add<Recorder>(); });
    world.LoadSceneNow(1);
    struct Case {
        const char* why;
        float first, period;  // period 0: once
        float cancelAt;       // seconds; negative: never
        int expected;         // after 2 s
    };
    // With a first delay of 0.25 and a period of 0.5, calls fall due at 0.25, 0.75, 1.25 and 1.75,
    // which makes 4 within 2 s. Cancelling at 0.8 comes after the second, which leaves 2.
    const Case cases[] = {
        {"a once call runs once", 0.5f, 0, -1, 1},
        {"a repeating call runs at first delay and every period", 0.25f, 0.5f, -1, 4},
        {"a cancelled repeating call stops", 0.25f, 0.5f, 0.8f, 2},
        {"a call cancelled before it is due never runs", 1.0f, 0, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        r->pings = 0;
        if (c.period > 0)
            r->ScheduleRepeating("Ping", c.first, c.period);
        else
            r->Schedule("Ping", c.first);
        EXPECT_TRUE(r->IsScheduled("Ping"));
        // The cases share one world whose clock runs on, so times are measured from the start of
        // the case.
        double start = world.Time().time;
        bool cancelled = false;
        // The small slack keeps rounding over forty steps of 0.05 from adding a forty-first tick.
        while (world.Time().time - start < 2.0 - 1e-6) {
            world.Tick(0.05f);
            if (!cancelled && c.cancelAt >= 0 && world.Time().time - start >= c.cancelAt) {
                r->CancelScheduled("Ping");
                cancelled = true;
            }
        }
        EXPECT_EQ(r->pings, c.expected);
        // A repeating call that was not cancelled would otherwise go on counting pings in the next
        // case.
        r->CancelAllScheduled();
        EXPECT_FALSE(r->IsScheduled("Ping"));
    }
}

// The statement of EXPECT_DEATH runs in a child process, so the world is built inside it. The text
// is a pattern looked for in what that process writes to stderr.
TEST(FrameDeathTest, SchedulingAnUnknownMethodFailsAtOnce) {
    EXPECT_DEATH(
        {
            World world;
            world.RegisterScene(1, "Game", [](World& w) { w.Create("x").Add<Recorder>(); });
            world.LoadSceneNow(1);
            world.FindFirst<Recorder>()->Schedule("Pong", 1);
        },
        "no method \"Pong\"");
}

TEST(Frame, NestedSequencesRunToTheirEndBeforeTheParentGoesOn) {
    World world;
    Recorder* r = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) { r = &w.Create("x").Add<Recorder>(); });
    world.LoadSceneNow(1);
    std::vector<std::string> trace;
    // The name is taken by value, so the coroutine keeps its own copy across the wait. The
    // captures are reached through the lambda object, which must therefore outlive the sequences;
    // inner and outer are locals of the test and do.
    auto inner = [&](std::string name) -> TimedSequence {
        trace.push_back(name + " begins");
        co_await WaitForSeconds(0.5f);
        trace.push_back(name + " ends");
    };
    auto outer = [&]() -> TimedSequence {
        trace.push_back("outer begins");
        co_await inner("a");
        co_await inner("b");
        trace.push_back("outer ends");
    };
    r->StartSequence(outer());
    EXPECT_EQ(trace, (std::vector<std::string>{"outer begins", "a begins"}))
        << "a sequence runs at once up to its first wait";
    // 35 ticks cover one wait of 0.5 s but not two, so "a" has ended and "b" is still waiting. The
    // next 35 take it past the second wait.
    for (int i = 0; i < 35; ++i) world.Tick(kFrame);
    EXPECT_EQ(trace.back(), "b begins");
    for (int i = 0; i < 35; ++i) world.Tick(kFrame);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer begins", "a begins", "a ends", "b begins",
                                               "b ends", "outer ends"}));
    EXPECT_EQ(world.RunningSequenceCount(), 0);
}

TEST(Frame, StoppingASequenceFromInsideItselfIsSafe) {
    World world;
    Recorder* r = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) { r = &w.Create("x").Add<Recorder>(); });
    world.LoadSceneNow(1);
    int after = 0;
    r->StartSequence([](Recorder& rec, int& n) -> TimedSequence {
        co_await WaitForSeconds(0.1f);
        // Hiding the object ends the sequence while its body is still running. The body goes on to
        // the next co_await and is not resumed from there, so n stays 0.
        rec.object().SetActive(false);  // ends this very sequence
        co_await WaitForSeconds(0.1f);
        ++n;
    }(*r, after));
    for (int i = 0; i < 30; ++i) world.Tick(kFrame);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(world.RunningSequenceCount(), 0);
}

TEST(Frame, TheMainThreadQueueHandsWorkFromOtherThreadsToTheFrame) {
    World world;
    std::thread::id frameThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            world.Queue().Post([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // Joining first means that the 100 posts are complete and no other thread is running when
    // ranOn is read.
    worker.join();
    EXPECT_TRUE(ranOn.empty()) << "nothing runs before the frame drains the queue";
    world.Tick(kFrame);
    ASSERT_EQ(ranOn.size(), 100u);
    for (auto id : ranOn) EXPECT_EQ(id, frameThread);
}

TEST(Frame, LogCaptureSeesNormalAndErrorLines) {
    LogCapture capture;
    log::SetEcho(false);
    log::Info("timeSinceStart 3");
    log::Error("-->> AddCoins 1000");
    log::SetEcho(true);
    auto lines = capture.Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[1].text, "-->> AddCoins 1000");
    // Take hands the lines over and leaves the capture empty.
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(Frame, PhysicsCatchUpIsCapped) {
    World world;
    Recorder* r = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) { r = &w.Create("x").Add<Recorder>(); });
    world.LoadSceneNow(1);
    // A component gets no physics callback before it has started, so one ordinary frame goes first
    // and the count is then set back to 0.
    world.Tick(kFrame);
    r->steps = 0;
    world.Tick(5.0f);  // a stall
    // Adding 0.5 before the cast rounds to the nearest step count, since a quotient such as 4.9999
    // would otherwise be cut to 4.
    EXPECT_EQ(r->steps, static_cast<int>(kMaxCatchUp / world.Time().fixedDeltaTime + 0.5f));
}

}  // namespace
}  // namespace fc::test

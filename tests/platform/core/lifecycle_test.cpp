/*
 * Follows objects and components through creation, showing, start, frames, hiding and removal, and
 * through scene changes. Recorders write "label.event" lines into one shared journal, and the
 * tests compare either its exact order or the count of a single entry. Creation and showing happen
 * on load, on Clone or on SetActive, while start waits for the next Tick. Destroy and LoadScene
 * called from a callback take effect at the end of that frame, so the tests take an ObjectId
 * beforehand and resolve it afterwards instead of reading a pointer to a removed object.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "recorder.h"

namespace fc::test {
namespace {

// The test framework builds a new fixture, and so a new world, for each test. The journal outlives
// them both, so SetUp has to empty it.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    World world;
};

TEST_F(Lifecycle, SceneObjectsAreCreatedBeforeAnySceneStartAndStartBeforeTheirFirstFrame) {
    world.RegisterScene(1, "Game", [](World& w) {
        w.Create("a").Add<Recorder>().label = "a";
        w.Create("b").Add<Recorder>().label = "b";
    });
    world.LoadSceneNow(1);
    // Nothing starts while the scene is being built; both exist before either starts.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"a.created", "a.shown", "b.created", "b.shown"}));
    world.Tick(kFrame);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.created", "a.shown", "b.created", "b.shown",
                                                   "a.start", "b.start", "a.frame", "b.frame"}));
}

// Showing one tree runs its callbacks from a list made before any of them; a callback that shows
// or hides another tree walks that one in a list of its own, and the first walk goes on where it
// was, neither skipping nor repeating an object.
TEST_F(Lifecycle, ATreeShownOrHiddenFromAnotherTreesCallbackLeavesThatWalkWhole) {
    class Toggler final : public Component {
        FC_COMPONENT(Toggler)
    public:
        Ref<SceneObject> show, hide;
        void OnShown() override {
            if (SceneObject* o = show.get()) o->SetActive(true);
            if (SceneObject* o = hide.get()) o->SetActive(false);
        }
    };
    // The outer tree is hidden before its children are added, so their creation callbacks are held
    // back until the single SetActive(true) under test.
    SceneObject& outer = world.Create("outer");
    outer.SetActive(false);
    SceneObject& first = world.Create("first", &outer);
    // The Toggler goes on before the Recorder of the same object, and callbacks follow that order.
    // The other two trees are therefore dealt with before "first.created" is written.
    auto& toggler = first.Add<Toggler>();
    first.Add<Recorder>().label = "first";
    world.Create("second", &outer).Add<Recorder>().label = "second";
    world.Create("third", &outer).Add<Recorder>().label = "third";
    SceneObject& shown = world.Create("shown");
    shown.SetActive(false);
    world.Create("s1", &shown).Add<Recorder>().label = "s1";
    world.Create("s2", &shown).Add<Recorder>().label = "s2";
    SceneObject& hidden = world.Create("hidden");
    world.Create("h1", &hidden).Add<Recorder>().label = "h1";
    toggler.show = &shown;
    toggler.hide = &hidden;
    // Drops whatever building the trees has journalled, so the expected list holds just what the
    // one call below causes.
    Journal().clear();

    outer.SetActive(true);
    // The Toggler's OnShown shows s1 and s2 and hides h1, and these nested walks finish before it
    // returns. The outer walk then goes on with the rest of "first", and after it "second" and
    // "third".
    EXPECT_EQ(Journal(), (std::vector<std::string>{"s1.created", "s1.shown", "s2.created",
                                                   "s2.shown", "h1.hidden", "first.created",
                                                   "first.shown", "second.created", "second.shown",
                                                   "third.created", "third.shown"}));
}

TEST_F(Lifecycle, CreationHappensOnceWhenTheObjectIsFirstActive) {
    struct Case {
        const char* why;
        bool startHidden;
        bool clone;
    };
    const Case cases[] = {
        {"an object active at load is created with the scene", false, false},
        {"an object hidden at load is created at its first show", true, false},
        {"an active clone is created at once", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Journal().clear();
        // Each case gets a world of its own, so nothing from the case before is still running. The
        // fixture's world stays empty here.
        World w;
        SceneObject* target = nullptr;
        SceneObject* tmpl = nullptr;
        w.RegisterScene(1, "Game", [&](World& wr) {
            if (c.clone) {
                tmpl = &wr.CreateTemplate("tmpl");
                tmpl->Add<Recorder>().label = "x";
            } else {
                target = &wr.Create("x");
                target->Add<Recorder>().label = "x";
                // Creation callbacks wait until the builder has returned, so an object hidden
                // inside the builder has not been created yet when the load ends.
                target->SetActive(!c.startHidden);
            }
        });
        w.LoadSceneNow(1);
        w.Tick(kFrame);
        if (c.clone) {
            EXPECT_EQ(CountOf("x.created"), 0) << "a template is never created";
            w.Clone(*tmpl);
            EXPECT_EQ(CountOf("x.created"), 1);
        } else if (c.startHidden) {
            EXPECT_EQ(CountOf("x.created"), 0);
            target->SetActive(true);
            EXPECT_EQ(CountOf("x.created"), 1);
        } else {
            EXPECT_EQ(CountOf("x.created"), 1);
        }
        // Hiding and showing again never creates twice, but shows and starts correctly.
        SceneObject* obj = c.clone ? w.FindByName("tmpl") : target;
        // The copy carries the template's name, so "tmpl" is the name to look for in the clone
        // case.
        ASSERT_NE(obj, nullptr);
        obj->SetActive(false);
        obj->SetActive(true);
        w.Tick(kFrame);
        EXPECT_EQ(CountOf("x.created"), 1);
        // The object active at load started in the first tick, and hiding and showing it must not
        // start it again. The other two start in the tick just made.
        EXPECT_EQ(CountOf("x.start"), 1);
        // The number of frames differs by case: the object active at load has had two ticks, the
        // others one.
        EXPECT_GE(CountOf("x.frame"), 1);
    }
}

// Clones its template once, from inside a frame callback. The done flag is set before the clone is
// made, so later frames add no more copies.
class Spawning final : public Component {
    FC_COMPONENT(Spawning)
public:
    Ref<SceneObject> tmpl;
    bool done = false;
    void OnFrame() override {
        if (done) return;
        done = true;
        world().Clone(*tmpl);
        Journal().push_back("spawned");
    }
};

TEST_F(Lifecycle, ACloneMadeDuringAFrameStartsBeforeItsFirstFrame) {
    world.RegisterScene(1, "Game", [](World& w) {
        auto& t = w.CreateTemplate("coin");
        t.Add<Recorder>().label = "coin";
        w.Create("spawner").Add<Spawning>().tmpl = &t;
    });
    world.LoadSceneNow(1);
    world.Tick(kFrame);
    world.Tick(kFrame);
    // The copy is created and shown inside Clone, before "spawned" is written. Its start and first
    // frame both fall in the second tick, and the template adds no entries of its own.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"coin.created", "coin.shown", "spawned",
                                                   "coin.start", "coin.frame"}));
}

TEST_F(Lifecycle, ADisabledComponentGetsNoCallbacksButItsCallsAndSequencesRun) {
    Recorder* r = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) {
        r = &w.Create("x").Add<Recorder>();
        // Disabled while the scene is still being built, so the component has not had its start
        // when the ticks begin.
        r->SetEnabled(false);
    });
    world.LoadSceneNow(1);
    r->Schedule("Ping", 0.1f);
    bool resumed = false;
    auto seq = [](bool& flag) -> TimedSequence {
        co_await WaitForSeconds(0.1f);
        flag = true;
    };
    r->StartSequence(seq(resumed));
    for (int i = 0; i < 30; ++i) world.Tick(kFrame);
    EXPECT_EQ(r->frames, 0);
    EXPECT_EQ(r->steps, 0);
    // A Recorder without a label of its own writes as "r".
    EXPECT_EQ(CountOf("r.start"), 0);
    EXPECT_EQ(r->pings, 1);
    EXPECT_TRUE(resumed);
    r->SetEnabled(true);
    world.Tick(kFrame);
    // The start was put off and not lost: it comes in the first tick after enabling, together with
    // the first frame.
    EXPECT_EQ(CountOf("r.start"), 1);
    EXPECT_EQ(r->frames, 1);
}

TEST_F(Lifecycle, HidingEndsSequencesButNotCallsAndDestroyingEndsBoth) {
    struct Case {
        const char* why;
        bool destroy;
        bool expectPing;
    };
    const Case cases[] = {
        {"a hidden object's scheduled call still runs", false, true},
        {"a destroyed object's scheduled call never runs", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        Recorder* r = nullptr;
        w.RegisterScene(1, "Game", [&](World& wr) { r = &wr.Create("x").Add<Recorder>(); });
        w.LoadSceneNow(1);
        int steps = 0;
        auto seq = [](int& n) -> TimedSequence {
            for (;;) {
                co_await WaitForSeconds(0.05f);
                ++n;
            }
        };
        r->StartSequence(seq(steps));
        r->ScheduleRepeating("Ping", 0.2f, 0.2f);
        // A tick of 0.06 s passes the sequence's wait of 0.05 s once and stays short of the first
        // ping at 0.2 s.
        w.Tick(0.06f);
        ASSERT_EQ(steps, 1);
        int pings = 0;
        if (c.destroy) {
            w.Destroy(r->object());
        } else {
            r->object().SetActive(false);
            for (int i = 0; i < 30; ++i) w.Tick(kFrame);
            // Read before the object is shown again, so these pings can only have come while it
            // was hidden.
            pings = r->pings;
            r->object().SetActive(true);
        }
        for (int i = 0; i < 30; ++i) w.Tick(kFrame);
        EXPECT_EQ(w.RunningSequenceCount(), 0) << "the sequence does not resume when shown again";
        // After the destroy case r points at a removed object. The checks in here use values
        // copied earlier and concern the hidden object.
        if (!c.destroy) {
            EXPECT_EQ(steps, 1);
            EXPECT_GE(pings, 1);
        }
        // A repeating call does not run out by itself, so the count stays above 0 unless the
        // removal took the call away.
        EXPECT_EQ(w.ScheduledCallCount() > 0, c.expectPing);
    }
}

TEST_F(Lifecycle, RemovingAnObjectFromAnotherObjectsCallbackTakesEffectAtTheEndOfTheFrame) {
    class Remover final : public Component {
        FC_COMPONENT(Remover)
    public:
        Ref<SceneObject> victim;
        bool sawVictimAlive = false;
        void OnFrame() override {
            if (SceneObject* v = victim.get()) {
                world().Destroy(*v);
                world().Destroy(*v);  // twice is harmless
                // Destroy only marks the object. Its components can still be reached for the rest
                // of the frame.
                sawVictimAlive = v->Get<Recorder>() != nullptr;
            }
        }
    };
    Remover* remover = nullptr;
    SceneObject* victim = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) {
        // Frame callbacks follow creation order, so the remover acts before the victim's own
        // frame. That is the order the test needs to show that a marked object still gets its
        // frame.
        remover = &w.Create("remover").Add<Remover>();
        victim = &w.Create("victim");
        victim->Add<Recorder>().label = "v";
        w.Create("child", victim).Add<Recorder>().label = "c";
        remover->victim = victim;
    });
    world.LoadSceneNow(1);
    ObjectId id = victim->id();
    world.Tick(kFrame);
    EXPECT_TRUE(remover->sawVictimAlive);
    EXPECT_EQ(world.Resolve(id), nullptr);
    // The Ref is not cleared by hand. It reads as empty because its object is gone.
    EXPECT_FALSE(remover->victim);
    // The victim still got its frame (it came after the remover) and both were torn down.
    EXPECT_EQ(CountOf("v.frame"), 1);
    EXPECT_EQ(CountOf("v.destroyed"), 1);
    // Destroy was called on the parent alone, and the child goes with it.
    EXPECT_EQ(CountOf("c.destroyed"), 1);
}

TEST_F(Lifecycle, DelayedRemovalWaitsInGameTime) {
    SceneObject* x = nullptr;
    world.RegisterScene(1, "Game", [&](World& w) { x = &w.Create("x"); });
    world.LoadSceneNow(1);
    ObjectId id = x->id();
    world.Destroy(*x, 1.5f);
    world.Time().timeScale = 0;
    // Far more than 1.5 s of unscaled time passes here, but game time stands still and the delay
    // does not shrink.
    for (int i = 0; i < 200; ++i) world.Tick(kFrame);
    EXPECT_NE(world.Resolve(id), nullptr);
    world.Time().timeScale = 1;
    // 89 ticks stop just short of 1.5 s of game time, and the two after them pass it, with one
    // tick to spare for rounding.
    for (int i = 0; i < 89; ++i) world.Tick(kFrame);
    EXPECT_NE(world.Resolve(id), nullptr);
    for (int i = 0; i < 2; ++i) world.Tick(kFrame);
    EXPECT_EQ(world.Resolve(id), nullptr);
}

int g_staticCounter = 7;
// Registers the reset that FreshLaunch runs. The value has to match the initialiser above, or a
// relaunch would differ from a first start.
FC_ON_FRESH_LAUNCH([] { g_staticCounter = 7; });

TEST_F(Lifecycle, SceneChangeDuringAFrameTakesEffectAfterItAndKeepsKeptObjectsAndStatics) {
    class Changer final : public Component {
        FC_COMPONENT(Changer)
    public:
        void OnFrame() override {
            world().LoadScene(1);
            Journal().push_back(Cat("changer.frame scene=", world().ActiveScene()));
        }
    };
    int builds = 0;
    SceneObject* kept = nullptr;
    world.RegisterScene(0, "Start", [&](World& w) {
        kept = &w.Create("manager");
        kept->Add<Recorder>().label = "kept";
        // Keep takes the manager out of reach of the scene change, while the changer and "old" go
        // with their scene.
        w.Keep(*kept);
        w.Create("changer").Add<Changer>();
        w.Create("old").Add<Recorder>().label = "old";
    });
    world.RegisterScene(1, "Game", [&](World& w) {
        ++builds;
        w.Create("new").Add<Recorder>().label = "new";
    });
    world.LoadSceneNow(0);
    EXPECT_EQ(world.SceneLoads(), 1u);
    // The period of 0.01 s is shorter than a frame, so a call that outlived its scene would show
    // in the count within the five ticks below.
    world.FindByName("old")->Get<Recorder>()->ScheduleRepeating("Ping", 0.01f, 0.01f);
    // Any value other than 7 would do, so that a reset can be told from a variable left alone.
    g_staticCounter = 42;
    world.Tick(kFrame);
    EXPECT_EQ(world.ActiveScene(), 1);
    EXPECT_EQ(builds, 1);
    // LoadSceneNow counted at once. LoadScene is counted when the frame that asked for it has
    // ended.
    EXPECT_EQ(world.SceneLoads(), 2u) << "the load asked for in the frame is counted once made";
    EXPECT_EQ(CountOf("old.frame"), 1) << "the old scene finishes its frame";
    EXPECT_EQ(CountOf("old.destroyed"), 1);
    EXPECT_EQ(CountOf("kept.destroyed"), 0);
    EXPECT_NE(world.FindByName("manager"), nullptr);
    EXPECT_EQ(world.FindByName("old"), nullptr);
    EXPECT_EQ(g_staticCounter, 42) << "statics survive a scene change";
    const int pingsBefore = CountOf("old.ping");
    for (int i = 0; i < 5; ++i) world.Tick(kFrame);
    EXPECT_EQ(CountOf("old.ping"), pingsBefore) << "calls of the old scene died with it";
    // One frame in the old scene and five in the new one make 6, so the kept object missed none at
    // the change.
    EXPECT_EQ(CountOf("kept.frame"), 6);
    EXPECT_EQ(world.SceneLoads(), 2u) << "frames without a load counted one";
    FreshLaunch();
    EXPECT_EQ(g_staticCounter, 7) << "a fresh launch resets every registered static";
}

// A child taken out from under its parent is a root of its scene: the scene's walks find it
// and unloading the scene takes it too, rather than leaving it behind in the next scene.
TEST_F(Lifecycle, AChildMadeARootGoesWithItsScene) {
    SceneObject* detached = nullptr;
    world.RegisterScene(0, "Start", [&](World& w) {
        SceneObject& parent = w.Create("parent");
        detached = &w.Create("child", &parent);
        detached->Add<Recorder>().label = "child";
    });
    world.RegisterScene(1, "Game", [](World& w) { w.Create("new"); });
    world.LoadSceneNow(0);
    // Done after the load, so the scene has to take note of a new root while it is live and not
    // just while it is being built.
    detached->SetParent(nullptr);
    std::vector<SceneObject*> roots;
    world.Roots(roots);
    EXPECT_NE(std::find(roots.begin(), roots.end(), detached), roots.end());
    const ObjectId id = detached->id();
    world.LoadSceneNow(1);
    EXPECT_EQ(world.Resolve(id), nullptr);
    EXPECT_EQ(CountOf("child.destroyed"), 1);
}

// Three objects carry the tag and a Recorder: one active, one hidden and one template. The plain
// searches give 1, and passing true adds the hidden one to make 2 but not the template.
TEST_F(Lifecycle, FindsSeeOnlyActiveObjectsOfLoadedScenesNeverTemplates) {
    world.RegisterScene(1, "Game", [](World& w) {
        auto& a = w.Create("a");
        a.tag = "Coin";
        a.Add<Recorder>().label = "a";
        auto& hidden = w.Create("hidden");
        hidden.tag = "Coin";
        hidden.Add<Recorder>();
        hidden.SetActive(false);
        auto& t = w.CreateTemplate("t");
        t.tag = "Coin";
        t.Add<Recorder>();
    });
    world.LoadSceneNow(1);
    EXPECT_EQ(world.FindAll<Recorder>().size(), 1u);
    EXPECT_EQ(world.FindAll<Recorder>(true).size(), 2u);
    EXPECT_EQ(world.FindAllWithTag("Coin").size(), 1u);
    EXPECT_EQ(world.FindWithTag("Coin")->name, "a");
    EXPECT_EQ(world.FindWithTag("Nothing"), nullptr);
}

}  // namespace
}  // namespace fc::test

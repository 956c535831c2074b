/*
 * Drives a whole World with fed pointer events and checks which button handlers run, in what order
 * and on which frame. Stage feeds the events in screen pixels, ticks the world so the UI handles
 * them, and its buttons append their names to a shared click list that the tests compare. Most
 * tests are tables whose fault text describes the broken behaviour, so a failure trace reads as
 * the thing that went wrong. The later tests cover listeners, bindings made by method name, clicks
 * from code, and buttons hidden or destroyed while held.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "ui_test_util.h"

namespace fc::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A world whose window is half the reference, so every press also goes through the canvas
// mapping; buttons made here note their clicks by name.
struct Stage {
    Stage() { world.GetInput().SetScreenSize({540, 960}); }

    // The screen pixel of a canvas point (scale 0.5, y flipped).
    static Vec2 Pixel(Vec2 canvas) { return {canvas.x * 0.5f, 960 - canvas.y * 0.5f}; }

    // The listener keeps its own copy of the name but only a pointer to this Stage, so the Stage
    // has to stay where it is for as long as its buttons can be clicked.
    UiButton& Button(SceneObject& parent, std::string name, Vec2 corner, Vec2 size) {
        UiButton& b = MakeButton(world, parent, name, corner, size);
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Press and release are both fed before the one Tick, so this covers a tap that begins and
    // ends within a frame. Canvas (150, 150) is fed as pixel (75, 885): 150 * 0.5, and 960 - 75.
    void Tap(Vec2 canvas) {
        world.GetInput().FeedPointerDown(Pixel(canvas));
        world.GetInput().FeedPointerUp(Pixel(canvas));
        world.Tick(kFrame);
    }
    // Down, Move and Up tick once each, so a gesture built from them is spread over frames and the
    // test can change the scene between its steps.
    void Down(Vec2 canvas) {
        world.GetInput().FeedPointerDown(Pixel(canvas));
        world.Tick(kFrame);
    }
    void Move(Vec2 canvas) {
        world.GetInput().FeedPointerMove(Pixel(canvas));
        world.Tick(kFrame);
    }
    // The release carries its own position, so it can land somewhere no Move has been.
    void Up(Vec2 canvas) {
        world.GetInput().FeedPointerUp(Pixel(canvas));
        world.Tick(kFrame);
    }

    World world;
    // Names in the order the handlers ran. A button clicked twice appears twice, so comparing the
    // list checks the count as well as the target.
    std::vector<std::string> clicks;
};

// Lets test bodies that feed the input directly convert canvas points without naming Stage.
Vec2 Pixel(Vec2 canvas) {
    return Stage::Pixel(canvas);
}

// Which button a tap at (150, 150) reaches when several things lie under it.
TEST(Routing, TheTopmostTargetUnderThePointerTakesThePress) {
    // The fault is what a failing case would mean, not what is expected. An empty want says the
    // press was swallowed: no button clicks, not even one lying underneath.
    struct Case {
        const char* fault;
        std::function<void(Stage&, SceneObject& canvas)> build;
        std::vector<std::string> want;
    };
    // A box at this corner spans (100, 100) to (200, 200), so the tap at (150, 150) falls in its
    // middle.
    const Vec2 at{100, 100}, size{100, 100};
    const Case cases[] = {
        {"an earlier sibling beats the later one drawn over it",
         [&](Stage& t, SceneObject& c) {
             t.Button(c, "under", at, size);
             t.Button(c, "over", at, size);
         },
         {"over"}},
        {"the sibling order is not read at the time of the press",
         [&](Stage& t, SceneObject& c) {
             t.Button(c, "a", at, size);
             t.Button(c, "b", at, size);
             c.Child(1)->SetSiblingIndex(0);  // b now draws first, under a
         },
         {"a"}},
        {"a parent beats the child drawn over it",
         [&](Stage& t, SceneObject& c) {
             UiButton& parent = t.Button(c, "parent", at, size);
             // Corners are relative to the parent, so {0, 0} puts the child exactly over it and
             // only the draw order can decide.
             t.Button(parent.object(), "child", {0, 0}, size);
         },
         {"child"}},
        {"a deep child of an earlier sibling beats a later sibling",
         [&](Stage& t, SceneObject& c) {
             // Draw order walks the tree depth first: the panel and everything in it come before
             // the next sibling. Being nested deeper does not lift a button above "later".
             UiRect& panel = MakeBox(t.world, c, "panel", at, size);
             t.Button(panel.object(), "deep", {0, 0}, size);
             t.Button(c, "later", at, size);
         },
         {"later"}},
        {"a button outside the pointer takes it",
         [&](Stage& t, SceneObject& c) {
             t.Button(c, "far", {400, 400}, size);
             t.Button(c, "near", at, size);
         },
         {"near"}},
        {"a press on the edge misses",
         [&](Stage& t, SceneObject& c) {
             // The tap hits the box's own corner, so points on the border have to count as inside.
             t.Button(c, "edge", {150, 150}, size);
         },
         {"edge"}},
        {"a non-interactable button on top lets the press through to the one under it",
         [&](Stage& t, SceneObject& c) {
             // A locked button still takes the press and does nothing with it. Were it skipped in
             // the search, a tap on a greyed-out button would trigger whatever is behind it.
             t.Button(c, "under", at, size);
             t.Button(c, "locked", at, size).interactable = false;
         },
         {}},
        {"a locked group on top lets the press through",
         [&](Stage& t, SceneObject& c) {
             // The lock comes from the group on the page, not from the button's own flag, and has
             // to block in the same way.
             t.Button(c, "under", at, size);
             UiRect& page = MakeBox(t.world, c, "page", {0, 0}, {1080, 1920});
             page.object().Add<UiGroup>().interactable = false;
             t.Button(page.object(), "locked", at, size);
         },
         {}},
        {"a hidden page's button still takes the press",
         [&](Stage& t, SceneObject& c) {
             t.Button(c, "under", at, size);
             UiRect& page = MakeBox(t.world, c, "page", {0, 0}, {1080, 1920});
             t.Button(page.object(), "hidden", at, size);
             page.object().SetActive(false);
         },
         {"under"}},
        {"a disabled button component still blocks",
         [&](Stage& t, SceneObject& c) {
             // Disabling the component differs from clearing interactable: a disabled button is no
             // target at all, so the press goes on to the one below.
             t.Button(c, "under", at, size);
             t.Button(c, "off", at, size).SetEnabled(false);
         },
         {"under"}},
        {"a backdrop that catches the pointer does not block the page under it",
         [&](Stage& t, SceneObject& c) {
             // The backdrop has no button on itself or above it, yet as a catching image it is the
             // topmost target. The press ends there and nothing clicks.
             t.Button(c, "under", at, size);
             MakeBox(t.world, c, "backdrop", {0, 0}, {1080, 1920})
                 .object()
                 .Add<UiImage>()
                 .catchesPointer = true;
         },
         {}},
        {"a decorative image (not catching the pointer) blocks",
         [&](Stage& t, SceneObject& c) {
             // catchesPointer is left at its default here, which has to let presses through even
             // though the image covers the whole canvas.
             t.Button(c, "under", at, size);
             MakeBox(t.world, c, "sparkle", {0, 0}, {1080, 1920}).object().Add<UiImage>();
         },
         {"under"}},
        {"a press on a button's catching icon does not reach the button",
         [&](Stage& t, SceneObject& c) {
             // The button spans (400, 400) to (500, 500). The icon's offset of -300 puts it at
             // (100, 100) to (200, 200), so the tap touches only the icon and has to be passed up
             // to the button that holds it.
             UiButton& b = t.Button(c, "button", {400, 400}, size);
             // The icon sticks out of the button, down to the pointer.
             MakeBox(t.world, b.object(), "icon", {-300, -300}, size)
                 .object()
                 .Add<UiImage>()
                 .catchesPointer = true;
         },
         {"button"}},
        {"a disabled backdrop still blocks",
         [&](Stage& t, SceneObject& c) {
             t.Button(c, "under", at, size);
             UiImage& backdrop =
                 MakeBox(t.world, c, "backdrop", {0, 0}, {1080, 1920}).object().Add<UiImage>();
             backdrop.catchesPointer = true;
             backdrop.SetEnabled(false);
         },
         {"under"}},
        {"a button without a rect is hit anywhere",
         [&](Stage& t, SceneObject& c) {
             // The bare button is drawn after "under", so it would win if a missing rect counted
             // as covering everything. Without a rect it has no area to hit.
             t.Button(c, "under", at, size);
             SceneObject& bare = t.world.Create("bare", &c);
             bare.Add<UiButton>().AddListener([&t] { t.clicks.push_back("bare"); });
         },
         {"under"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case gets a new world, so no button, click or held press carries over to the next.
        Stage t;
        SceneObject& canvas = MakeCanvas(t.world);
        c.build(t, canvas);
        t.Tap({150, 150});
        EXPECT_EQ(t.clicks, c.want);
    }
}

// The sort order decides first, whichever canvas was made first. Only equal orders fall back to
// the hierarchy, where the later root is on top, as with siblings inside one canvas.
TEST(Routing, CanvasesStackBySortOrderThenByHierarchy) {
    struct Case {
        const char* fault;
        int firstOrder, secondOrder;
        std::string want;
    };
    const Case cases[] = {
        {"a higher sort order made first does not win", 5, 0, "first"},
        {"a lower sort order made later wins", 0, -1, "first"},
        {"equal orders: the later root does not draw on top", 2, 2, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Stage t;
        SceneObject& first = MakeCanvas(t.world, "first canvas", c.firstOrder);
        SceneObject& second = MakeCanvas(t.world, "second canvas", c.secondOrder);
        t.Button(first, "first", {100, 100}, {100, 100});
        t.Button(second, "second", {100, 100}, {100, 100});
        t.Tap({150, 150});
        EXPECT_EQ(t.clicks, std::vector<std::string>{c.want});
    }
    // A disabled canvas is not drawn: its buttons neither click nor block.
    Stage t;
    SceneObject& low = MakeCanvas(t.world, "low", 0);
    SceneObject& high = MakeCanvas(t.world, "high", 9);
    t.Button(low, "low", {100, 100}, {100, 100});
    t.Button(high, "high", {100, 100}, {100, 100});
    // Only the canvas component is switched off; its object and button stay active. Order 9 would
    // otherwise put "high" in front.
    high.Get<UiCanvas>()->SetEnabled(false);
    t.Tap({150, 150});
    EXPECT_EQ(t.clicks, std::vector<std::string>{"low"});
}

// A click needs the press and the release on the same button; what happens in between counts.
TEST(Routing, PressAndReleaseMustMeetOnOneShownInteractableButton) {
    struct Case {
        const char* fault;
        // Called after both buttons exist, so a case can change either one between the press and
        // the release.
        std::function<void(Stage&, UiButton& a, UiButton& b)> play;
        std::vector<std::string> want;
    };
    // Button a spans (100, 100) to (200, 200) and b spans (400, 100) to (500, 200); the third
    // point lies outside both.
    const Vec2 onA{150, 150}, onB{450, 150}, nowhere{800, 800};
    const Case cases[] = {
        {"a press and release over frames does not click",
         [&](Stage& t, UiButton&, UiButton&) {
             t.Down(onA);
             t.Up(onA);
         },
         {"a"}},
        {"press on one button and release on another clicks one of them",
         [&](Stage& t, UiButton&, UiButton&) {
             t.Down(onA);
             t.Move(onB);
             t.Up(onB);
         },
         {}},
        {"a release away from the button clicks",
         [&](Stage& t, UiButton&, UiButton&) {
             // No Move comes before the release, so the release's own position has to be tested,
             // not the last place the pointer was seen over.
             t.Down(onA);
             t.Up(nowhere);
         },
         {}},
        {"sliding off and back on loses the click",
         [&](Stage& t, UiButton&, UiButton&) {
             // Leaving the button does not cancel the press. Only where the pointer is at the
             // release counts.
             t.Down(onA);
             t.Move(nowhere);
             t.Move(onA);
             t.Up(onA);
         },
         {"a"}},
        {"a press that starts on nothing clicks the button it is released on",
         [&](Stage& t, UiButton&, UiButton&) {
             t.Down(nowhere);
             t.Up(onB);
         },
         {}},
        {"a button hidden while held still clicks",
         [&](Stage& t, UiButton& a, UiButton&) {
             t.Down(onA);
             a.object().SetActive(false);
             t.Up(onA);
         },
         {}},
        {"a button locked while held still clicks",
         [&](Stage& t, UiButton& a, UiButton&) {
             // Interactable has to be read again at the release; a check made only at the press
             // would still let this click through.
             t.Down(onA);
             a.interactable = false;
             t.Up(onA);
         },
         {}},
        {"a popup shown over the held button lets it click through",
         [&](Stage& t, UiButton&, UiButton&) {
             // The popup is now topmost at that point, so the release belongs to it and not to a.
             // It does not click either, because the press did not start on it. The canvas is
             // looked up by name because the cases are built before any Stage exists.
             t.Down(onA);
             t.Button(*t.world.FindByName("canvas"), "popup", {100, 100}, {100, 100});
             t.Up(onA);
         },
         {}},
        {"a locked button that unlocks while held clicks though it never took the press",
         [&](Stage& t, UiButton& a, UiButton&) {
             // A press on a locked button must not be remembered as a press on it, or unlocking it
             // in time would complete the click.
             a.interactable = false;
             t.Down(onA);
             a.interactable = true;
             t.Up(onA);
         },
         {}},
        {"two taps count once",
         [&](Stage& t, UiButton&, UiButton&) {
             t.Tap(onA);
             t.Tap(onA);
         },
         {"a", "a"}},
        {"a release and a new press in one frame are not both handled",
         [&](Stage& t, UiButton&, UiButton&) {
             // Button a is held when the frame begins, but by the time the input is read the
             // pointer is already over b. That makes it a release away from a, which clicks
             // nothing, and then a new press on b, which the last Up completes.
             t.Down(onA);
             t.world.GetInput().FeedPointerUp(Pixel(onA));
             t.world.GetInput().FeedPointerDown(Pixel(onB));
             t.world.Tick(kFrame);
             t.Up(onB);
         },
         // Sampled once a frame: the release and the new press both happen at onB.
         {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Stage t;
        SceneObject& canvas = MakeCanvas(t.world);
        UiButton& a = t.Button(canvas, "a", {100, 100}, {100, 100});
        UiButton& b = t.Button(canvas, "b", {400, 100}, {100, 100});
        c.play(t, a, b);
        EXPECT_EQ(t.clicks, c.want);
    }
}

TEST(Routing, ThePressedLookFollowsThePointerWhileHeld) {
    Stage st;
    World& world = st.world;
    std::vector<std::string>& clicks = st.clicks;
    SceneObject& canvas = MakeCanvas(world);
    UiButton& a = st.Button(canvas, "a", {100, 100}, {100, 100});
    UiSystem& ui = world.Get<UiSystem>();
    // The steps are one continuous gesture, so their order matters. They tell two states apart:
    // pressed is the look, true only while the held pointer is over the button, and held is the
    // system's memory of the button, which lasts until the release.
    struct Step {
        const char* fault;
        std::function<void()> act;
        bool pressed;
        bool held;
    };
    const Step steps[] = {
        {"a press does not show the pressed look",
         [&] {
             st.Down({150, 150});
         },
         true, true},
        {"sliding off keeps the pressed look",
         [&] {
             st.Move({800, 800});
         },
         false, true},
        {"sliding back does not bring it back",
         [&] {
             st.Move({120, 120});
         },
         true, true},
        {"the release keeps it",
         [&] {
             st.Up({120, 120});
         },
         false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fault);
        s.act();
        EXPECT_EQ(a.IsPressed(), s.pressed);
        EXPECT_EQ(ui.PressedButton() == &a, s.held);
    }
    EXPECT_EQ(clicks, std::vector<std::string>{"a"});
    // Hiding a held button drops its look at once.
    st.Down({150, 150});
    // The canvas is hidden, not the button, so the look has to drop when an ancestor goes
    // inactive. There is no Tick before the check: the change must not wait for the next frame.
    canvas.SetActive(false);
    EXPECT_FALSE(a.IsPressed());
}

// Handlers run in the UI stage: before any per-frame callback of the same frame.
class ClickWatcher final : public Component {
    FC_COMPONENT(ClickWatcher)
public:
    // OnFrame reads through this without a check, so it has to be set before the first Tick.
    std::vector<std::string>* clicks = nullptr;
    size_t seenAtFrame = 0;
    void OnFrame() override { seenAtFrame = clicks->size(); }
};

TEST(Routing, HandlersRunBeforeTheFramesCallbacks) {
    Stage st;
    World& world = st.world;
    std::vector<std::string>& clicks = st.clicks;
    SceneObject& canvas = MakeCanvas(world);
    st.Button(canvas, "a", {100, 100}, {100, 100});
    auto& watcher = world.Create("watcher").Add<ClickWatcher>();
    watcher.clicks = &clicks;
    world.Tick(kFrame);  // the watcher starts
    st.Tap({150, 150});
    // The tap's single Tick runs both the click handler and OnFrame. A count of 0 would mean that
    // the frame callbacks came first.
    EXPECT_EQ(watcher.seenAtFrame, 1u);
}

TEST(Routing, ListenersAddRemoveAndClear) {
    Stage st;
    World& world = st.world;
    SceneObject& canvas = MakeCanvas(world);
    // Made without Stage's helper, so the only listeners on the button are the ones added here and
    // the final count can be 0.
    UiButton& b = MakeButton(world, canvas, "b", {100, 100}, {100, 100});
    std::vector<std::string> calls;
    // Declared before the first listener so that the lambda can capture it by reference; the real
    // id is filled in below, before any tap.
    UiButton::ListenerId second = 0;
    const UiButton::ListenerId first = b.AddListener([&] {
        calls.push_back("first");
        b.RemoveListener(second);                         // not run yet: skipped on this click too
        b.AddListener([&] { calls.push_back("late"); });  // runs from the next click
    });
    second = b.AddListener([&] { calls.push_back("second"); });
    UiButton::ListenerId self = 0;
    // Removing itself from inside its own call has to be fine for a listener, and must not disturb
    // the rest of that click.
    self = b.AddListener([&] {
        calls.push_back("once");
        b.RemoveListener(self);
    });
    st.Tap({150, 150});
    // The list changes while it is being run: "second" is removed before its turn, "late" has to
    // wait for the next click, and "once" still runs although an entry before it went away.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once"}));
    EXPECT_FALSE(b.RemoveListener(second));  // already gone
    EXPECT_TRUE(b.RemoveListener(first));
    calls.clear();
    st.Tap({150, 150});
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    b.ClearListeners();
    EXPECT_EQ(b.ListenerCount(), 0);
    calls.clear();
    st.Tap({150, 150});
    EXPECT_TRUE(calls.empty());
    // An empty function is harmless.
    b.AddListener({});
    st.Tap({150, 150});
}

// A handler listed in a component's method table, bound the way the scene binds buttons.
class Handler final : public Component {
    FC_COMPONENT(Handler)
public:
    // One entry per call, in order: -1 for Next, the given number for Star.
    std::vector<int> calls;
    void Next() { calls.push_back(-1); }
    void Star(int n) { calls.push_back(n); }
    // Bind finds methods by the names listed here, which need not match the C++ names: "StarClick"
    // calls Star. The table is static, so it is built once and shared by all Handler objects.
    const MethodTable& Methods() const override {
        static const MethodTable t = MethodTable::For<Handler>()
                                         .Add("call_next", &Handler::Next)
                                         .Add("StarClick", &Handler::Star);
        return t;
    }
};

TEST(Routing, BindingsFollowClonesAndListenersStayBehind) {
    Stage st;
    World& world = st.world;
    SceneObject& canvas = MakeCanvas(world);
    SceneObject& tmpl = world.CreateTemplate("star", &canvas);
    auto& tr = tmpl.Add<UiRect>();
    // With anchors and pivot at the lower left, the anchored position is the box's lower left
    // corner. The clone placed at (100, 100) with the default size of 100 by 100 then lies under
    // the tap.
    tr.anchorMin = tr.anchorMax = tr.pivot = {0, 0};
    auto& handler = tmpl.Add<Handler>();
    auto& button = tmpl.Add<UiButton>();
    button.Bind(handler, "StarClick", 4);
    button.Bind(handler, "call_next");
    int codeCalls = 0;
    button.AddListener([&] { ++codeCalls; });

    SceneObject& copy = world.Clone(tmpl, &canvas);
    copy.Get<UiRect>()->SetAnchoredPosition({100, 100});
    st.Tap({150, 150});
    // The cloned button calls the handler on its own copy, not the one it was bound to on the
    // template. Both bindings run, in the order they were made: 4 from Star, then -1 from Next.
    EXPECT_EQ(copy.Get<Handler>()->calls, (std::vector<int>{4, -1}));
    EXPECT_TRUE(handler.calls.empty());  // the template's own handler is not called
    EXPECT_EQ(codeCalls, 0);
    // Only listeners added by code are counted. The clone has two working bindings and still
    // reports 0.
    EXPECT_EQ(copy.Get<UiButton>()->ListenerCount(), 0);

    // A binding whose target is gone logs and goes on with the rest.
    LogCapture log;
    SceneObject& other = world.Create("other");
    auto& gone = other.Add<Handler>();
    UiButton& b2 = st.Button(canvas, "b2", {400, 400}, {100, 100});
    // The binding that will fail comes first, so the second one shows that the click carries on
    // after the error.
    b2.Bind(gone, "call_next");
    b2.Bind(*copy.Get<Handler>(), "call_next");
    world.Destroy(other);
    world.Tick(kFrame);
    st.Tap({450, 450});
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(copy.Get<Handler>()->calls, (std::vector<int>{4, -1, -1}));
}

TEST(Routing, ScriptedClicksAndFindingButtonsByName) {
    Stage st;
    World& world = st.world;
    std::vector<std::string>& clicks = st.clicks;
    SceneObject& canvas = MakeCanvas(world);
    UiRect& page = MakeBox(world, canvas, "page", {0, 0}, {1080, 1920});
    // Both "retry" buttons are ruled out, one by its hidden page and the other by its lock, so the
    // lookup has to return null rather than settle for either.
    UiButton& hidden = st.Button(page.object(), "retry", {0, 0}, {10, 10});
    page.object().SetActive(false);
    UiButton& locked = st.Button(canvas, "retry", {0, 0}, {10, 10});
    locked.interactable = false;
    UiButton& under = st.Button(canvas, "next", {0, 0}, {10, 10});
    UiButton& over = st.Button(canvas, "next", {0, 0}, {10, 10});
    UiSystem& ui = world.Get<UiSystem>();

    struct Case {
        const char* fault;
        const char* name;
        UiButton* want;
    };
    const Case cases[] = {
        {"a hidden or a locked button is found", "retry", nullptr},
        {"of two shown buttons the one drawn under is found", "next", &over},
        {"a name that no button has finds something", "nope", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(ui.FindShownButtonByName(c.name), c.want);
    }
    // Click runs the handlers without any pointer, but still refuses a hidden or locked button and
    // reports that by returning false.
    EXPECT_FALSE(ui.Click(hidden));
    EXPECT_FALSE(ui.Click(locked));
    // The other "next" covers this button, which does not matter here: a click from code does no
    // hit test.
    EXPECT_TRUE(ui.Click(under));
    EXPECT_EQ(clicks, std::vector<std::string>{"next"});
    page.object().SetActive(true);
    EXPECT_EQ(ui.FindShownButtonByName("retry"), &hidden);

    // A button outside any canvas takes no pointer input but can still be clicked by code.
    World loose;
    UiButton& b = loose.Create("lonely").Add<UiButton>();
    int n = 0;
    b.AddListener([&] { ++n; });
    loose.GetInput().FeedPointerDown({0, 0});
    loose.GetInput().FeedPointerUp({0, 0});
    loose.Tick(kFrame);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(loose.Get<UiSystem>().Click(b));
    EXPECT_EQ(n, 1);
}

// A destroyed button between press and release is simply gone; nothing dangles.
TEST(Routing, ADestroyedPressedButtonIsForgotten) {
    Stage st;
    World& world = st.world;
    std::vector<std::string>& clicks = st.clicks;
    SceneObject& canvas = MakeCanvas(world);
    UiButton& a = st.Button(canvas, "a", {100, 100}, {100, 100});
    st.Down({150, 150});
    // The button goes away while it is held. After the Tick the system has to report no pressed
    // button, and the later release must find nothing to click.
    world.Destroy(a.object());
    world.Tick(kFrame);
    EXPECT_EQ(world.Get<UiSystem>().PressedButton(), nullptr);
    st.Up({150, 150});
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace fc::test

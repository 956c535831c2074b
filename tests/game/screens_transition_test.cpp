/*
 * Tests page transitions and the loading screen on a small world stepped in fixed frames, without
 * the game around them. Each page is built inside a registered scene while inactive, so its
 * element sets are filled before the first show, which works out the settle time, locks the
 * buttons and starts the tweens. The hide runs the movement outward, waits, deactivates the page
 * and puts its elements back. The loading tests feed a stub through a static handle and read the
 * bar and label after a frame. Expected times come from 0.4 s per set, 0.01 s per element and 0.2
 * s at the end of a hide.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/process.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rich_label.h"
#include "platform/ui/ui_text.h"
#include "screens/loading_anim.h"
#include "screens/ui_base.h"

namespace fc::test {
namespace {

// One frame is 0.01 s, the same as the stagger between two elements, so a single frame can tell
// neighbours apart.
constexpr float kStep = 1.0f / 100.0f;

// A page with a transition, built as a scene: `author` fills the sets before creation.
class TransitionPage {
public:
    using Author = std::function<void(TransitionPage&)>;

    explicit TransitionPage(Author author) {
        FreshLaunch();
        world.RegisterScene(0, "Page", [this, author](World& w) {
            page = &w.Create("Page");
            // Inactive before the component is added, so nothing is shown until the author has
            // filled the sets and the test calls Show.
            page->SetActive(false);
            base = &page->Add<UIBase>();
            button = &w.Create("Button", page).Add<UiButton>();
            base->buttons = {button};
            // Runs last, when page, base and button are already set and the author can use them.
            author(*this);
        });
        world.LoadSceneNow(0);
        world.Tick(kStep);
    }
    ~TransitionPage() { FreshLaunch(); }
    // The scene callback holds this object's address, so a copy would share a world whose builder
    // writes into the original.
    TransitionPage(const TransitionPage&) = delete;
    TransitionPage& operator=(const TransitionPage&) = delete;

    // An element with an image and a plain label, placed at `pos`.
    SceneObject& Element(Vec3 pos) {
        SceneObject& e = world.Create("Element", page);
        e.SetLocalPosition(pos);
        e.Add<UiImage>();
        e.Add<UiLabel>();
        return e;
    }
    void Run(float seconds) {
        // Rounded, because the float quotient can land just under a whole number and truncation
        // would lose a frame; 0.43 s must give 43.
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) world.Tick(kStep);
    }
    void Show() { page->SetActive(true); }

    World world;
    SceneObject* page = nullptr;
    UIBase* base = nullptr;
    UiButton* button = nullptr;
};

// Each counted set adds 0.4 s plus 0.01 s per element, so three elements in one set give 0.43 and
// two sets of one give 0.41 + 0.41 = 0.82.
TEST(UiBase, SettleTimeIsTheSumOverTheMovingAndFadingSets) {
    struct Case {
        const char* fault;
        std::function<void(TransitionPage&)> author;
        float settle;
    } cases[] = {
        {.fault = "three top elements: 0.4 plus three staggers",
         .author =
             [](TransitionPage& p) {
                 for (int i = 0; i < 3; ++i) p.base->topElements.elements.push_back(&p.Element({}));
             },
         .settle = 0.43f},
        {.fault = "two sets add up, not the longest of them",
         .author =
             [](TransitionPage& p) {
                 p.base->leftElements.elements = {&p.Element({})};
                 p.base->onlyFadeElements.elements = {&p.Element({})};
             },
         .settle = 0.82f},
        {.fault = "the top set counts even when it does not move",
         .author =
             [](TransitionPage& p) {
                 // This flag is the switch for the top set's movement, whatever its name says; the
                 // set still adds its 0.41 s with it off.
                 p.base->needBtnOpenSound = false;
                 p.base->topElements.elements = {&p.Element({})};
             },
         .settle = 0.41f},
        {.fault = "the scale and pulse sets do not count; the scene's delay stays",
         .author =
             [](TransitionPage& p) {
                 // A delay given by the scene is the starting value of the sum, and with no
                 // counted set it comes out unchanged.
                 p.base->totalDelay = 0.25f;
                 p.base->scaleElements.elements = {&p.Element({})};
                 p.base->AnimElements.elements = {&p.Element({})};
             },
         .settle = 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TransitionPage p(c.author);
        p.Show();
        EXPECT_NEAR(p.base->totalDelay, c.settle, 1e-5f);
        // The second show must find the sum already made: three elements stay at 0.43 instead of
        // reaching 0.86.
        p.page->SetActive(false);
        p.Show();
        EXPECT_NEAR(p.base->totalDelay, c.settle, 1e-5f) << "a later show grew it again";
    }
}

TEST(UiBase, ButtonsStayLockedUntilThePageHasSettled) {
    TransitionPage p([](TransitionPage& t) {
        for (int i = 0; i < 3; ++i) t.base->topElements.elements.push_back(&t.Element({}));
    });
    p.Show();
    EXPECT_FALSE(p.button->interactable);
    p.Run(0.40f);
    EXPECT_FALSE(p.button->interactable) << "unlocked before 0.43 s";
    p.Run(0.05f);
    EXPECT_TRUE(p.button->interactable);

    // Shown again just before the first show settles: the wait starts over.
    p.page->SetActive(false);
    p.Show();
    // The abandoned show began 0.5 s before the check below, past its 0.43 s, while the last show
    // is only 0.3 s old. An unlock left over from the abandoned one would therefore be caught.
    p.Run(0.2f);
    p.page->SetActive(false);
    p.Show();
    p.Run(0.3f);
    EXPECT_FALSE(p.button->interactable) << "the earlier show's unlock came through";
    p.Run(0.15f);
    EXPECT_TRUE(p.button->interactable);
}

TEST(UiBase, AnEmptyPageUnlocksAtOnce) {
    TransitionPage p([](TransitionPage&) {});
    p.Show();
    // The settle time is zero here, and the unlock is looked for after one frame.
    p.Run(kStep);
    EXPECT_TRUE(p.button->interactable);
}

TEST(UiBase, EachSetArrivesFromItsSideWithTheStagger) {
    struct Case {
        const char* fault;
        // A pointer to member lets the same body fill and check any of the four sets.
        UiElementSet UIBase::*set;
        Vec3 offset;
    } cases[] = {
        {.fault = "the top set comes from above",
         .set = &UIBase::topElements,
         .offset = {0, 500, 0}},
        {.fault = "the bottom set comes from below",
         .set = &UIBase::bottomElements,
         .offset = {0, -500, 0}},
        {.fault = "the left set comes from the left",
         .set = &UIBase::leftElements,
         .offset = {-500, 0, 0}},
        {.fault = "the right set comes from the right",
         .set = &UIBase::rightElements,
         .offset = {500, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::vector<SceneObject*> els;
        // The builder runs inside the constructor and writes to els by reference, so els is
        // declared before the page and outlives it.
        TransitionPage p([&](TransitionPage& t) {
            for (int i = 0; i < 3; ++i) {
                els.push_back(&t.Element({10, 20, 0}));
                (t.base->*c.set).elements.push_back(els.back());
            }
        });
        p.Show();
        for (SceneObject* e : els) {
            EXPECT_FLOAT_EQ(e->localPosition().x, 10 + c.offset.x);
            EXPECT_FLOAT_EQ(e->localPosition().y, 20 + c.offset.y);
            EXPECT_FLOAT_EQ(e->Get<UiImage>()->Alpha(), 0.0f) << "fades in from clear";
        }
        // One frame moves the first element, but the third starts two staggers later, at 0.02 s.
        p.Run(0.01f);
        // Only one axis has an offset, so the sum x + y serves every side: from the top it starts
        // at 30 + 500 = 530, from the left at 30 - 500 = -470.
        EXPECT_NE(els[0]->localPosition().y + els[0]->localPosition().x,
                  30 + c.offset.x + c.offset.y)
            << "the first element moves at once";
        EXPECT_FLOAT_EQ(els[2]->localPosition().x + els[2]->localPosition().y,
                        30 + c.offset.x + c.offset.y)
            << "the third waits 0.02 s";
        // The third element arrives at 0.02 + 0.4 = 0.42 s, and by now 0.51 s have passed.
        p.Run(0.5f);
        for (SceneObject* e : els) {
            EXPECT_FLOAT_EQ(e->localPosition().x, 10);
            EXPECT_FLOAT_EQ(e->localPosition().y, 20);
            EXPECT_FLOAT_EQ(e->Get<UiImage>()->Alpha(), 1.0f);
            EXPECT_FLOAT_EQ(e->Get<UiLabel>()->Alpha(), 1.0f);
        }
    }
}

TEST(UiBase, FadeSwitchesAndTheTopSetSwitch) {
    SceneObject* top = nullptr;
    SceneObject* fade = nullptr;
    UiRichLabel* rich = nullptr;
    TransitionPage p([&](TransitionPage& t) {
        top = &t.Element({0, 0, 0});
        fade = &t.Element({0, 0, 0});
        rich = &fade->Add<UiRichLabel>();
        // A value between clear and opaque, so a fade in either direction would change it.
        rich->SetAlpha(0.5f);
        t.base->needBtnOpenSound = false;
        t.base->needFade = false;
        t.base->topElements.elements = {top};
        t.base->onlyFadeElements.elements = {fade};
    });
    p.Show();
    EXPECT_FLOAT_EQ(top->localPosition().y, 0) << "the top set moved without its switch";
    EXPECT_FLOAT_EQ(fade->Get<UiImage>()->Alpha(), 1) << "faded with the page-wide fade off";
    p.Run(1);
    p.base->TweenOutAllElements();
    // Just past the 0.4 s fade but well before the page hides, so the clear alpha is read while
    // the page is still active.
    p.Run(0.45f);
    EXPECT_FLOAT_EQ(fade->Get<UiImage>()->Alpha(), 0) << "the hide fades whatever the switch";
    EXPECT_FLOAT_EQ(rich->Alpha(), 0.5f) << "rich labels are not faded";
    p.Run(0.6f);  // top and fade sets: 0.4 + 0.4 + 0.2 s
    EXPECT_FALSE(p.page->ActiveSelf());
    p.Show();
    p.Run(1);
    // Hiding restores positions but not alpha, so with the page-wide fade off nothing brings the
    // image back from 0.
    EXPECT_FLOAT_EQ(fade->Get<UiImage>()->Alpha(), 0) << "no fade-in: it stays clear";
}

TEST(UiBase, HideLeavesTheWayItCameThenHidesAndPutsElementsBack) {
    SceneObject* up = nullptr;
    SceneObject* right = nullptr;
    TransitionPage p([&](TransitionPage& t) {
        up = &t.Element({5, 5, 0});
        right = &t.Element({5, 5, 0});
        t.base->topElements.elements = {up};
        t.base->rightElements.elements = {right};
    });
    p.Show();
    p.Run(1);
    p.base->TweenOutAllElements();
    EXPECT_TRUE(p.button->interactable) << "the hide locks nothing";
    // After 0.4 s both elements are a full 500 units out, 5 + 500 = 505, yet the page waits for
    // the summed time of its two sets plus 0.2 s.
    p.Run(0.4f);
    EXPECT_FLOAT_EQ(up->localPosition().y, 505);
    EXPECT_FLOAT_EQ(right->localPosition().x, 505);
    EXPECT_TRUE(p.page->ActiveSelf()) << "hidden before 2 x 0.4 + 0.2 s";
    // Brings the hide to 0.95 s, just under its 1.0 s; the next 0.1 s crosses it.
    p.Run(0.55f);
    EXPECT_TRUE(p.page->ActiveSelf());
    p.Run(0.1f);
    EXPECT_FALSE(p.page->ActiveSelf());
    // The elements return to their scene places as the page hides, so a later show measures its
    // offsets from 5 and not from 505.
    EXPECT_FLOAT_EQ(up->localPosition().y, 5);
    EXPECT_FLOAT_EQ(right->localPosition().x, 5);
}

TEST(UiBase, HideEndsAtOnceWithoutTweenOutAndAfterAFifthWithEmptySets) {
    struct Case {
        const char* fault;
        bool needTweenOut;
        float hiddenAfter;
    } cases[] = {
        {.fault = "no tween out hides at once", .needTweenOut = false, .hiddenAfter = 0},
        {.fault = "empty sets hide after 0.2 s", .needTweenOut = true, .hiddenAfter = 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TransitionPage p([&](TransitionPage& t) { t.base->needTweenOut = c.needTweenOut; });
        p.Show();
        p.base->TweenOutAllElements();
        if (c.hiddenAfter > 0) {
            // Checks both sides of the limit: still active at 0.18 s, hidden by 0.21 s.
            p.Run(c.hiddenAfter - 0.02f);
            EXPECT_TRUE(p.page->ActiveSelf());
            p.Run(0.03f);
        }
        EXPECT_FALSE(p.page->ActiveSelf());
    }
}

TEST(UiBase, ScaleSetGrowsToOneWhateverTheSceneScaleAndThePulseStops) {
    SceneObject* grow = nullptr;
    SceneObject* pulse = nullptr;
    TransitionPage p([&](TransitionPage& t) {
        grow = &t.Element({});
        // A scene scale other than 1 shows that the growth ends at a fixed 1 and does not return
        // to what the scene set.
        grow->SetLocalScale({2, 2, 2});
        pulse = &t.Element({});
        t.base->scaleElements.elements = {grow};
        t.base->AnimElements.elements = {pulse};
    });
    p.Show();
    EXPECT_FLOAT_EQ(grow->localScale().x, 0);
    p.Run(0.5f);
    EXPECT_FLOAT_EQ(grow->localScale().x, 1);

    // The first call comes with IsScaleAnim still off and must leave the pulse element at 1.
    p.base->ScaleLoopObjects();
    p.Run(0.3f);
    EXPECT_FLOAT_EQ(pulse->localScale().x, 1) << "pulsed with the pulse switched off";
    p.base->IsScaleAnim = true;
    p.base->ScaleLoopObjects();
    p.Run(0.3f);
    EXPECT_NE(pulse->localScale().x, 1.0f);
    p.Run(5);
    // Exactly one tween after more than 5 s: the pulse neither ran out nor piled up.
    EXPECT_EQ(p.world.Get<Tweens>().ActiveCount(*pulse), 1) << "the pulse is endless";
    p.base->StopScaleLoopObjects();
    // Stopping freezes the element at its current scale, with no return to 1, so the value is
    // taken right after the stop and compared later.
    const float held = pulse->localScale().x;
    p.Run(0.5f);
    EXPECT_FLOAT_EQ(pulse->localScale().x, held);
}

// A background load whose progress a test sets.
struct StubLoad final : BackgroundSceneLoad {
    float p = 0;
    float progress() const override { return p; }
};

class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        FreshLaunch();
        world.RegisterScene(0, "Loading", [this](World& w) {
            screen = &w.Create("Loading");
            // The screen object's own label carries the dots, while the percentage goes to a
            // separate child label.
            own = &screen->Add<UiLabel>();
            anim = &screen->Add<LoadingAnim>();
            bar = &w.Create("Bar", screen).Add<UiImage>();
            percent = &w.Create("Percent", screen).Add<UiLabel>();
            anim->_progressBar = bar;
            anim->_LoadingText = percent;
        });
        world.LoadSceneNow(0);
    }
    void TearDown() override { FreshLaunch(); }
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) world.Tick(kStep);
    }

    World world;
    SceneObject* screen = nullptr;
    UiLabel* own = nullptr;
    LoadingAnim* anim = nullptr;
    UiImage* bar = nullptr;
    UiLabel* percent = nullptr;
};

// The shown share is progress divided by 0.9, so 0.45 reads as 50% and 0.9 as 100%.
TEST_F(LoadingScreen, FollowsTheRegisteredLoadAsAShareOfNinetyPercent) {
    struct Case {
        const char* fault;
        float progress;
        bool withBar;
        float fill;
        const char* text;
    } cases[] = {
        {.fault = "half of 0.9 reads as 50",
         .progress = 0.45f,
         .withBar = true,
         .fill = 0.5f,
         .text = "Loading.. 50%"},
        {.fault = "0.9 reads as done",
         .progress = 0.9f,
         .withBar = true,
         .fill = 1.0f,
         .text = "Loading.. 100%"},
        {.fault = "without a bar the label still follows",
         .progress = 0.45f,
         .withBar = false,
         .fill = 0.3f,
         .text = "Loading.. 50%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto load = std::make_shared<StubLoad>();
        load->p = c.progress;
        LoadingAnim::_AsyncProcess = load;
        // A value that no load in the table produces, so the case without a bar can prove the
        // image was left alone.
        bar->SetFillAmount(0.3f);
        anim->_progressBar = c.withBar ? bar : nullptr;
        Run(kStep);
        EXPECT_NEAR(bar->FillAmount(), c.fill, 1e-5f);
        EXPECT_EQ(percent->text, c.text);
    }
    // The handle is static and would keep feeding the label, so it is dropped before checking that
    // an idle screen changes nothing.
    LoadingAnim::_AsyncProcess.reset();
    bar->SetFillAmount(0.7f);
    percent->text = "scene";
    anim->_progressBar = bar;
    Run(0.1f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.7f) << "with no load the scene's values stay";
    EXPECT_EQ(percent->text, "scene");
}

TEST_F(LoadingScreen, DotsCycleAndShowingEmptiesTheLabel) {
    own->text = "scene";
    // Hiding and showing again runs the show handling on a label that now has text to clear.
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(own->text, "");
    EXPECT_EQ(SceneLoadedNotice::Count(), 1) << "listens while shown";
    anim->StartDots();
    // The first sample is taken at once, at 0 s, and the others at 0.3, 0.5, 0.7 and 0.9 s. With
    // 0.2 s per step the fourth, at 0.7 s, is back to one dot.
    std::vector<std::string> seen{own->text};
    Run(0.1f);  // samples in the middle of each 0.2-second step
    for (int i = 0; i < 4; ++i) {
        Run(0.2f);
        seen.push_back(own->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading.",
                                              "Loading.."}));
    screen->SetActive(false);
    EXPECT_EQ(SceneLoadedNotice::Count(), 0) << "still listening while hidden";
    screen->SetActive(true);
    EXPECT_EQ(own->text, "") << "a show while the dots ran kept the label";
    // More than two dot steps, enough for a loop that survived the hide to write into the label.
    Run(0.5f);
    EXPECT_EQ(own->text, "") << "the dots outlived the hide";
}

}  // namespace
}  // namespace fc::test

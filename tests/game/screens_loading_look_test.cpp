// The loading look: the start scene's loading page cycles its dots, and every level opens under
// a short veil that fades on the wall clock and never takes a tap.
#include <gtest/gtest.h>

#include "content/loading_look.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_rect.h"
#include "screens/level_veil.h"
#include "screens_game_fixture.h"

namespace fc::test {
namespace {

class LoadingLook : public ScreensGame {
protected:
    float VeilAlpha() { return Comp<UiGroup>("LevelLoading").alpha; }
    // Frames until the veil is gone; -1 when it stays past two seconds.
    int FramesUntilUnveiled() {
        for (int i = 0; i < 120; ++i) {
            if (!Shown("LevelLoading")) return i;
            Tick();
        }
        return -1;
    }
};

TEST_F(LoadingLook, ALevelOpensUnderAVeilThatFadesAway) {
    Launch();
    ASSERT_TRUE(Shown("LevelLoading")) << "the level cut in without a loading look";
    EXPECT_FLOAT_EQ(VeilAlpha(), 1.0f);
    EXPECT_EQ(Text("LevelLoadingText"), "Loading.");
    Run(LevelVeil::kHoldSeconds + LevelVeil::kFadeSeconds / 2);
    EXPECT_GT(VeilAlpha(), 0.1f);
    EXPECT_LT(VeilAlpha(), 0.9f) << "no fade: the veil cuts away";
    const int frames = FramesUntilUnveiled();
    EXPECT_GE(frames, 0) << "the veil stays over the level";
    EXPECT_LE(frames, 20);

    // The next level (here the same one again, in a new scene) opens the same way.
    Retry();
    EXPECT_TRUE(Shown("LevelLoading"));
    EXPECT_GE(FramesUntilUnveiled(), 0);
}

TEST_F(LoadingLook, TheVeilFadesWithTheGameClockStoppedAndTakesNoTaps) {
    Launch();
    // Taps go through to the HUD while it covers the screen.
    SceneObject& pause = Obj("SettingsButton");
    const Vec2 at = UiCanvas::Of(pause)->CanvasToScreen(pause.Get<UiRect>()->CanvasRect().Center());
    EXPECT_EQ(w().Get<UiSystem>().HitTest(at).button, pause.Get<UiButton>());
    // The first-play help stops the game's clock; the level must still come into view.
    w().Time().timeScale = 0;
    EXPECT_GE(FramesUntilUnveiled(), 0);
}

TEST(LoadingPage, TheStartScenesLoadingPageCyclesItsDots) {
    World world;
    SceneObject* page = nullptr;
    world.RegisterScene(0, "Start", [&](World& w) {
        w.Get<UiSystem>();
        SceneObject& canvas = w.Create("Canvas");
        canvas.Add<UiCanvas>();
        EnsureRect(canvas);
        page = &content::BuildLoadingPage(w, canvas);
    });
    world.LoadSceneNow(0);
    UiText* label = world.FindByName("LoadingText", true)->Get<UiText>();
    ASSERT_NE(label, nullptr);
    std::vector<std::string> seen;
    for (int i = 0; i < 48; ++i) {  // 0.8 s
        world.Tick(1.0f / 60);
        if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading.",
                                              "Loading.."}));
    EXPECT_TRUE(page->ActiveInHierarchy());
}

}  // namespace
}  // namespace fc::test

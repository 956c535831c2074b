// What the player sees on the game's pages: sizes, looks and what stands over what, measured on
// the real game scene's canvas in canvas units.
#include <gtest/gtest.h>

#include <string>

#include "content/page_parts.h"
#include "economy/coin_flight.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "screens_game_fixture.h"

namespace fc::test {
namespace {

class PageLooks : public ScreensGame {
protected:
    // The largest side of any shown copy of `templateName` under `page`; -1 with none shown.
    // Where a player taps to hit the middle of an object, in screen pixels.
    Vec2 ScreenCentre(const char* name) {
        SceneObject& o = Obj(name);
        return UiCanvas::Of(o)->CanvasToScreen(o.Get<UiRect>()->CanvasRect().Center());
    }
    float LargestShownCopy(SceneObject& page, const std::string& templateName) {
        float largest = -1;
        for (SceneObject* child : page.Children()) {
            if (child->name != templateName || !child->ActiveInHierarchy()) continue;
            const UiBox box = child->Get<UiRect>()->CanvasRect();
            largest = std::max({largest, box.Width(), box.Height()});
        }
        return largest;
    }
};

TEST_F(PageLooks, AVideosCoinsFlyAtTheSizeOfACoin) {
    Launch();
    Complete();
    Run(3);
    SceneObject& page = Obj("LevelComplete");
    page.Get<WatchVideoCoins>()->CollectCoinAnimation();
    float largest = -1;
    for (int frame = 0; frame < 120; ++frame) {
        Tick();
        largest = std::max(largest, LargestShownCopy(page, "CompleteCoin"));
    }
    ASSERT_GT(largest, 0) << "no coin flew";
    EXPECT_LE(largest, content::kCoinSize * 1.01f) << "coins grow past a coin's size";
    EXPECT_GE(largest, content::kCoinSize * 0.5f) << "coins too small to see";
}

TEST_F(PageLooks, AShownPageOwnsTheScreenAndTheButtonsUnderItTakeNoTap) {
    struct Case {
        const char* fault;
        const char* page;
        const char* under;  // a button of the HUD or of a page under it
    } cases[] = {
        {"the settings page lets the HUD's restart through", "Settings", "RestartButton"},
        {"the free claim lets the complete page's NEXT through", "UpgradeUnlock", "NextButton"},
        {"the chest page lets the complete page's RETRY through", "Chest", "CompleteRetryButton"},
        {"the shop lets the HUD's skip through", "Upgrade", "SkipButton"},
        {"coming soon lets the complete page's NEXT through", "ComingSoon", "NextButton"},
        {"the skip page lets the HUD's pause through", "LevelSkip", "SettingsButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Launch();
        Complete();
        Run(3);
        const Vec2 tap = ScreenCentre(c.under);
        Obj(c.page).SetActive(true);
        Tick();
        UiSystem::Hit hit = w().Get<UiSystem>().HitTest(tap);
        EXPECT_NE(hit.button, Obj(c.under).Get<UiButton>());
        ASSERT_NE(hit.target, nullptr);
        EXPECT_TRUE(hit.target->IsDescendantOf(&Obj(c.page)))
            << "the tap lands on " << hit.target->name;
        EXPECT_TRUE(Obj(c.page).Get<UiImage>()->coversBelow) << "what is under it shows through";
    }
}

}  // namespace
}  // namespace fc::test

// Each page against its reference picture (tests/app/window/reference/), compared at a quarter
// of the window's size with a tolerance, so a page whose layout, icons or colours break fails
// while a pixel's rounding does not. After a change to a page's look on purpose, write the
// references again with FISHCATCH_WRITE_REFERENCES=1 and look at them before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/desktop/screenshot.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/image_decode.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "run/game_manager.h"
#include "screens/levelcomplete_ui.h"
#include "screens/rate_pop_handler.h"
#include "tests/app/window/window_fixture.h"

// The reference pictures, in the source tree (the build says where).
#ifndef FC_REFERENCE_DIR
#define FC_REFERENCE_DIR "tests/app/window/reference"
#endif

namespace fc::app {
namespace {

constexpr int kShrink = 4;          // compared at 135 x 240
constexpr double kMeanLimit = 6;    // mean difference per channel, of 255
constexpr double kFarShare = 0.01;  // share of pixels allowed to differ by more than kFar
constexpr int kFar = 48;

std::string ReferencePath(const std::string& page) {
    return std::string(FC_REFERENCE_DIR) + "/" + page + ".png";
}

// A box-filtered copy `kShrink` times smaller.
Image Shrink(const std::vector<uint8_t>& px, int w, int h) {
    Image out;
    out.width = w / kShrink;
    out.height = h / kShrink;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx)
                        sum +=
                            px[(static_cast<size_t>(y * kShrink + dy) * w + x * kShrink + dx) * 4 +
                               c];
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>(sum / (kShrink * kShrink));
            }
    return out;
}

class PageReferences : public OpenWindow {
protected:
    PageReferences() : OpenWindow("reference", 7) {}
    void Press(const char* name) { ASSERT_TRUE(Tap(name)) << name; }
    // The window's picture now against the page's reference.
    void Compare(const std::string& page) {
        const Image shot = Shrink(app.Picture(), app.PictureWidth(), app.PictureHeight());
        const std::string path = ReferencePath(page);
        if (std::getenv("FISHCATCH_WRITE_REFERENCES")) {
            std::string why;
            ASSERT_TRUE(WritePng(path, shot.width, shot.height, shot.rgba, &why)) << why;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << "no reference picture " << path;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        Image want;
        std::string why;
        ASSERT_TRUE(DecodeImage(bytes, {.maxSide = 4096, .maxPixels = 4096 * 4096}, &want, &why))
            << why;
        ASSERT_EQ(want.width, shot.width);
        ASSERT_EQ(want.height, shot.height);
        double sum = 0;
        long far = 0;
        for (size_t i = 0; i < shot.rgba.size(); i += 4) {
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(shot.rgba[i + c] - want.rgba[i + c]);
                sum += d;
                most = std::max(most, d);
            }
            far += most > kFar;
        }
        const double pixels = static_cast<double>(shot.rgba.size() / 4);
        RecordProperty("mean_difference", std::to_string(sum / (pixels * 3)));
        RecordProperty("far_share", std::to_string(far / pixels));
        EXPECT_LT(sum / (pixels * 3), kMeanLimit) << page << " looks unlike its reference";
        EXPECT_LT(far / pixels, kFarShare) << page << ": a part of the page changed";
    }
};

TEST_F(PageReferences, TheLevelCompletePage) {
    Frames(60);
    PressCompleteKey();
    Frames(300);  // the page, its stars and the progress bar settled
    Compare("complete");
}

TEST_F(PageReferences, TheFishShop) {
    Frames(60);
    Press("UpgradeButton");
    Frames(90);
    Compare("shop");
}

TEST_F(PageReferences, TheSettings) {
    Frames(60);
    Press("SettingsButton");
    Frames(120);
    Compare("settings");
}

TEST_F(PageReferences, TheLevelFailPage) {
    Frames(60);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    gm->EndPanelActivation();  // as a fish in the wrong box ends the level
    Frames(120);
    Compare("fail");
}

TEST_F(PageReferences, TheChestPage) {
    Frames(60);
    PressCompleteKey();
    Frames(300);
    levelcompleteui* complete = app.world().FindFirst<levelcompleteui>(true);
    ASSERT_NE(complete, nullptr);
    complete->call_chestpage();
    Frames(120);
    Compare("chest");
}

TEST_F(PageReferences, TheHudInPlay) {
    for (int i = 0; i < 600 && !GameManager::gamePaused; ++i) Frames(1);
    ASSERT_TRUE(GameManager::gamePaused) << "the first play's help never came";
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    gm->HelpSlider();  // the help's two pages, as a player's first drag goes through them
    gm->FinishHelp();
    Frames(150);  // the run under way: fish on the road, the counters, the carrier
    ASSERT_TRUE(Shown("InGameUI"));
    Compare("hud");
}

TEST_F(PageReferences, TheRatePopupOverTheCompletePage) {
    Frames(60);
    PressCompleteKey();
    Frames(300);
    ASSERT_TRUE(OpenRatePopup());
    Frames(120);
    ASSERT_TRUE(Shown("RatePopup"));
    Compare("rate");
}

TEST_F(PageReferences, TheFreeClaimPage) {
    Frames(60);
    PressCompleteKey();
    Frames(300);
    levelcompleteui* complete = app.world().FindFirst<levelcompleteui>(true);
    ASSERT_NE(complete, nullptr);
    complete->call_upgradeunlockpage();
    Frames(120);  // the page's delay and its fade; the new fish sways side-on
    ASSERT_TRUE(Shown("UpgradeUnlock"));
    Compare("claim");
}

}  // namespace
}  // namespace fc::app

// The pages as the player sees them: the window's picture of a page, read back and measured.
// Each check is one a broken page failed: no stars on the complete page, a video's coins
// covering the window, a settings switch with no look of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "economy/coin_flight.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "tests/app/window/window_fixture.h"

namespace fc::app {
namespace {

class PagePictures : public OpenWindow {
protected:
    PagePictures() : OpenWindow("pages", 5) {}
    // The level is complete at once; steps until its page has been up for `seconds`.
    void CompletePage(float seconds) {
        Frames(30);
        PressCompleteKey();
        for (int i = 0; i < 600 && !Shown("LevelComplete"); ++i) Frames(1);
        ASSERT_TRUE(Shown("LevelComplete"));
        Frames(static_cast<int>(seconds * 60));
    }
    // The share of the picture's pixels in the rows from `top` to `bottom` (shares of the
    // height, from the top) that pass `test`.
    double Share(double top, double bottom, const std::function<bool(const uint8_t*)>& test) {
        const std::vector<uint8_t> px = app.Picture();
        const int w = app.PictureWidth(), h = app.PictureHeight();
        long hits = 0, all = 0;
        for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y)
            for (int x = 0; x < w; ++x, ++all)
                hits += test(&px[(static_cast<size_t>(y) * w + x) * 4]);
        return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
    }
    // The share of the pixels inside the named object's rect that pass `test`.
    double ShareIn(const char* name, const std::function<bool(const uint8_t*)>& test) {
        SceneObject* o = app.world().FindByName(name, true);
        if (!o || !o->Get<UiRect>()) return -1;
        const UiBox box = o->Get<UiRect>()->ScreenRect();
        const std::vector<uint8_t> px = app.Picture();
        const int w = app.PictureWidth(), h = app.PictureHeight();
        long hits = 0, all = 0;
        for (int y = std::max(0, static_cast<int>(box.min.y));
             y < std::min(h, static_cast<int>(box.max.y)); ++y)
            for (int x = std::max(0, static_cast<int>(box.min.x));
                 x < std::min(w, static_cast<int>(box.max.x)); ++x, ++all)
                hits += test(&px[(static_cast<size_t>(y) * w + x) * 4]);
        return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
    }
    static bool Gold(const uint8_t* p) {
        return p[0] > 200 && p[1] > 150 && p[1] < 235 && p[2] < 110;
    }
};

TEST_F(PagePictures, TheCompletePageShowsItsStarsAndAVideosCoinsFlyAsCoins) {
    CompletePage(0.2f);
    const double before = Share(0.17, 0.36, Gold);
    Frames(150);  // the stars land at one, one and a half and two seconds
    const double stars = Share(0.17, 0.36, Gold);
    EXPECT_LT(before, 0.01) << "gold in the stars' band before any star";
    EXPECT_GT(stars, 0.06) << "the stars are not seen";

    auto* coins = app.world().FindByName("LevelComplete", true)->Get<WatchVideoCoins>();
    ASSERT_NE(coins, nullptr);
    const double page = Share(0.37, 1.0, Gold);  // the orange NEXT passes for gold too
    coins->CollectCoinAnimation();
    double most = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        if (i % 10 == 0) most = std::max(most, Share(0.37, 1.0, Gold) - page);
    }
    EXPECT_GT(most, 0.002) << "no coin seen flying";
    EXPECT_LT(most, 0.08) << "the coins cover the page";
}

TEST_F(PagePictures, ASettingsSwitchLooksDifferentOnAndOff) {
    Frames(30);
    ASSERT_TRUE(Tap("SettingsButton"));
    Frames(120);  // past the page's arrival, the switches take taps
    auto green = [](const uint8_t* p) { return p[1] > 150 && p[0] < 120 && p[2] < 140; };
    const double on = Share(0.3, 0.4, green);
    ASSERT_TRUE(Tap("SoundToggle"));
    Frames(2);
    const double off = Share(0.3, 0.4, green);
    EXPECT_GT(std::abs(on - off), 0.005) << "no pixel changes when the switch is toggled";
}

TEST_F(PagePictures, TheShopShowsItsFishModelsLitAndTheLockedOnesAsSilhouettes) {
    Frames(30);
    ASSERT_TRUE(Tap("UpgradeButton"));
    Frames(90);
    // The first fish is orange: lit, its shades stay orange (the gold prices are yellower).
    auto orange = [](const uint8_t* p) {
        return p[0] > 150 && p[1] > 40 && p[1] < 160 && p[2] < 70 && p[0] > p[1] * 1.4;
    };
    // A silhouette is far darker than the tile it stands on.
    auto dark = [](const uint8_t* p) { return p[0] < 30 && p[1] < 35 && p[2] < 55; };
    EXPECT_GT(ShareIn("UpgradePreview", orange), 0.01) << "the preview shows no fish";
    EXPECT_GT(ShareIn("Tile0", orange), 0.05) << "the owned fish's tile shows no fish";
    // The tiles' rounded corners show the dark page in both.
    EXPECT_GT(ShareIn("Tile1", dark), ShareIn("Tile0", dark) + 0.05)
        << "a locked fish shows no silhouette";
    EXPECT_LT(ShareIn("Tile1", orange), 0.01) << "a locked fish is drawn in its colours";
}

}  // namespace
}  // namespace fc::app

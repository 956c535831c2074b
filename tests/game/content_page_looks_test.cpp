// What the player sees on the game's pages: sizes, looks and what stands over what, measured on
// the real game scene's canvas in canvas units.
#include <gtest/gtest.h>

#include <string>

#include "content/page_parts.h"
#include "economy/coin_flight.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens_game_fixture.h"

namespace fc::test {
namespace {

class PageLooks : public ScreensGame {
protected:
    // The largest side of any shown copy of `templateName` under `page`; -1 with none shown.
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

}  // namespace
}  // namespace fc::test

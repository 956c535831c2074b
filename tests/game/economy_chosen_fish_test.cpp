// SELECT in the shop chooses the fish that rides on the carrier: stored, and shown from the
// next level on; a stored choice that is not an owned fish falls back to fish 0.
#include <gtest/gtest.h>

#include "content/fish_look.h"
#include "economy/upgrade_handler.h"
#include "platform/render/renderers.h"
#include "screens_game_fixture.h"

namespace fc::test {
namespace {

class ChosenFish : public ScreensGame {
protected:
    content::FishRider& Rider() { return Comp<content::FishRider>("RiderFish"); }
    UpgradeHandler& Shop() { return Comp<UpgradeHandler>("Upgrade"); }
    void OpenShopAt(int fish) {
        ASSERT_TRUE(Tap("UpgradeButton"));
        Run(2);
        SceneObject* tile = Shop().upgrades[static_cast<size_t>(fish)].get();
        ASSERT_NE(tile, nullptr);
        Shop().Selectupgrade(*tile);
        Tick();
    }
};

TEST_F(ChosenFish, SelectStoresTheFishAndItRidesFromTheNextLevel) {
    Launch();
    EXPECT_EQ(Rider().Riding(), 0) << "a new player's carrier carries fish 0";
    EXPECT_FALSE(Store().HasKey(kChosenFishKey));

    OpenShopAt(4);
    Shop().WatchToUnlock(4);
    Tick();
    Tick();
    ASSERT_TRUE(Tap("SelectButton"));
    EXPECT_EQ(Store().GetInt(kChosenFishKey, -1), 4);

    Retry();
    EXPECT_EQ(Rider().Riding(), 4);
    const content::FishLook& look = content::Fish();
    EXPECT_EQ(Obj("RiderFish").Get<MeshFilter>()->SharedMesh(), look.shapes[1]);
    EXPECT_EQ(Obj("RiderFish").Get<MeshRenderer>()->material(), look.skins[1]);
}

TEST_F(ChosenFish, AChoiceThatIsNotAnOwnedFishFallsBackToFishZero) {
    struct Row {
        const char* fault;  // what a broken check would let through
        int stored;
    };
    const Row rows[] = {
        {.fault = "a negative number indexes before the fish", .stored = -1},
        {.fault = "a number past the last fish indexes past the list", .stored = 9},
        {.fault = "a fish not bought rides for free", .stored = 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        Store().SetInt(kChosenFishKey, r.stored);
        log.Clear();
        Launch();
        EXPECT_EQ(Rider().Riding(), 0);
        EXPECT_GT(log.ErrorCount(), 0) << "no log line for the bad choice";
    }
}

TEST_F(ChosenFish, SelectOnAFishNotOwnedStoresNothing) {
    Launch();
    OpenShopAt(5);
    // The button is hidden for a fish not owned; a call that gets through anyway changes nothing.
    EXPECT_FALSE(Shown("SelectButton"));
    EXPECT_FALSE(content::StoreChosenFish(5));
    EXPECT_FALSE(Store().HasKey(kChosenFishKey));
}

}  // namespace
}  // namespace fc::test

// The economy pages of the real game scene: what the shop, the chest page and the free claim
// are built from, and that their controls reach the components.
#include <gtest/gtest.h>

#include "content/launcher.h"
#include "economy/chest_handler.h"
#include "economy/flag_list.h"
#include "economy/store_manager.h"
#include "economy/upgrade_handler.h"
#include "economy/upgrade_unlock_ui.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "screens/ui_handler.h"
#include "tests/game/test_services.h"

namespace fc::test {
namespace {

// Launches the game's first scene for each test and drives it by object name and simulated tap, so
// a broken binding in the scene fails here even when the component alone works. Pages are reached
// either through a HUD button or by activating their object directly.
class EconomyPages : public ::testing::Test {
protected:
    // Content has to be prepared before the launch, and the services handed over before it too.
    // The short run at the end gives the scene 6 frames to start up before a test looks at it.
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(content::Game::Prepare(errors)) << (errors.empty() ? "" : errors[0]);
        game.UseServices(services);
        game.Launch(content::kFirstScene, 3);
        Run(0.1f);
    }
    void TearDown() override { FreshLaunch(); }
    World& world() { return game.world(); }
    // Turns seconds into whole 60 Hz frames. The added half rounds to the nearest count instead of
    // cutting off: 0.1 s gives 6.5, so 6 ticks, and 2.1 s gives 126.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world().Tick(1.0f / 60);
    }
    // The search also has to return hidden objects, since tests ask for pages and back buttons
    // while they are switched off. The check is an EXPECT because a fatal gtest assertion cannot
    // be used in a function that returns a value.
    SceneObject& Named(const char* name) {
        SceneObject* o = world().FindByName(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Taps through the UiSystem rather than invoking the button, so a control that refuses the tap
    // is a failure. The ASSERT leaves this helper, not the test that called it.
    void Press(const char* name) {
        UiButton* b = Named(name).Get<UiButton>();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(world().Get<UiSystem>().Click(*b)) << name << " does not take a tap";
    }
    static std::string BalanceOn(SceneObject& page) {
        CoinsStatus* status = page.GetInChildren<CoinsStatus>(true);
        return status && status->txt ? status->txt->text : "<none>";
    }

    // Declared before the game so that it is destroyed after it: the game is handed a reference to
    // these services.
    TestServices services;
    content::Game game;
};

TEST_F(EconomyPages, TheShopHasNineTilesInFishOrderWithPrices) {
    UpgradeHandler* shop = world().FindFirst<UpgradeHandler>(true);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->upgrades.size(), 9u);
    // Pins the exact stored text of a fresh list; a change of the storage format shows up here.
    EXPECT_EQ(Store().GetString(GameEnums::charactersBought), "AgkAAAABAA==");
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        SceneObject* tile = shop->upgrades[static_cast<size_t>(i)].get();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->SiblingIndex(), i) << "the tapped fish is the tile's position";
        ASSERT_NE(tile->FindChild("UpgradePrice"), nullptr);
        const std::string price =
            tile->FindChild("UpgradePrice")->GetInChildren<UiText>(true)->text;
        // Fish 0 is owned from the start, so its label reads "Select"; the other labels must agree
        // with the price the handler would charge.
        EXPECT_EQ(price, i == 0 ? "Select" : std::to_string(shop->Price(i)));
        EXPECT_EQ(tile->FindChild("VideoBtn"), nullptr) << "a tile offers no video of its own";
    }
    EXPECT_EQ(shop->UpgradePreview->ChildCount(), 9);
    UiText* reward = Named("VideoRewardCoins").Get<UiText>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->text, "1000");
}

TEST_F(EconomyPages, TheHudOpensTheShopWhereAFishIsBoughtAndBackLeaves) {
    // Set before the page opens, because the label takes its first text from the store when it is
    // shown.
    Store().SetInt(GameEnums::totalCoins, 2500);
    Press("UpgradeButton");
    SceneObject& shopPage = Named("Upgrade");
    ASSERT_TRUE(shopPage.ActiveInHierarchy());
    EXPECT_EQ(BalanceOn(shopPage), "+2500");
    Press("Tile1");
    Press("BuyButton");
    // The extra 0.1 s leaves frames for the unlock, which runs after the press. Fish 1 costs 2000,
    // so 2500 ends at 500.
    Run(0.1f + CoinsStatus::kCountSeconds);  // the balance counts down to the price paid
    EXPECT_EQ(BalanceOn(shopPage), "+500");
    EXPECT_TRUE(ReadFlagList(GameEnums::charactersBought, false, 9)[1]);
    EXPECT_TRUE(Named("SelectButton").ActiveSelf());
    Press("ShopBackButton");
    EXPECT_FALSE(shopPage.ActiveSelf());
    EXPECT_TRUE(UiHandler::_instance->InagmeUI_Page->ActiveSelf());
}

TEST_F(EconomyPages, NoShopButtonGivesAFishWithoutItsPrice) {
    // Every control of the shop, pressed with each fish previewed and no coins to pay with:
    // a tile's "AD" button gave its fish at once, with no video and no coins.
    Press("UpgradeButton");
    SceneObject& shopPage = Named("Upgrade");
    ASSERT_TRUE(shopPage.ActiveInHierarchy());
    UpgradeHandler* shop = shopPage.Get<UpgradeHandler>();
    ASSERT_NE(shop, nullptr);
    UiSystem& ui = world().Get<UiSystem>();
    // Counts accepted taps, so that the test cannot pass merely because nothing could be pressed.
    int pressed = 0;
    // Starts at 1 because fish 0 is owned without a purchase.
    for (int fish = 1; fish < 9; ++fish) {
        Press(("Tile" + std::to_string(fish)).c_str());
        for (UiButton* b : shopPage.GetAllInChildren<UiButton>()) {
            // Back would close the page and leave the remaining buttons out of reach.
            if (b->object().name == "ShopBackButton") continue;
            // State is checked just before the tap, as an earlier press in the same round may have
            // hidden or disabled this button.
            if (b->object().ActiveInHierarchy() && b->IsInteractable() && ui.Click(*b)) ++pressed;
        }
        // Lets an unlock started by a press reach the store before the next fish is tried.
        Run(0.1f);
    }
    // Eight rounds of nine tiles make 72 taps, so passing needs at least one accepted tap on
    // something other than a tile.
    EXPECT_GT(pressed, 8 * 9) << "the tiles, buy and the page's video at least";
    const std::vector<bool> owned = ReadFlagList(GameEnums::charactersBought, false, 9);
    ASSERT_EQ(owned.size(), 9u);
    for (int fish = 1; fish < 9; ++fish) EXPECT_FALSE(owned[fish]) << "fish " << fish << " free";
    EXPECT_EQ(StoreManager::GetCoins(), 0);
    EXPECT_NE(shop->Methods().Find("WatchToUnlock"), nullptr) << "kept for scene data";
}

TEST_F(EconomyPages, AChestPickPaysAndShowsTheBackControl) {
    SceneObject& chestPage = Named("Chest");
    // Opens the page directly instead of going through the HUD.
    chestPage.SetActive(true);
    ChestHandler* chests = chestPage.Get<ChestHandler>();
    ASSERT_NE(chests, nullptr);
    EXPECT_EQ(chests->keys.size(), 3u);
    EXPECT_FALSE(Named("ChestBackButton").ActiveSelf());
    Press("Chest4");
    // The prize is already fixed when the tap returns; it is read now and compared with the wallet
    // once the payment has gone through.
    const int prize = chests->LastPrize();
    EXPECT_EQ(chests->RandChest(), 4);
    Run(2.1f);
    EXPECT_EQ(StoreManager::GetCoins(), prize);
    Run(CoinsStatus::kCountSeconds);  // the balance counts up to the prize
    EXPECT_EQ(BalanceOn(chestPage), Cat("+", prize));
    EXPECT_TRUE(Named("ChestBackButton").ActiveSelf());
    Press("ChestBackButton");
    EXPECT_FALSE(chestPage.ActiveSelf());
}

TEST_F(EconomyPages, TheFreeClaimShowsTheOfferAndClaimOpensTheShop) {
    // The offer must be stored before the page is activated, since the page picks its model on
    // being shown.
    Store().SetInt(GameEnums::upgradesAvailable, 2);
    SceneObject& unlockPage = Named("UpgradeUnlock");
    unlockPage.SetActive(true);
    upgradeunlockui* claim = unlockPage.Get<upgradeunlockui>();
    ASSERT_NE(claim, nullptr);
    ASSERT_EQ(claim->fishes.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(claim->fishes[static_cast<size_t>(i)]->ActiveSelf(), i == 2);
    // One tap has three effects to check: the flag of fish 2 is stored, the claim page closes and
    // the shop opens.
    Press("ClaimButton");
    EXPECT_TRUE(ReadFlagList(GameEnums::charactersBought, false, 9)[2]);
    EXPECT_FALSE(unlockPage.ActiveSelf());
    EXPECT_TRUE(Named("Upgrade").ActiveSelf());
}

}  // namespace
}  // namespace fc::test

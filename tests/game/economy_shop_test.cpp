/*
 * Checks the shop and the free claim by calling their handlers on an EconomyScene and comparing
 * the stored coins and ownership flags with what the page displays. A purchase has two steps: the
 * coins go at once, while the flag, the effect and the new labels follow on a later frame. That is
 * why the tests tick between a press and its checks, or deliberately leave the tick out. Rows of a
 * table build their own scene and rely on it starting with the fish unowned.
 */
#include <gtest/gtest.h>

#include "tests/game/economy_fixture.h"

namespace fc::test {
namespace {

constexpr TextKey kKey = GameEnums::charactersBought;

// Reads the saved list rather than the shop's own state, so it proves that an unlock was written.
// A fish beyond the end of the list counts as not owned.
bool OwnedInStore(int fish) {
    std::vector<bool> f = ReadFlagList(kKey, false, 9);
    return fish < static_cast<int>(f.size()) && f[static_cast<size_t>(fish)];
}

// Writes the balance straight to the store, without going through StoreManager, so no wallet call
// has to succeed first.
void SetCoins(int coins) {
    Store().SetInt(GameEnums::totalCoins, coins);
}

TEST(Shop, FreshInstallStoresFishZeroAndShowsThePrices) {
    EconomyScene s;
    EXPECT_EQ(Store().GetString(kKey), "AgkAAAABAA==");
    const char* prices[] = {"Select", "2000",  "3000",  "5000", "6000",
                            "8000",   "10000", "12000", "13000"};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.TilePrice(i), prices[i]);
    }
}

// The two rows sit on either side of the limit for fish 3, priced 5000: with 4999 nothing is
// taken, with 5000 the sale leaves 0.
TEST(Shop, BuyingNeedsTheWholePrice) {
    struct Row {
        // Names what has gone wrong if the row fails; it is printed as the trace.
        const char* fault;
        int coins;
        bool bought;
        int left;
    } rows[] = {
        {.fault = "bought one coin short", .coins = 4999, .bought = false, .left = 4999},
        {.fault = "refused with exactly the price", .coins = 5000, .bought = true, .left = 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EconomyScene s;
        SetCoins(r.coins);
        s.shopPage->SetActive(true);
        s.shop->Selectupgrade(*s.shopTiles[3]);
        LogCapture log;
        // The argument picks neither the fish nor the price. The fish comes from the earlier
        // Selectupgrade call, and the 7 merely turns up again in the refusal line checked below.
        s.shop->BuyUpgrade(7);
        EXPECT_EQ(log.Count("Current char 3 isUnlocked False"), 1);
        EXPECT_EQ(log.Count("Not enough coins 7"), r.bought ? 0 : 1);
        EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), r.left);
        EXPECT_FALSE(OwnedInStore(3)) << "the unlock runs on a later frame";
        // One frame is enough for the unlock; the flag, effect, label and buttons are then checked
        // together.
        s.Tick();
        EXPECT_EQ(OwnedInStore(3), r.bought);
        EXPECT_EQ(s.unlockEffect->PlayCount(), r.bought ? 1 : 0);
        EXPECT_EQ(s.TilePrice(3), r.bought ? "Select" : "5000");
        // The tile's video button stays for as long as the fish is unowned.
        EXPECT_EQ(s.TileVideo(3)->ActiveSelf(), !r.bought);
        EXPECT_EQ(s.selectBtn->ActiveSelf(), r.bought);
        if (r.bought) {
            EXPECT_EQ(log.Count("unlock 3 9"), 1);
        }
    }
}

// A second press can arrive while the unlock is still pending or after it is done, and the two
// cases are guarded by different state: in the first the fish is not yet stored as owned.
TEST(Shop, ASecondBuyPressNeverChargesTwice) {
    struct Row {
        const char* fault;
        std::function<void(EconomyScene&)> between;  // what happens between the two presses
    } rows[] = {
        {.fault = "charged again in the same frame", .between = [](EconomyScene&) {}},
        {.fault = "charged again after the unlock", .between = [](EconomyScene& s) { s.Tick(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EconomyScene s;
        // Enough for four purchases at 5000, so a second charge would not be stopped by lack of
        // coins. One charge leaves 15000.
        SetCoins(20000);
        s.shopPage->SetActive(true);
        s.shop->Selectupgrade(*s.shopTiles[3]);
        s.shop->BuyUpgrade(0);
        r.between(s);
        s.shop->BuyUpgrade(0);
        // Gives a wrongly queued second unlock time to run; it would show as a second play of the
        // effect.
        s.Run(0.5f);
        EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), 15000);
        EXPECT_TRUE(OwnedInStore(3));
        EXPECT_EQ(s.unlockEffect->PlayCount(), 1);
    }
}

TEST(Shop, LeavingThePageRightAfterPayingStillGivesTheFish) {
    EconomyScene s;
    SetCoins(5000);
    s.shopPage->SetActive(true);
    s.shop->Selectupgrade(*s.shopTiles[3]);
    s.shop->BuyUpgrade(0);
    s.shop->call_ingameui();  // same frame: the page is hidden before the unlock has run
    EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), 0);
    // No frame has passed since the payment, so hiding the page must itself finish the pending
    // unlock.
    EXPECT_TRUE(OwnedInStore(3)) << "paid for and lost";
    // Later frames must neither charge again nor bring the shop back in place of the HUD.
    s.Run(0.2f);
    EXPECT_TRUE(s.hudPage->ActiveSelf());
    EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), 0);
}

TEST(Shop, OwnedFishAndFishZeroAreNotSold) {
    EconomyScene s;
    // Far above any price in the table, so an unchanged balance means the sale was refused for
    // ownership, not for lack of coins.
    SetCoins(100000);
    s.shopPage->SetActive(true);
    s.shop->BuyUpgrade(1);  // fish 0 previewed
    s.shop->Selectupgrade(*s.shopTiles[2]);
    // Makes fish 2 owned without touching the balance; the tick after it lets the unlock land
    // before the fish is offered for sale again.
    s.shop->WatchToUnlock(2);
    s.Tick();
    s.shop->BuyUpgrade(1);
    s.Tick();
    EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), 100000);
    EXPECT_TRUE(OwnedInStore(2)) << "WatchToUnlock takes no coins and shows no video";
}

TEST(Shop, TappingFishZeroAfterFiveKeepsThePriceLabel) {
    EconomyScene s;
    s.shopPage->SetActive(true);
    s.shop->Selectupgrade(*s.shopTiles[5]);
    EXPECT_EQ(s.buyPrice->text, "8000");
    EXPECT_FALSE(s.selectBtn->ActiveSelf());
    EXPECT_TRUE(s.preview->Child(5)->ActiveSelf());
    // Goes through the button so that the tile's link to the shop is tested along with the
    // selection.
    s.shopTiles[0]->Get<UiButton>()->Invoke();  // the tile's own binding
    EXPECT_EQ(UpgradeHandler::selectUpgrade, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s.preview->Child(i)->ActiveSelf(), i == 0) << i;
    EXPECT_TRUE(s.selectBtn->ActiveSelf());
    // An owned fish has no price to show, so the label keeps the 8000 of fish 5 while the select
    // button is displayed.
    EXPECT_EQ(s.buyPrice->text, "8000");
}

TEST(Shop, ThreeVideosPayOneTwoAndThreeThousandAndTheButtonGoesOff) {
    EconomyScene s;
    AdStandIn ads(s.world);
    s.shopPage->SetActive(true);
    const int pays[] = {1000, 2000, 3000};
    // The label announces the next payment: after 1000 is paid it reads 2000, and from the second
    // payment on it stays at the top value, 3000.
    const char* labels[] = {"2000", "3000", "3000"};
    int total = 0;
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        s.shopVideoBtn->Invoke();
        EXPECT_EQ(ads.codes().size(), static_cast<size_t>(v + 1));
        EXPECT_EQ(ads.codes().back(), 2);
        EXPECT_EQ(s.shopVideoBtn->interactable, v < 2) << "off on the third press only";
        // The test makes this call itself, as the press above only asks the ad service for a
        // video.
        s.shop->AddCoinsFromVideo();
        EXPECT_EQ(EconomyScene::CoinCopies(s.shopCoin), 10);
        // Checks on both sides of the 1.5 s delay: at 1.45 s the old total still stands, at 1.55 s
        // the payment is in.
        s.Run(1.45f);
        EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), total) << "paid before 1.5 s";
        s.Run(0.1f);
        total += pays[v];
        EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), total);
        EXPECT_EQ(s.shopVideoTxt->text, labels[v]);
        s.Run(1.0f);
        EXPECT_EQ(EconomyScene::CoinCopies(s.shopCoin), 0) << "coins left behind";
    }
    // The reload keeps the coins but sets the reward back to its first step, so 6000 becomes 7000.
    s.Reload();
    s.shopPage->SetActive(true);
    s.shop->AddCoinsFromVideo();
    s.Run(1.6f);
    EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), total + 1000)
        << "the next level starts at 1000";
}

TEST(Shop, WithoutAnAdServiceTheVideoButtonPaysNothing) {
    EconomyScene s;
    s.shopPage->SetActive(true);
    s.shopVideoBtn->Invoke();
    s.Run(2.0f);
    // The default of -1 tells a key that was never written from a stored balance of 0.
    EXPECT_EQ(Store().GetInt(GameEnums::totalCoins, -1), -1);
    EXPECT_TRUE(s.shopVideoBtn->interactable);
}

TEST(Shop, BackShowsTheHud) {
    EconomyScene s;
    // Hidden first, so that seeing it afterwards proves the call switched it on.
    s.hudPage->SetActive(false);
    s.shopPage->SetActive(true);
    LogCapture log;
    s.shop->call_ingameui();
    EXPECT_EQ(log.Count("call_ingameui"), 1);
    EXPECT_FALSE(s.shopPage->ActiveSelf());
    EXPECT_TRUE(s.hudPage->ActiveSelf());
}

// The offer is held to the nine models, indexes 0 to 8: 9 shows fish 8 and -3 shows fish 0. The
// claim must give the fish that was shown, not the raw number.
TEST(FreeClaim, ShowsTheOfferedFishAndClaimsIt) {
    struct Row {
        const char* fault;
        int offered;
        int shown;
    } rows[] = {
        {.fault = "the offered fish not shown", .offered = 1, .shown = 1},
        {.fault = "an offer past the last model shows nothing", .offered = 9, .shown = 8},
        {.fault = "a negative offer indexes before the list", .offered = -3, .shown = 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EconomyScene s;
        Store().SetInt(GameEnums::upgradesAvailable, r.offered);
        s.unlockPage->SetActive(true);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(s.claimFish[static_cast<size_t>(i)]->ActiveSelf(), i == r.shown) << i;
        s.claim->Freeclaim();
        EXPECT_TRUE(OwnedInStore(r.shown));
        // Storing a claim rewrites the list, and fish 0 must survive that.
        EXPECT_TRUE(OwnedInStore(0));
        EXPECT_FALSE(s.unlockPage->ActiveSelf());
        EXPECT_TRUE(s.shopPage->ActiveSelf()) << "the claim opens the shop";
    }
}

TEST(FreeClaim, ClosingLeavesTheFishUnowned) {
    EconomyScene s;
    Store().SetInt(GameEnums::upgradesAvailable, 2);
    s.unlockPage->SetActive(true);
    s.claim->closeclaimpage();
    EXPECT_FALSE(s.unlockPage->ActiveSelf());
    EXPECT_FALSE(OwnedInStore(2));
    // Unlike a claim, closing does not lead on to the shop.
    EXPECT_FALSE(s.shopPage->ActiveSelf());
}

TEST(FreeClaim, AClaimOnADamagedListKeepsTheFishAlreadyOwned) {
    EconomyScene s;
    // Four flags stored (fish 0, 1 and 3), as an older version might have left them.
    Store().SetString(kKey, "AgQAAAAL");
    // Fish 5 lies beyond the four stored flags, so the claim has to extend the list while carrying
    // over the flags already set.
    Store().SetInt(GameEnums::upgradesAvailable, 5);
    s.unlockPage->SetActive(true);
    s.claim->Freeclaim();
    for (int fish : {0, 1, 3, 5}) EXPECT_TRUE(OwnedInStore(fish)) << fish;
    EXPECT_EQ(ReadFlagList(kKey, false, 9).size(), 9u);
}

}  // namespace
}  // namespace fc::test

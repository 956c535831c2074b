/*
 * Plays the chest page in a built scene and reads the outcome from the prize labels, the handler's
 * counters and the stored balance. Showing the page resets it, so a test shows it before the first
 * pick. A pick sets its prize at once but pays about two seconds later, which is why tests run 2.1
 * seconds before they read the balance. The third pick locks the page until the keys are refilled
 * or the page is shown again.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/tween/tween.h"
#include "tests/game/economy_fixture.h"

namespace fc::test {
namespace {

// The fixture adds the chests to the grid in order, so child i is the chest named "Chest" plus i.
// Valid for 0 to 5; the result is used without a null check.
SceneObject& ChestAt(EconomyScene& s, int i) {
    return *s.chestGrid->Child(i);
}

// Reads the image component's own switch, not whether its object is active. The part must be one
// of the three image names the fixture gives a chest.
bool ImageOn(SceneObject& chest, const char* part) {
    return chest.FindChild(part)->Get<UiImage>()->enabled();
}

// A blank label gives -1, which no drawn prize can equal, so "no prize shown" stays distinct from
// a number. Text that is not a number makes stoi throw and fails the test.
int Prize(SceneObject& chest) {
    const std::string t = chest.FindChild("prizeTxt")->Get<UiText>()->text;
    return t.empty() ? -1 : std::stoi(t);
}

int Coins() {
    return Store().GetInt(GameEnums::totalCoins, 0);
}

TEST(Chests, ShowingThePageResetsIt) {
    EconomyScene s;
    // Capturing starts after the scene is built, so the single reset line counted below comes from
    // showing the page, not from the load.
    LogCapture log;
    s.chestPage->SetActive(true);
    EXPECT_EQ(log.Count("randChest 0"), 1);
    EXPECT_TRUE(s.toHide->ActiveSelf());
    EXPECT_FALSE(s.chestBack->ActiveSelf());
    EXPECT_EQ(s.rewardTxt->text, "");
    Tweens& tweens = s.world.Get<Tweens>();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        SceneObject& c = ChestAt(s, i);
        EXPECT_TRUE(c.Get<UiButton>()->enabled());
        EXPECT_TRUE(ImageOn(c, "Chest icon"));
        EXPECT_FALSE(ImageOn(c, "coin icon"));
        EXPECT_FALSE(ImageOn(c, "Chest selection"));
        EXPECT_EQ(tweens.ActiveCount(c), 1) << "the idle pulse";
    }
    for (UiImage* k : s.keyImages) EXPECT_EQ(k->object().localScale(), Vec3::One());
}

TEST(Chests, APickShowsThePrizeAndPaysItTwoSecondsLater) {
    EconomyScene s;
    s.chestPage->SetActive(true);
    LogCapture log;
    // Goes through the button's binding, which carries the chest's index, so the wiring is tested
    // along with the handler. Later tests call OpenChest directly.
    ChestAt(s, 2).Get<UiButton>()->Invoke();
    EXPECT_EQ(log.Count("open CHest Chest2 chestsOpen 0"), 1);
    EXPECT_EQ(s.chests->RandChest(), 2);
    EXPECT_EQ(s.chests->ChestsOpen(), 1);
    SceneObject& c = ChestAt(s, 2);
    const int prize = Prize(c);
    EXPECT_EQ(prize, s.chests->LastPrize());
    EXPECT_EQ(s.rewardTxt->text, std::to_string(prize));
    EXPECT_TRUE(ImageOn(c, "coin icon"));
    EXPECT_FALSE(ImageOn(c, "Chest icon"));
    EXPECT_TRUE(ImageOn(c, "Chest selection"));
    EXPECT_FALSE(s.toHide->ActiveSelf());
    EXPECT_TRUE(Store().HasKey(GameEnums::keysCollected));
    // The default of -1 differs from the expected 0, so this passes only when a zero was really
    // written.
    EXPECT_EQ(Store().GetInt(GameEnums::keysCollected, -1), 0);
    EXPECT_FALSE(c.Get<UiButton>()->enabled()) << "the same chest picked twice";
    EXPECT_EQ(EconomyScene::CoinCopies(s.chestCoin), 10);

    s.Run(1.0f);
    EXPECT_EQ(s.keyImages[0]->object().localScale(), Vec3::Zero()) << "key 0 spent";
    EXPECT_EQ(s.keyImages[1]->object().localScale(), Vec3::One());
    // Brackets the payment: 60 frames and then 57 make 1.95 seconds with nothing paid, and six
    // more make 2.05 seconds with the prize in the store.
    s.Run(0.95f);
    EXPECT_EQ(Coins(), 0) << "paid early";
    EXPECT_FALSE(s.chestBack->ActiveSelf());
    s.Run(0.1f);
    EXPECT_EQ(Coins(), prize);
    EXPECT_TRUE(s.chestBack->ActiveSelf());
    EXPECT_FALSE(s.keysVideo->ActiveSelf()) << "the offer follows the third pick only";
    s.Run(0.5f);
    EXPECT_EQ(EconomyScene::CoinCopies(s.chestCoin), 0);
}

TEST(Chests, TheThirdPickLocksEveryChestAndOpenRandomChestDoesNothingAfterIt) {
    EconomyScene s;
    s.chestPage->SetActive(true);
    // The three openings fall in the same frame, so three payments are under way together and a
    // shared amount would show up in the sum below.
    for (int i : {0, 3, 5}) s.chests->OpenChest(ChestAt(s, i));
    Tweens& tweens = s.world.Get<Tweens>();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(ChestAt(s, i).Get<UiButton>()->enabled());
        EXPECT_EQ(tweens.ActiveCount(ChestAt(s, i)), 0) << "still pulsing";
    }
    LogCapture log;
    // Taken after the three openings, whose sequences are still running; a refused fourth must
    // leave the number as it is.
    const int before = s.world.RunningSequenceCount();
    s.chests->OpenRandomChest();
    EXPECT_EQ(s.world.RunningSequenceCount(), before) << "a fourth opening without a key";
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(s.chests->ChestsOpen(), 3);
    s.Run(2.1f);
    EXPECT_EQ(Coins(), Prize(ChestAt(s, 0)) + Prize(ChestAt(s, 3)) + Prize(ChestAt(s, 5)))
        << "each opening pays its own prize";
    EXPECT_TRUE(s.keysVideo->ActiveSelf());
}

TEST(Chests, OpenRandomChestBeforeTheThirdPickOpensTheLastPickedAgain) {
    EconomyScene s;
    s.chestPage->SetActive(true);
    s.chests->OpenChest(ChestAt(s, 4));
    s.Run(2.1f);
    // Kept before the second opening, because the chest's label then shows the new prize. With
    // prizes of 200 and then 350, the balance must end at 550.
    const int first = Coins();
    s.chests->OpenRandomChest();
    EXPECT_EQ(s.chests->ChestsOpen(), 1) << "the count is not raised";
    s.Run(2.1f);
    EXPECT_EQ(Coins(), first + Prize(ChestAt(s, 4)));
}

TEST(Chests, TheVideoRefillsTheKeysThreeTimesPerLevel) {
    EconomyScene s;
    AdStandIn ads(s.world);
    s.chestPage->SetActive(true);
    // Rounds 0 to 2 each end with the offer and a refill; round 3 picks three more chests and must
    // get no offer.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (int i : {1, 2, 4}) s.chests->OpenChest(ChestAt(s, i));
        s.Run(2.1f);
        EXPECT_EQ(s.keysVideo->ActiveSelf(), round < 3) << "offered after three videos";
        if (round == 3) break;
        s.chests->WatchVideo();
        EXPECT_EQ(ads.codes().back(), 3);
        s.chests->WatchVideoToGetKeys();
        EXPECT_FALSE(s.keysVideo->ActiveSelf());
        EXPECT_EQ(s.chests->Views(), round + 1);
        EXPECT_EQ(s.chests->ChestsOpen(), 0);
        for (UiImage* k : s.keyImages) EXPECT_EQ(k->object().localScale(), Vec3::One());
        EXPECT_TRUE(ChestAt(s, 1).Get<UiButton>()->enabled());
    }
    // The load builds a new handler, so its count of videos starts again. Chests and pages must be
    // read through the scene after this, as the old objects are gone.
    s.Reload();
    s.chestPage->SetActive(true);
    for (int i : {1, 2, 4}) s.chests->OpenChest(ChestAt(s, i));
    s.Run(2.1f);
    EXPECT_TRUE(s.keysVideo->ActiveSelf()) << "the limit is per level";
}

TEST(Chests, WithoutAnAdServiceTheVideoDoesNothing) {
    EconomyScene s;
    s.chestPage->SetActive(true);
    for (int i : {0, 1, 2}) s.chests->OpenChest(ChestAt(s, i));
    s.Run(2.1f);
    s.chests->WatchVideo();
    EXPECT_TRUE(s.keysVideo->ActiveSelf());
    EXPECT_EQ(s.chests->ChestsOpen(), 3);
}

TEST(Chests, LeavingAndReopeningGivesThreeFreshPicks) {
    EconomyScene s;
    s.chestPage->SetActive(true);
    for (int i : {0, 1, 2}) s.chests->OpenChest(ChestAt(s, i));
    // Long enough for the three payments to land, so leaving the page is tested with no prize
    // pending.
    s.Run(3.2f);
    s.chests->ShowLC();
    EXPECT_FALSE(s.chestPage->ActiveSelf());
    s.chestPage->SetActive(true);
    EXPECT_EQ(s.chests->ChestsOpen(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(ChestAt(s, i).Get<UiButton>()->enabled()) << i;
    EXPECT_EQ(Prize(ChestAt(s, 0)), -1) << "old prize text left";
}

TEST(Chests, PrizesAreMultiplesOfTenFromOneHundredTo490) {
    EconomyScene s;
    s.chestPage->SetActive(true);
    std::set<int> seen;
    for (int n = 0; n < 400; ++n) {
        // Resets before a fourth pick, so the key limit never stops the draws. Picks run over
        // chests 0, 1, 2 and then 3, 4, 5, never the same one twice between resets.
        if (s.chests->ChestsOpen() >= 3) s.chests->InitChests();
        s.chests->OpenChest(ChestAt(s, n % 6));
        const int p = s.chests->LastPrize();
        ASSERT_EQ(p % 10, 0) << p;
        ASSERT_GE(p, 100);
        ASSERT_LE(p, 490);
        seen.insert(p);
    }
    // From 100 to 490 in steps of ten there are (490 - 100) / 10 + 1 = 40 values, and 400 draws
    // must meet them all.
    EXPECT_EQ(seen.size(), 40u) << "some prizes never drawn";
    s.Run(2.1f);
}

}  // namespace
}  // namespace fc::test

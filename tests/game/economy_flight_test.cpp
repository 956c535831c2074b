/*
 * Checks that coin flights pay the right amount exactly once, whatever becomes of the coins on
 * screen. A flight makes ten copies of a template that travel to a target, while the credit
 * reaches the store about two seconds after the start. Tests look just before and just after that
 * moment, then run on to catch a second payment. Leaving the page or the scene early must bring
 * the credit forward, not lose or repeat it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "tests/game/economy_fixture.h"

namespace fc::test {
namespace {

int Coins() {
    return Store().GetInt(GameEnums::totalCoins, 0);
}

TEST(CoinFlights, EachPaysItsAmountOnTimeAndLeavesNoCoinBehind) {
    // The fault text says what would be wrong if the row failed. Times are in seconds from the
    // start of the flight.
    struct Row {
        const char* fault;
        std::function<void(EconomyScene&)> start;
        int amount;
        float creditAt;
        float goneAt;
    } rows[] = {
        {.fault = "the coin button without an ad service",
         .start = [](EconomyScene& s) { s.videoCoins->WatchVideoToGetCoins(); },
         .amount = 1000,
         .creditAt = 2.0f,
         .goneAt = 3.0f},
        {.fault = "a watched coin video",
         .start = [](EconomyScene& s) { s.videoCoins->CollectCoinAnimation(); },
         .amount = 1000,
         .creditAt = 2.0f,
         .goneAt = 3.0f},
        {.fault = "a coin video with the scene's own amount",
         .start =
             [](EconomyScene& s) {
                 // Differs from the usual 1000 so that the payment shows whether the component's
                 // own amount was used.
                 s.videoCoins->CoinsToAdd = 250;
                 s.videoCoins->CollectCoinAnimation();
             },
         .amount = 250,
         .creditAt = 2.0f,
         .goneAt = 3.0f},
        {.fault = "a notice flight paying the video amount",
         .start =
             [](EconomyScene& s) {
                 // The same 250 is set here, but 1000 is expected: a notice flight must not take
                 // its amount from this field.
                 s.videoCoins->CoinsToAdd = 250;
                 s.videoCoins->NotifCoinAnimation();
             },
         .amount = 1000,
         .creditAt = 2.0f,
         .goneAt = 3.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EconomyScene s;
        r.start(s);
        EXPECT_EQ(EconomyScene::CoinCopies(s.videoCoin), 10);
        // The checks fall at 1.95, 2.05 and 3.05 seconds, then at 5.05. They hold the credit to
        // within a twentieth of a second and leave two seconds for a stray second payment.
        s.Run(r.creditAt - 0.05f);
        EXPECT_EQ(Coins(), 0) << "paid early";
        s.Run(0.1f);
        EXPECT_EQ(Coins(), r.amount);
        s.Run(r.goneAt - r.creditAt);
        EXPECT_EQ(EconomyScene::CoinCopies(s.videoCoin), 0) << "coins left behind";
        s.Run(2.0f);
        EXPECT_EQ(Coins(), r.amount) << "paid more than once";
    }
}

TEST(CoinFlights, WithAnAdServiceTheButtonOnlyAsksForTheVideo) {
    EconomyScene s;
    AdStandIn ads(s.world);
    s.videoCoins->WatchVideoToGetCoins();
    EXPECT_EQ(ads.codes(), std::vector<int>{1});
    EXPECT_EQ(EconomyScene::CoinCopies(s.videoCoin), 0);
    // Past the two seconds at which the same button pays when there is no ad service, so a flight
    // started by mistake would have paid by now.
    s.Run(2.5f);
    EXPECT_EQ(Coins(), 0);
}

TEST(CoinFlights, OverlappingFlightsEachCredit) {
    EconomyScene s;
    s.videoCoins->CollectCoinAnimation();
    s.Run(0.5f);
    s.videoCoins->CollectCoinAnimation();
    EXPECT_EQ(EconomyScene::CoinCopies(s.videoCoin), 20);
    // The second flight began half a second after the first, so they pay at about 2.0 and 2.5
    // seconds. This runs to 3.1, when both must have landed.
    s.Run(2.6f);
    EXPECT_EQ(Coins(), 2000);
}

TEST(CoinFlights, CoinsFlyToTheDestination) {
    EconomyScene s;
    s.videoCoins->CollectCoinAnimation();
    // Gathered once at the start and used again at 0.7 and 2.4 seconds. The copies live until
    // about three seconds, so later checks with these pointers must stay before that.
    std::vector<SceneObject*> copies;
    for (SceneObject* c : s.videoCoin->Parent()->Children())
        if (c != s.videoCoin && c->name == s.videoCoin->name) copies.push_back(c);
    ASSERT_EQ(copies.size(), 10u);
    // They burst out around the source, a coin's width and more apart, not stacked.
    const float coin = 40 * 30;  // the template's width, grown
    const Vec2 from = s.genPoint->Get<UiRect>()->CanvasPivot();
    auto distance = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // Ends as the widest gap between two coins. A coin compared with itself gives zero, which
    // cannot raise it.
    float apart = 0;
    for (SceneObject* a : copies) {
        const Vec2 at = a->Get<UiRect>()->CanvasPivot();
        // The grown coin is 40 * 30 = 1200 units wide, and the spread is counted in coin widths.
        // The extra half unit allows for rounding.
        EXPECT_LE(distance(at, from), kVideoCoinFlight.spread * coin + 0.5f)
            << "far off the source";
        for (SceneObject* b : copies)
            apart = std::max(apart, distance(at, b->Get<UiRect>()->CanvasPivot()));
    }
    // One gap wider than a coin is enough to pass; neighbouring coins may still overlap.
    EXPECT_GT(apart, coin) << "the video's coins start stacked";
    s.Run(0.7f);
    for (SceneObject* c : copies)
        EXPECT_EQ(c->localScale(), (Vec3{30, 30, 30})) << "video coins grow in to their large size";
    // Brings the time to 2.4 seconds: the coins have arrived and begun to fade but are not yet
    // removed.
    s.Run(1.7f);
    const Vec2 to = s.destinPoint->Get<UiRect>()->CanvasPivot();
    for (SceneObject* c : copies) {
        const Vec2 at = c->Get<UiRect>()->CanvasPivot();
        EXPECT_NEAR(at.x, to.x, 0.5f);
        EXPECT_NEAR(at.y, to.y, 0.5f);
        EXPECT_LT(c->Get<UiImage>()->Alpha(), 1.0f) << "fading";
    }
}

TEST(CoinFlights, ChestCoinsRingOnlyWithSoundsOn) {
    struct Row {
        const char* fault;
        std::optional<int> soundsIsOn;
        bool rings;
    } rows[] = {
        {.fault = "silent with sounds on", .soundsIsOn = 1, .rings = true},
        {.fault = "ringing with sounds off", .soundsIsOn = 0, .rings = false},
        {.fault = "ringing with the switch never stored",
         .soundsIsOn = std::nullopt,
         .rings = false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EconomyScene s;
        // Set before the page is shown and the chest opened. The third row leaves the key out, and
        // an absent switch must count as off.
        if (r.soundsIsOn) Store().SetInt(kSoundsIsOnKey, *r.soundsIsOn);
        s.chestPage->SetActive(true);
        s.chests->OpenChest(*s.chestGrid->Child(0));
        // Counted in the same frame as the pick, with no tick between, so the sound has to start
        // with the flight. Ten copies give ten or none, with the silent template left out.
        int ringing = 0;
        for (SceneObject* c : s.chestCoin->Parent()->Children())
            if (c != s.chestCoin && c->name == s.chestCoin->name &&
                c->Get<AudioSource>()->IsPlaying())
                ++ringing;
        EXPECT_EQ(ringing, r.rings ? 10 : 0);
    }
}

TEST(CoinFlights, LeavingThePageDuringAFlightCreditsWhatWasEarnedOnce) {
    // The coin videos pay from the HUD's side, the shop's from its page.
    auto coinVideo = [](EconomyScene& s) { s.videoCoins->CollectCoinAnimation(); };
    // Shows the page before starting the flight. When it is called twice, the second video pays
    // 2000 on top of the first 1000.
    auto shopVideo = [](EconomyScene& s) {
        s.shopPage->SetActive(true);
        s.shop->AddCoinsFromVideo();
    };
    auto hideHud = [](EconomyScene& s) { s.hudPage->SetActive(false); };
    auto hideShop = [](EconomyScene& s) { s.shopPage->SetActive(false); };
    // A reload keeps the store, so coins credited as the old scene goes are still there to be read
    // afterwards.
    auto nextLevel = [](EconomyScene& s) { s.Reload(); };
    struct Row {
        const char* fault;
        std::function<void(EconomyScene&)> earn;
        int flights;
        std::function<void(EconomyScene&)> leave;
        float leaveAt;  // seconds after the first flight
        int paid;
    } rows[] = {
        {.fault = "a coin video's coins were lost when its page was left",
         .earn = coinVideo,
         .flights = 1,
         .leave = hideHud,
         .leaveAt = 1.0f,
         .paid = 1000},
        {.fault = "a page left just before the credit lost the coins",
         .earn = coinVideo,
         .flights = 1,
         .leave = hideHud,
         .leaveAt = 1.95f,
         .paid = 1000},
        {.fault = "two flights under way: one of them was lost",
         .earn = coinVideo,
         .flights = 2,
         .leave = hideHud,
         .leaveAt = 0.5f,
         .paid = 2000},
        {.fault = "a scene left (a next level) during the flight lost its coins",
         .earn = coinVideo,
         .flights = 1,
         .leave = nextLevel,
         .leaveAt = 1.0f,
         .paid = 1000},
        {.fault = "the shop's video coins were lost when the shop was left",
         .earn = shopVideo,
         .flights = 1,
         .leave = hideShop,
         .leaveAt = 1.0f,
         .paid = 1000},
        {.fault = "two shop videos under way: the second was not paid its larger reward",
         .earn = shopVideo,
         .flights = 2,
         .leave = hideShop,
         .leaveAt = 0.5f,
         .paid = 3000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EconomyScene s;
        // With two flights both start in the same frame, so both are still pending when the page
        // is left.
        for (int f = 0; f < r.flights; ++f) r.earn(s);
        s.Run(r.leaveAt);
        EXPECT_EQ(Coins(), 0) << "paid before the flight landed";
        r.leave(s);
        // No frame runs between leaving and this check, so the credit has to be made by the
        // leaving itself.
        EXPECT_EQ(Coins(), r.paid) << "credited when the page is left";
        // Goes past the time at which the flight would have landed, when a credit left scheduled
        // would pay again.
        s.Run(3.0f);
        EXPECT_EQ(Coins(), r.paid) << "credited twice: on leaving and when the flight ended";
        // Each lambda has a type of its own, and target gives null unless the function holds that
        // type, so this picks the rows that hid the HUD. The page can then be shown again to see
        // whether an old flight resumes.
        if (r.leave.target<decltype(hideHud)>()) {
            s.hudPage->SetActive(true);
            s.Run(3.0f);
            EXPECT_EQ(Coins(), r.paid) << "shown again, the page paid again";
        }
    }
}

TEST(CoinFlights, MissingPiecesDoNotCrash) {
    EconomyScene s;
    // With no template there is nothing to copy, yet the full 1000 must arrive: the payment is
    // timed apart from the coins.
    s.videoCoins->SetCoinTemplate(nullptr);
    s.videoCoins->CollectCoinAnimation();
    s.Run(2.1f);
    EXPECT_EQ(Coins(), 1000) << "the credit does not need the coins";
    // A launch with no coin, start or target returns an empty list, so a caller can go through the
    // result without a special case.
    EXPECT_TRUE(LaunchCoinFlight(nullptr, nullptr, nullptr, kChestCoinFlight).empty());
}

}  // namespace
}  // namespace fc::test

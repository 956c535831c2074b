// The ad manager: one instance for the run, videos loaded at start and after each show, and
// the reward of the pending code paid on the frame thread when a video is earned.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy_fixture.h"
#include "platform/services/fake_rewarded_ads.h"
#include "services/ad_manager.h"

namespace fc::test {
namespace {

// The fake ad service for one test in the scene's services, delivering on threads of its own
// like a device's.
class AdsInstalled {
public:
    explicit AdsInstalled(World& world) : world_(world) {
        ads.SetDelivery(CallbackDelivery::Mode::OtherThread);
        world.GetServices().ads = &ads;
    }
    ~AdsInstalled() {
        ads.WaitForDeliveries();
        world_.GetServices().ads = nullptr;
    }
    AdsInstalled(const AdsInstalled&) = delete;
    AdsInstalled& operator=(const AdsInstalled&) = delete;

    FakeRewardedAds ads;

private:
    World& world_;
};

// An ad manager made the way a scene makes one: fields first, then created.
AdManager& MakeManager(World& w, const char* name = "AdManager", bool testMode = true) {
    SceneObject& o = w.Create(name);
    o.SetActive(false);
    auto& m = o.Add<AdManager>();
    m._testMode = testMode;
    m._rewardedAdUnit = "unit-1";
    m._testDeviceId = "device-7";
    o.SetActive(true);
    return m;
}

// The manager's newest video finishes loading.
void LoadVideo(AdsInstalled& a) {
    ASSERT_NE(a.ads.LastAd(), nullptr);
    ASSERT_TRUE(a.ads.LastAd()->CompleteLoad(true));
    a.ads.WaitForDeliveries();
}

// Shows a video for `code` as a screen does, then the viewer watches it to the end.
void WatchFor(EconomyScene& s, AdsInstalled& a, int code) {
    LoadVideo(a);
    std::shared_ptr<FakeRewardedAd> shown = a.ads.LastAd();
    if (code == kNoReward)
        AdManager::Instance()->ShowRewarded();
    else
        ASSERT_TRUE(AdManager::ShowVideoFor(static_cast<RewardCode>(code)));
    ASSERT_TRUE(shown->IsShowing());
    ASSERT_TRUE(shown->FinishWithReward());
    a.ads.WaitForDeliveries();
    s.Tick();
}

TEST(AdRewards, EachCodePaysItsOwnRewardOnTheFrameThread) {
    struct Row {
        const char* fault;
        int code;
        int coins;  // paid into the wallet
        int keyViews;
    } rows[] = {
        {.fault = "the coin flight of code 1 is not paid",
         .code = kRewardCoinFlight,
         .coins = 1000,
         .keyViews = 0},
        {.fault = "the shop's video coins of code 2 are not paid",
         .code = kRewardShopCoins,
         .coins = 1000,
         .keyViews = 0},
        {.fault = "the chest keys of code 3 are not refilled",
         .code = kRewardChestKeys,
         .coins = 0,
         .keyViews = 1},
        {.fault = "a video earned with no code asked for pays something",
         .code = kNoReward,
         .coins = 0,
         .keyViews = 0},
        {.fault = "an unknown code pays something", .code = 7, .coins = 0, .keyViews = 0},
        {.fault = "a skip without a run controller crashes or pays something",
         .code = kRewardSkipLevel,
         .coins = 0,
         .keyViews = 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EconomyScene s;
        AdsInstalled a(s.world);
        s.shopPage->SetActive(true);
        s.chestPage->SetActive(true);
        s.Tick();
        MakeManager(s.world);
        const int coinsBefore = StoreManager::GetCoins();
        const int viewsBefore = s.chests->Views();

        LoadVideo(a);
        std::shared_ptr<FakeRewardedAd> shown = a.ads.LastAd();
        if (r.code == 7 || r.code == kNoReward) {
            AdManager::rewardType = r.code;
            AdManager::Instance()->ShowRewarded();
        } else {
            ASSERT_TRUE(AdManager::ShowVideoFor(static_cast<RewardCode>(r.code)));
        }
        ASSERT_TRUE(shown->FinishWithReward());
        a.ads.WaitForDeliveries();
        // The notification came on another thread: nothing is paid until the frame runs.
        EXPECT_EQ(s.chests->Views(), viewsBefore) << "paid off the frame thread";
        s.Tick();
        s.Run(3.5f);
        EXPECT_EQ(StoreManager::GetCoins() - coinsBefore, r.coins);
        EXPECT_EQ(s.chests->Views() - viewsBefore, r.keyViews);
        EXPECT_EQ(AdManager::rewardType, r.code) << "the code is never cleared";
    }
}

TEST(AdRewards, TheCodeStaysSoThePlainShowButtonAndRepeatedVideosPayAgain) {
    EconomyScene s;
    AdsInstalled a(s.world);
    s.chestPage->SetActive(true);
    s.Tick();
    MakeManager(s.world);
    SceneObject& plain = s.world.Create("ShowVideoButton");
    plain.Add<UiButton>();
    auto& button = plain.Add<ShowRewardedAdButton>();
    s.Tick();

    WatchFor(s, a, kRewardChestKeys);
    EXPECT_EQ(s.chests->Views(), 1);

    // The plain button writes no code: the chest keys are paid again.
    LoadVideo(a);
    std::shared_ptr<FakeRewardedAd> second = a.ads.LastAd();
    button.OnClick();
    ASSERT_TRUE(second->FinishWithReward());
    a.ads.WaitForDeliveries();
    s.Tick();
    EXPECT_EQ(s.chests->Views(), 2) << "the plain show button did not pay the last code";

    // Two videos on screen at once (the second loaded while the first plays): both pay.
    LoadVideo(a);
    std::shared_ptr<FakeRewardedAd> third = a.ads.LastAd();
    ASSERT_TRUE(AdManager::ShowVideoFor(kRewardChestKeys));
    LoadVideo(a);
    std::shared_ptr<FakeRewardedAd> fourth = a.ads.LastAd();
    ASSERT_TRUE(AdManager::ShowVideoFor(kRewardChestKeys));
    ASSERT_TRUE(third->IsShowing() && fourth->IsShowing());
    ASSERT_TRUE(fourth->FinishWithReward());
    ASSERT_TRUE(third->FinishWithReward());
    a.ads.WaitForDeliveries();
    s.Tick();
    EXPECT_EQ(s.chests->Views(), 4) << "a replaced video lost its reward, or two paid once";
}

TEST(AdManagerLife, TheFirstManagerStaysTheOnlyOneAndKeepsItsLoadedVideo) {
    EconomyScene s;
    AdsInstalled a(s.world);
    AdManager& first = MakeManager(s.world);
    first.Ratelvlnum = 4;
    LoadVideo(a);
    ASSERT_EQ(a.ads.Ads().size(), 1u);
    std::shared_ptr<RewardedAd> video = first._rewardedAd;

    // The next load of the scene brings a manager of its own.
    s.Reload();
    AdManager& second = MakeManager(s.world, "SecondAdManager");
    second.Ratelvlnum = 9;
    s.Tick();
    EXPECT_EQ(s.world.FindByName("SecondAdManager", true), nullptr) << "the second one stayed";
    ASSERT_EQ(AdManager::Instance(), &first) << "the kept manager was lost";
    EXPECT_EQ(first.Ratelvlnum, 4);
    EXPECT_EQ(first._rewardedAd, video);
    EXPECT_TRUE(first._rewardedAd->IsLoaded());
    EXPECT_EQ(a.ads.Ads().size(), 1u) << "the second manager asked for a video";
    EXPECT_EQ(a.ads.InitializeCount(), 1);
}

TEST(AdManagerLife, AShowStartsTheNextLoadAndASecondShowFindsNothing) {
    EconomyScene s;
    AdsInstalled a(s.world);
    AdManager& m = MakeManager(s.world);
    LoadVideo(a);
    std::shared_ptr<FakeRewardedAd> first = a.ads.LastAd();
    m.ShowRewarded();
    ASSERT_EQ(a.ads.Ads().size(), 2u);
    EXPECT_NE(m._rewardedAd, std::static_pointer_cast<RewardedAd>(first));
    EXPECT_FALSE(m._rewardedAd->IsLoaded());
    m.ShowRewarded();
    EXPECT_EQ(a.ads.Ads().size(), 2u) << "a show without a loaded video started a load";
    EXPECT_EQ(first->ShowCount(), 1);
    EXPECT_EQ(a.ads.LastAd()->ShowCount(), 0);

    // A failed load is not retried: shows keep finding nothing.
    ASSERT_TRUE(a.ads.LastAd()->CompleteLoad(false));
    a.ads.WaitForDeliveries();
    s.Tick();
    m.ShowRewarded();
    EXPECT_EQ(a.ads.Ads().size(), 2u);
}

TEST(AdManagerLife, TestModeNamesTheEmulatorAndTheTestDeviceAndLiveModeNone) {
    for (bool testMode : {true, false}) {
        SCOPED_TRACE(testMode ? "test mode sends no test devices" : "live mode sends test devices");
        EconomyScene s;
        AdsInstalled a(s.world);
        MakeManager(s.world, "AdManager", testMode);
        ASSERT_NE(a.ads.LastAd(), nullptr);
        EXPECT_EQ(a.ads.LastAd()->AdUnitId(), "unit-1");
        const std::vector<AdRequest> loads = a.ads.LastAd()->Loads();
        ASSERT_EQ(loads.size(), 1u);
        if (testMode)
            EXPECT_EQ(loads[0].testDeviceIds,
                      (std::vector<std::string>{std::string(kEmulatorTestDevice), "device-7"}));
        else
            EXPECT_TRUE(loads[0].testDeviceIds.empty());
    }
}

TEST(AdManagerLife, WithoutAManagerShowVideoForSaysSoAndWithOneItWritesTheCode) {
    EconomyScene s;
    AdsInstalled a(s.world);
    EXPECT_FALSE(AdManager::ShowVideoFor(kRewardSkipLevel)) << "no manager, yet a video";
    MakeManager(s.world);
    EXPECT_TRUE(AdManager::ShowVideoFor(kRewardShopCoins)) << "no video loaded still counts";
    EXPECT_EQ(AdManager::rewardType, kRewardShopCoins);
}

}  // namespace
}  // namespace fc::test

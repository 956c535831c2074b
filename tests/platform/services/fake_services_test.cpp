// The fakes' own logic: when callbacks run, on which thread, and what misuse reports.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/fake_analytics.h"
#include "platform/services/fake_rewarded_ads.h"

namespace fc {
namespace {

// Records the events of one ad and the threads they arrived on.
struct AdEvents {
    // Handlers may add from a delivery thread while the test thread reads, so both vectors are
    // guarded by this one mutex.
    std::mutex mutex;
    std::vector<std::string> events;
    // Pushed under the same lock as the event, so threads[i] is the thread that delivered
    // events[i].
    std::vector<std::thread::id> threads;

    void Add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so a comparison in a test works on a snapshot that a
    // late handler cannot change.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }

    // The handlers capture `this` as a raw pointer, so this object has to stay alive until the
    // last callback has run.
    void Subscribe(RewardedAd& ad) {
        ad.SubscribeLoaded([this] { Add("loaded"); });
        ad.SubscribeFailedToLoad([this](const std::string& why) { Add("failed: " + why); });
        ad.SubscribeEarnedReward([this](const AdReward& r) {
            // A reward of {25, "keys"} is recorded as "earned 25 keys", so one string comparison
            // checks the amount, the type and the order.
            Add("earned " + std::to_string(r.amount) + " " + r.type);
        });
        ad.SubscribeClosed([this] { Add("closed"); });
    }
};

TEST(FakeRewardedAds, VideoCycle) {
    FakeRewardedAds ads;
    std::shared_ptr<RewardedAd> ad = ads.CreateRewardedAd("unit-1");
    AdEvents seen;
    seen.Subscribe(*ad);
    // The game side holds a RewardedAd and the test steers it through the fake's own type; both
    // pointers must reach the same object, or the calls below would drive another ad.
    auto fake = ads.LastAd();
    ASSERT_EQ(fake.get(), ad.get());
    EXPECT_EQ(fake->AdUnitId(), "unit-1");

    ad->Load(AdRequest{{std::string(kEmulatorTestDevice), "device-7"}});
    ASSERT_EQ(fake->Loads().size(), 1u);
    EXPECT_EQ(fake->Loads()[0].testDeviceIds, (std::vector<std::string>{"SIMULATOR", "device-7"}));
    EXPECT_FALSE(ad->IsLoaded()) << "loading takes until the test completes it";
    // A refused Show still counts as an attempt: this one and the one after the load give
    // ShowAttempts 2 but ShowCount 1.
    ad->Show();
    EXPECT_EQ(fake->ShowCount(), 0) << "nothing to show while loading";

    EXPECT_TRUE(fake->CompleteLoad(true));
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a video plays once";
    EXPECT_TRUE(fake->IsShowing());
    EXPECT_TRUE(fake->FinishWithReward({25, "keys"}));
    // Nothing is waited for here, so with the delivery left at its default the handlers must have
    // run before each completing call returned. One FinishWithReward gives both the reward and the
    // close, in that order.
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"loaded", "earned 25 keys", "closed"}));
    EXPECT_EQ(fake->ShowCount(), 1);
    EXPECT_EQ(fake->ShowAttempts(), 2);
}

TEST(FakeRewardedAds, FailedLoadsAndEarlyCloses) {
    FakeRewardedAds ads;
    auto ad = ads.CreateRewardedAd("unit-1");
    AdEvents seen;
    seen.Subscribe(*ad);
    auto fake = ads.LastAd();

    ad->Load({});
    EXPECT_TRUE(fake->CompleteLoad(false, "no fill"));
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(fake->IsShowing());

    // A failed load must leave the ad free to load again; the same object now goes through a full
    // cycle.
    ad->Load({});
    fake->CompleteLoad(true);
    ad->Show();
    EXPECT_TRUE(fake->Close());
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"failed: no fill", "loaded", "closed"}))
        << "a video closed early pays nothing";
}

TEST(FakeRewardedAds, MisuseIsReportedAndChangesNothing) {
    LogCapture log;
    FakeRewardedAds ads;
    auto ad = ads.CreateRewardedAd("unit-1");
    AdEvents seen;
    seen.Subscribe(*ad);
    auto fake = ads.LastAd();
    struct Row {
        const char* fault;
        // The lambdas in the table capture nothing, so each converts to this plain function
        // pointer.
        bool (*act)(FakeRewardedAd&);
    };
    const Row rows[] = {
        {"load completed that was never started",
         [](FakeRewardedAd& a) { return a.CompleteLoad(true); }},
        {"reward for a video never shown", [](FakeRewardedAd& a) { return a.FinishWithReward(); }},
        {"close of a video never shown", [](FakeRewardedAd& a) { return a.Close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // Drops the error of the row before, so that each row is held to exactly one error of its
        // own.
        log.Clear();
        EXPECT_FALSE(row.act(*fake));
        EXPECT_EQ(log.ErrorCount(), 1);
    }
    // All rows act on the same ad, so one check after the loop shows that no misuse sent an event
    // or left the ad loaded.
    EXPECT_TRUE(seen.Events().empty());
    EXPECT_FALSE(ad->IsLoaded());
}

TEST(FakeRewardedAds, HandlersMayCallBackIntoTheAd) {
    // A game reloads from inside the failure handler; the fake must not hold its lock then.
    FakeRewardedAds ads;
    auto ad = ads.CreateRewardedAd("unit-1");
    int failures = 0;
    ad->SubscribeFailedToLoad([&](const std::string&) {
        // Failures 1 and 2 each start a new load and failure 3 does not. With the first load made
        // by the test that gives 3 loads, and the completing loop below ends because nothing is
        // loading any more.
        if (++failures < 3) ad->Load({});
    });
    ad->Load({});
    auto fake = ads.LastAd();
    while (fake->IsLoading()) fake->CompleteLoad(false);
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(fake->Loads().size(), 3u);
}

TEST(FakeRewardedAds, DeliversOnAnotherThread) {
    FakeRewardedAds ads;
    ads.SetDelivery(CallbackDelivery::Mode::OtherThread);
    // A default thread id means no thread at all, so the checks below can tell a handler that
    // never ran from one that ran on the wrong thread.
    std::atomic<std::thread::id> initThread{};
    ads.Initialize([&] { initThread = std::this_thread::get_id(); });
    auto ad = ads.CreateRewardedAd("unit-1");  // created after the switch: same delivery
    AdEvents seen;
    seen.Subscribe(*ad);
    auto fake = ads.LastAd();

    EXPECT_EQ(ads.InitializeCount(), 1);
    EXPECT_EQ(ads.CompleteInitialize(), 1);
    ad->Load({});
    fake->CompleteLoad(true);
    EXPECT_TRUE(ad->IsLoaded()) << "state changes at once, only the handlers run elsewhere";
    ad->Show();
    fake->FinishWithReward();
    // Must come before the checks: it lets the handlers finish, and `seen.threads` is then read
    // without its lock.
    ads.WaitForDeliveries();

    const std::thread::id self = std::this_thread::get_id();
    EXPECT_NE(initThread.load(), std::thread::id{});
    EXPECT_NE(initThread.load(), self);
    // FinishWithReward without an argument pays 10 coins.
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"loaded", "earned 10 coins", "closed"}));
    for (std::thread::id id : seen.threads) EXPECT_NE(id, self);
    EXPECT_EQ(ads.CompleteInitialize(), 0) << "each initialization completes once";
}

TEST(FakeAnalytics, ContinuationRunsOnceOnAnotherThreadAndMaySwitchCollectionOn) {
    struct Row {
        const char* what;
        DependencyStatus status;
    };
    const Row rows[] = {
        {"available", DependencyStatus::Available},
        {"failed: collection is still switched on by the caller", DependencyStatus::Failed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeAnalytics analytics;
        analytics.SetDelivery(CallbackDelivery::Mode::OtherThread);
        // The continuation writes these three on the delivery thread while the test thread owns
        // them, hence the atomics.
        std::atomic<int> calls{0};
        std::atomic<bool> otherThread{false};
        // Starts as Available, so the Failed row proves that the status is passed through, while
        // the call count covers the row where both values agree.
        std::atomic<DependencyStatus> got{DependencyStatus::Available};
        const std::thread::id self = std::this_thread::get_id();
        analytics.CheckDependencies([&](DependencyStatus s) {
            ++calls;
            got = s;
            otherThread = std::this_thread::get_id() != self;
            analytics.SetCollectionEnabled(true);
        });
        EXPECT_FALSE(analytics.IsCollectionEnabled()) << "off until switched on";
        EXPECT_EQ(analytics.CheckCount(), 1);
        // Returns how many pending checks it completed: 1 for the check above, then 0 because none
        // is left.
        EXPECT_EQ(analytics.CompleteChecks(row.status), 1);
        EXPECT_EQ(analytics.CompleteChecks(row.status), 0) << "a check completes once";
        // The continuation refers to locals of this loop pass, so it has to finish before the pass
        // ends as well as before the checks.
        analytics.WaitForDeliveries();
        EXPECT_EQ(calls.load(), 1);
        EXPECT_TRUE(otherThread.load());
        EXPECT_EQ(got.load(), row.status);
        EXPECT_TRUE(analytics.IsCollectionEnabled());
        EXPECT_EQ(analytics.CollectionCalls(), std::vector<bool>{true});
    }
}

}  // namespace
}  // namespace fc

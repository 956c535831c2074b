#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/stand_in_analytics.h"
#include "platform/services/stand_in_rewarded_ads.h"

namespace fc {
namespace {

using namespace std::chrono_literals;

// What an ad's handlers saw, and on which threads.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<AdReward> rewards;
    bool onCallerThread = false;
    // Taken when the object is built, so a Seen has to be created on the thread that its handlers
    // must not run on.
    const std::thread::id caller = std::this_thread::get_id();

    void Add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        // Stays true once set, so a single event on the wrong thread is enough to fail the check.
        if (std::this_thread::get_id() == caller) onCallerThread = true;
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// The handlers keep a reference to `seen`, which therefore has to live until the last event has
// been delivered.
std::shared_ptr<RewardedAd> Subscribed(StandInRewardedAds& ads, Seen& seen) {
    auto ad = ads.CreateRewardedAd("unit");
    ad->SubscribeLoaded([&seen] { seen.Add("loaded"); });
    ad->SubscribeFailedToLoad([&seen](const std::string&) { seen.Add("failed"); });
    ad->SubscribeEarnedReward([&seen](const AdReward& r) {
        {
            // This lock ends before Add is called, because Add locks the same mutex and std::mutex
            // cannot be locked twice by one thread.
            std::lock_guard lock(seen.mutex);
            seen.rewards.push_back(r);
        }
        seen.Add("earned");
    });
    ad->SubscribeClosed([&seen] { seen.Add("closed"); });
    return ad;
}

// Loads take 10 ms to keep the tests quick. With the default video length of 0 the countdown is
// over at once, so Finish is accepted straight after Show.
StandInAdSettings Fast(std::chrono::milliseconds video = 0ms) {
    StandInAdSettings s;
    s.loadTime = 10ms;
    s.videoLength = video;
    return s;
}

TEST(StandInRewardedAds, WatchedToTheEndEarnsThenCloses) {
    StandInRewardedAds ads(Fast());
    Seen seen;
    auto ad = Subscribed(ads, seen);

    ad->Load(ads.TestRequest());
    // Also waits out the load time, so the loaded event is certain to be recorded before the next
    // line reads it.
    ads.WaitUntilIdle();
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"loaded"}));
    ASSERT_TRUE(ad->IsLoaded());

    ad->Show();
    EXPECT_TRUE(ads.IsVideoShowing());
    EXPECT_FALSE(ad->IsLoaded()) << "a video plays once";
    ASSERT_TRUE(ads.Finish());
    // Checked before the wait: the video is gone as soon as Finish returns, even if its events are
    // still on their way.
    EXPECT_FALSE(ads.IsVideoShowing());
    ads.WaitUntilIdle();
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"loaded", "earned", "closed"}));
    // Read without the mutex, which is fine only because the service is idle by now.
    ASSERT_EQ(seen.rewards.size(), 1u);
    EXPECT_EQ(seen.rewards[0].amount, 10);
    EXPECT_EQ(seen.rewards[0].type, "coins");
    EXPECT_FALSE(seen.onCallerThread) << "notifications come from the service's thread";

    // Nothing left to finish or show: no second reward.
    EXPECT_FALSE(ads.Finish());
    ad->Show();
    EXPECT_FALSE(ads.IsVideoShowing());
    ads.WaitUntilIdle();
    EXPECT_EQ(seen.Events().size(), 3u);
}

TEST(StandInRewardedAds, VideoPageEndings) {
    struct Row {
        const char* fault;
        std::chrono::milliseconds length;
        bool finish;  // else close
        // What Finish or Close should return; a refused call must leave the video showing and send
        // nothing.
        bool accepted;
        std::vector<std::string> after;  // events after "loaded"
        bool stillShowing;
    };
    // A length of 0 means the countdown has already ended, and 60 s that it cannot end during the
    // test. Finishing at 60 s is thus refused with the video still up, while closing works at
    // either length but never pays.
    const Row rows[] = {
        {"closing early pays the reward", 0ms, false, true, {"closed"}, false},
        {"finishing before the countdown ends pays the reward", 60s, true, false, {}, true},
        {"closing during the countdown does not end the video",
         60s,
         false,
         true,
         {"closed"},
         false},
        {"a finished countdown does not pay", 0ms, true, true, {"earned", "closed"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        StandInRewardedAds ads(Fast(row.length));
        Seen seen;
        auto ad = Subscribed(ads, seen);
        ad->Load({});
        ads.WaitUntilIdle();
        ad->Show();
        ASSERT_TRUE(ads.IsVideoShowing());
        EXPECT_EQ(row.finish ? ads.Finish() : ads.Close(), row.accepted);
        // Waits even after a refused call, so that an event sent by mistake would be recorded and
        // caught.
        ads.WaitUntilIdle();
        // A finished countdown, for example, expects "loaded", "earned", "closed".
        std::vector<std::string> expected{"loaded"};
        expected.insert(expected.end(), row.after.begin(), row.after.end());
        EXPECT_EQ(seen.Events(), expected);
        EXPECT_EQ(ads.IsVideoShowing(), row.stillShowing);
    }
}

TEST(StandInRewardedAds, CountdownReadsTheVideoLength) {
    StandInRewardedAds ads(Fast(5s));
    EXPECT_EQ(ads.SecondsLeft(), 0.0) << "no video, no countdown";
    Seen seen;
    auto ad = Subscribed(ads, seen);
    ad->Load({});
    ads.WaitUntilIdle();
    ad->Show();
    // Some time has passed since Show, so only the range is checked: above 0 and at most the full
    // 5 seconds.
    const double left = ads.SecondsLeft();
    EXPECT_GT(left, 0.0);
    EXPECT_LE(left, 5.0);
    ASSERT_TRUE(ads.Close());
    EXPECT_EQ(ads.SecondsLeft(), 0.0);
    ads.WaitUntilIdle();  // the close is told on the worker: before `seen` goes
}

TEST(StandInRewardedAds, ShowWithoutALoadedVideoDoesNothing) {
    StandInRewardedAds ads(Fast());
    Seen seen;
    auto ad = Subscribed(ads, seen);
    ad->Show();
    EXPECT_FALSE(ads.IsVideoShowing());
    EXPECT_FALSE(ads.Close());
    ads.WaitUntilIdle();
    EXPECT_TRUE(seen.Events().empty());
}

TEST(StandInRewardedAds, InitializeAnswersOnAnotherThread) {
    StandInRewardedAds ads(Fast());
    // A plain variable written by the worker; it may be read only after WaitUntilIdle. If the
    // handler never ran, it still holds the id that stands for no thread.
    std::thread::id answered;
    ads.Initialize([&] { answered = std::this_thread::get_id(); });
    ads.WaitUntilIdle();
    EXPECT_NE(answered, std::thread::id());
    EXPECT_NE(answered, std::this_thread::get_id());
}

TEST(StandInRewardedAds, TestRequestNamesTheEmulatorThenTheTestDevice) {
    StandInAdSettings settings = Fast();
    settings.testDeviceId = "desk-01";
    StandInRewardedAds ads(settings);
    EXPECT_EQ(ads.TestRequest().testDeviceIds,
              (std::vector<std::string>{std::string(kEmulatorTestDevice), "desk-01"}));
}

TEST(StandInRewardedAds, DestroyedWithAPendingLoadDropsIt) {
    Seen seen;
    // Declared outside the scope so that the ad outlives its service and can still be asked
    // afterwards whether it is loaded.
    std::shared_ptr<RewardedAd> ad;
    {
        StandInAdSettings settings = Fast();
        // Far longer than the test should take, so a destructor that waited for the load would be
        // noticed.
        settings.loadTime = 60s;
        StandInRewardedAds ads(settings);
        ad = Subscribed(ads, seen);
        ad->Load({});
    }  // returns at once: the pending load is dropped, not waited for
    EXPECT_TRUE(seen.Events().empty());
    EXPECT_FALSE(ad->IsLoaded());
}

TEST(StandInAnalytics, CheckCompletesElsewhereAndCollectionCanBeSwitchedOn) {
    StandInAnalytics analytics;
    EXPECT_FALSE(analytics.IsCollectionEnabled());
    std::thread::id checkedOn;
    // Starts as Failed, so the Available checked below can only have come from the continuation.
    DependencyStatus status = DependencyStatus::Failed;
    analytics.CheckDependencies([&](DependencyStatus s) {
        checkedOn = std::this_thread::get_id();
        status = s;
        analytics.SetCollectionEnabled(true);  // allowed from the continuation's thread
    });
    analytics.WaitForChecks();
    EXPECT_NE(checkedOn, std::thread::id());
    EXPECT_NE(checkedOn, std::this_thread::get_id());
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_TRUE(analytics.IsCollectionEnabled());
    analytics.SetCollectionEnabled(false);
    EXPECT_FALSE(analytics.IsCollectionEnabled());
}

TEST(StandInAnalytics, ChecksShareOneJoinedWorkerAndAreWaitedForAtTheEnd) {
    // Each check once started a thread of its own that nobody joined.
    std::set<std::thread::id> threads;
    std::mutex mutex;
    std::atomic<bool> slowReturned{false};
    {
        // The inner scope forces the destructor to run while checks may still be pending. The set,
        // the mutex and the flag are declared outside it because the continuations use them until
        // then.
        StandInAnalytics analytics;
        for (int i = 0; i < 50; ++i) {
            analytics.CheckDependencies([&](DependencyStatus) {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            });
        }
        analytics.CheckDependencies([&](DependencyStatus) {
            // The delay makes it likely that the destructor starts while this check is still
            // running; without a wait there, the flag would still be false.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            slowReturned = true;
        });
    }  // the destructor waits for the slow one
    EXPECT_TRUE(slowReturned) << "the service went away under a running check";
    EXPECT_EQ(threads.size(), 1u) << "a thread per check";
    // A continuation may wait for checks without waiting for itself.
    StandInAnalytics analytics;
    std::atomic<bool> done{false};
    analytics.CheckDependencies([&](DependencyStatus) {
        // Called on the worker itself, this must return although its own check is not finished, or
        // it would block for ever. The wait outside still has to cover the whole continuation,
        // which is why `done` must be true after it.
        analytics.WaitForChecks();
        done = true;
    });
    analytics.WaitForChecks();
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace fc

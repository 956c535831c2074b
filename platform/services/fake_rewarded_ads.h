// A rewarded-video service for tests: the test decides when loads end and how shown videos
// finish, and reads back what the game asked for. Callbacks run on the test's thread or, with
// SetDelivery(OtherThread), each batch on a thread of its own.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/callback_delivery.h"
#include "platform/services/rewarded_ads.h"

namespace fc {

class FakeRewardedAd : public RewardedAd {
public:
    FakeRewardedAd(std::string adUnitId, std::shared_ptr<CallbackDelivery> delivery);

    void SubscribeEarnedReward(std::function<void(const AdReward&)> handler) override;
    void SubscribeLoaded(std::function<void()> handler) override;
    void SubscribeFailedToLoad(std::function<void(const std::string& reason)> handler) override;
    void SubscribeClosed(std::function<void()> handler) override;
    void Load(const AdRequest& request) override;
    bool IsLoaded() const override;
    void Show() override;

    // --- Test side ---
    const std::string& AdUnitId() const { return adUnitId_; }
    std::vector<AdRequest> Loads() const;  // every Load, in order
    bool IsLoading() const;                // a Load waits for CompleteLoad
    bool IsShowing() const;                // a shown video waits for FinishWithReward or Close
    int ShowCount() const;                 // Show calls that started a video
    int ShowAttempts() const;              // all Show calls, with or without a video

    // Ends the pending load: with ok the video becomes loaded and the loaded handlers run,
    // otherwise the failed-to-load handlers run with `reason`. Without a pending load: logs an
    // error, changes nothing and returns false.
    bool CompleteLoad(bool ok, std::string reason = "no fill");
    // The shown video is watched to the end: the earned-reward handlers run with `reward`, then
    // the closed handlers. Without a shown video: logs an error and returns false.
    bool FinishWithReward(AdReward reward = {10, "coins"});
    // The shown video is closed early: only the closed handlers run. Without a shown video:
    // logs an error and returns false.
    bool Close();

private:
    const std::string adUnitId_;
    const std::shared_ptr<CallbackDelivery> delivery_;

    mutable std::mutex mutex_;
    std::vector<std::function<void(const AdReward&)>> onEarned_;
    std::vector<std::function<void()>> onLoaded_;
    std::vector<std::function<void(const std::string&)>> onFailed_;
    std::vector<std::function<void()>> onClosed_;
    std::vector<AdRequest> loads_;
    bool loading_ = false;
    bool loaded_ = false;
    bool showing_ = false;
    int showCount_ = 0;
    int showAttempts_ = 0;
};

class FakeRewardedAds : public RewardedAds {
public:
    FakeRewardedAds();
    ~FakeRewardedAds() override;

    void Initialize(std::function<void()> done) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    // --- Test side ---
    // Applies to every ad, already created or not.
    void SetDelivery(CallbackDelivery::Mode mode);
    int InitializeCount() const;
    // Runs the `done` callbacks of every Initialize so far that has not completed; returns how
    // many.
    int CompleteInitialize();
    std::vector<std::shared_ptr<FakeRewardedAd>> Ads() const;  // every ad created, in order
    std::shared_ptr<FakeRewardedAd> LastAd() const;            // null before the first
    // Waits until callbacks delivered on other threads have returned.
    void WaitForDeliveries();

private:
    const std::shared_ptr<CallbackDelivery> delivery_;
    mutable std::mutex mutex_;
    int initializeCount_ = 0;
    std::vector<std::function<void()>> pendingInit_;
    std::vector<std::shared_ptr<FakeRewardedAd>> ads_;
};

}  // namespace fc

/*
 * Plays the part of a video ad service whose every outcome is chosen by the test. An ad moves from
 * loading to loaded to showing: Load and Show come from the game, CompleteLoad, FinishWithReward
 * and Close from the test. Each ending changes the state under the ad's mutex, copies the
 * handlers, and runs them through the delivery that the service shares with its ads.
 */
#include "platform/services/fake_rewarded_ads.h"

#include <utility>

#include "platform/core/log.h"

namespace fc {

FakeRewardedAd::FakeRewardedAd(std::string adUnitId, std::shared_ptr<CallbackDelivery> delivery)
    : adUnitId_(std::move(adUnitId)), delivery_(std::move(delivery)) {}

void FakeRewardedAd::SubscribeEarnedReward(std::function<void(const AdReward&)> handler) {
    // Empty handlers are dropped in each Subscribe method because the delivery loops call every
    // stored handler without a check, and calling an empty std::function throws.
    if (!handler) return;
    std::lock_guard lock(mutex_);
    onEarned_.push_back(std::move(handler));
}

void FakeRewardedAd::SubscribeLoaded(std::function<void()> handler) {
    if (!handler) return;
    std::lock_guard lock(mutex_);
    onLoaded_.push_back(std::move(handler));
}

void FakeRewardedAd::SubscribeFailedToLoad(std::function<void(const std::string&)> handler) {
    if (!handler) return;
    std::lock_guard lock(mutex_);
    onFailed_.push_back(std::move(handler));
}

void FakeRewardedAd::SubscribeClosed(std::function<void()> handler) {
    if (!handler) return;
    std::lock_guard lock(mutex_);
    onClosed_.push_back(std::move(handler));
}

void FakeRewardedAd::Load(const AdRequest& request) {
    std::lock_guard lock(mutex_);
    loads_.push_back(request);
    // Loads are not counted as separate pending ones: after two Load calls in a row, loads_ has
    // two entries but a single CompleteLoad ends the wait.
    loading_ = true;
}

bool FakeRewardedAd::IsLoaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

void FakeRewardedAd::Show() {
    std::lock_guard lock(mutex_);
    // Counted before the loaded check, so a Show with nothing loaded gives one attempt and no
    // shown video.
    ++showAttempts_;
    if (!loaded_) return;
    loaded_ = false;  // a video plays once
    showing_ = true;
    ++showCount_;
}

std::vector<AdRequest> FakeRewardedAd::Loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
}

bool FakeRewardedAd::IsLoading() const {
    std::lock_guard lock(mutex_);
    return loading_;
}

bool FakeRewardedAd::IsShowing() const {
    std::lock_guard lock(mutex_);
    return showing_;
}

int FakeRewardedAd::ShowCount() const {
    std::lock_guard lock(mutex_);
    return showCount_;
}

int FakeRewardedAd::ShowAttempts() const {
    std::lock_guard lock(mutex_);
    return showAttempts_;
}

bool FakeRewardedAd::CompleteLoad(bool ok, std::string reason) {
    // A unique_lock rather than a lock_guard, because each path below releases it early, before
    // logging or running handlers.
    std::unique_lock lock(mutex_);
    if (!loading_) {
        lock.unlock();
        log::Error(Cat("FakeRewardedAd ", adUnitId_, ": CompleteLoad without a pending load"));
        return false;
    }
    // The state changes at once; the handlers subscribed now run wherever the delivery puts
    // them, after the lock is released so that they may call back into the ad.
    loading_ = false;
    // A failed load also clears a video that was still loaded from an earlier one.
    loaded_ = ok;
    if (ok) {
        // The batch works on a copy, so a handler that subscribes another one cannot disturb the
        // loop; the newcomer is first called at the next load.
        auto handlers = onLoaded_;
        lock.unlock();
        delivery_->Run([handlers = std::move(handlers)] {
            for (const auto& h : handlers) h();
        });
    } else {
        auto handlers = onFailed_;
        lock.unlock();
        delivery_->Run([handlers = std::move(handlers), reason = std::move(reason)] {
            for (const auto& h : handlers) h(reason);
        });
    }
    return true;
}

bool FakeRewardedAd::FinishWithReward(AdReward reward) {
    std::unique_lock lock(mutex_);
    if (!showing_) {
        lock.unlock();
        log::Error(Cat("FakeRewardedAd ", adUnitId_, ": FinishWithReward without a shown video"));
        return false;
    }
    showing_ = false;
    auto earned = onEarned_;
    auto closed = onClosed_;
    lock.unlock();
    // Both lists go into one delivery, which keeps the reward ahead of the close even when the
    // batch runs on another thread.
    delivery_->Run(
        [earned = std::move(earned), closed = std::move(closed), reward = std::move(reward)] {
            for (const auto& h : earned) h(reward);
            for (const auto& h : closed) h();
        });
    return true;
}

bool FakeRewardedAd::Close() {
    std::unique_lock lock(mutex_);
    if (!showing_) {
        lock.unlock();
        log::Error(Cat("FakeRewardedAd ", adUnitId_, ": Close without a shown video"));
        return false;
    }
    showing_ = false;
    auto closed = onClosed_;
    lock.unlock();
    delivery_->Run([closed = std::move(closed)] {
        for (const auto& h : closed) h();
    });
    return true;
}

FakeRewardedAds::FakeRewardedAds() : delivery_(std::make_shared<CallbackDelivery>()) {}

FakeRewardedAds::~FakeRewardedAds() {
    // Waits for batches still running, since their handlers may refer to objects the test destroys
    // after the service.
    delivery_->Join();
}

void FakeRewardedAds::Initialize(std::function<void()> done) {
    std::lock_guard lock(mutex_);
    ++initializeCount_;
    if (done) pendingInit_.push_back(std::move(done));
}

std::shared_ptr<RewardedAd> FakeRewardedAds::CreateRewardedAd(std::string_view adUnitId) {
    // The ad gets the service's own delivery, so one SetDelivery or WaitForDeliveries covers every
    // ad. Shared ownership keeps that delivery alive for an ad that outlives the service.
    auto ad = std::make_shared<FakeRewardedAd>(std::string(adUnitId), delivery_);
    std::lock_guard lock(mutex_);
    ads_.push_back(ad);
    return ad;
}

void FakeRewardedAds::SetDelivery(CallbackDelivery::Mode mode) {
    delivery_->SetMode(mode);
}

int FakeRewardedAds::InitializeCount() const {
    std::lock_guard lock(mutex_);
    return initializeCount_;
}

int FakeRewardedAds::CompleteInitialize() {
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard lock(mutex_);
        // The swap completes each callback once; an Initialize made from inside a callback joins
        // the emptied queue and waits for the next call.
        pending.swap(pendingInit_);
    }
    const int count = static_cast<int>(pending.size());
    if (count > 0) {
        delivery_->Run([pending = std::move(pending)] {
            for (const auto& done : pending) done();
        });
    }
    return count;
}

std::vector<std::shared_ptr<FakeRewardedAd>> FakeRewardedAds::Ads() const {
    std::lock_guard lock(mutex_);
    return ads_;
}

std::shared_ptr<FakeRewardedAd> FakeRewardedAds::LastAd() const {
    std::lock_guard lock(mutex_);
    return ads_.empty() ? nullptr : ads_.back();
}

void FakeRewardedAds::WaitForDeliveries() {
    delivery_->Join();
}

}  // namespace fc

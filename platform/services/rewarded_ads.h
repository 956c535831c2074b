// Rewarded videos from the device's ad service.
//
// Threads: every callback below may run on a thread other than the frame thread, at any
// moment after the call that subscribed it. Handlers must not touch scene state directly; the
// game posts their work to the frame thread (MainThreadQueue) and returns.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// What the viewer earned by watching a video, as configured for the ad unit.
struct AdReward {
    int amount = 0;
    std::string type;
};

// Options of one load.
struct AdRequest {
    // Devices that receive test ads only. kEmulatorTestDevice names every emulator.
    std::vector<std::string> testDeviceIds;
};

// The ad service's name for "any emulator" in AdRequest::testDeviceIds.
inline constexpr std::string_view kEmulatorTestDevice = "SIMULATOR";

// One rewarded video: loaded once, shown once. Handlers stay subscribed for the object's life;
// several handlers of one kind are all called, in subscription order; empty ones are ignored.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    // Called once for each showing that the viewer watched far enough to earn the reward.
    virtual void SubscribeEarnedReward(std::function<void(const AdReward&)> handler) = 0;
    // Called when a load started by Load has a video ready to show.
    virtual void SubscribeLoaded(std::function<void()> handler) = 0;
    // Called with the service's reason when a load ends without a video.
    virtual void SubscribeFailedToLoad(std::function<void(const std::string& reason)> handler) = 0;
    // Called when a shown video leaves the screen, after any earned reward.
    virtual void SubscribeClosed(std::function<void()> handler) = 0;

    // Starts loading a video; returns at once. The outcome arrives as loaded or failed-to-load.
    virtual void Load(const AdRequest& request) = 0;
    // True exactly when Show would play a video now.
    virtual bool IsLoaded() const = 0;
    // Plays the loaded video; does nothing (and logs nothing) when none is loaded.
    virtual void Show() = 0;
};

class RewardedAds {
public:
    virtual ~RewardedAds() = default;

    // Starts the ad service; `done` is called once when it is ready (or gave up trying).
    virtual void Initialize(std::function<void()> done) = 0;
    // A new, not yet loaded video for the ad unit `adUnitId`. Never null.
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;
};

}  // namespace fc

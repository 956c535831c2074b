// The desktop's rewarded videos: the game's own stand-in where a device build has its ad
// service. Loads succeed after a short pause; a shown "video" is a full-screen page drawn by
// the game's UI, with a countdown and a close control. The UI reads IsVideoShowing and
// SecondsLeft, calls Finish when the countdown has run out (the reward is earned, then the
// video closes) and Close when the player leaves early (closed, no reward).
//
// Threads: like a device service, every notification (initialized, loaded, earned reward,
// closed) arrives on the service's own thread, never inside the call that caused it. The UI
// calls (IsVideoShowing, SecondsLeft, Finish, Close) may come from any thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/rewarded_ads.h"

namespace fc {

struct StandInAdSettings {
    // The ad unit the game asks videos for. The stand-in serves any unit; this is the game's
    // setting, kept here so that a device build replaces it in one place.
    std::string adUnitId = "standin-rewarded-video";
    // The device that gets test videos when the game runs in test mode (next to the
    // emulator marker kEmulatorTestDevice).
    std::string testDeviceId = "standin-test-device";
    std::chrono::milliseconds loadTime{500};      // from Load to loaded
    std::chrono::milliseconds videoLength{5000};  // the countdown; Finish is refused before its end
    AdReward reward{10, "coins"};                 // what a watched video earns
};

class StandInRewardedAds : public RewardedAds {
public:
    explicit StandInRewardedAds(StandInAdSettings settings = {});
    // Stops the service's thread; notifications not delivered yet are dropped. Must not run
    // inside one of the service's own notifications.
    ~StandInRewardedAds() override;
    StandInRewardedAds(const StandInRewardedAds&) = delete;
    StandInRewardedAds& operator=(const StandInRewardedAds&) = delete;

    void Initialize(std::function<void()> done) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    const StandInAdSettings& Settings() const { return settings_; }
    // The request of test mode: the emulator marker, then the test device.
    AdRequest TestRequest() const;

    // --- The video page ---
    // Whether a shown video is on screen (from Show until Finish or Close).
    bool IsVideoShowing() const;
    // Seconds of the countdown still to run; 0 when it has run out or no video is showing.
    double SecondsLeft() const;
    // The countdown has run out: the video leaves the screen, its earned-reward handlers run
    // with the configured reward and then its closed handlers. False (and nothing happens)
    // when no video is showing or the countdown is still running.
    bool Finish();
    // The player closed the video: it leaves the screen and only its closed handlers run.
    // False when no video is showing.
    bool Close();

    // Waits until every notification scheduled so far (pending loads included) has been
    // delivered. For tests; not from inside a notification.
    void WaitUntilIdle();

private:
    struct Shared;
    class Ad;

    const StandInAdSettings settings_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace fc

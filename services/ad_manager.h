// The ad manager: the one component through which the game shows rewarded videos and pays
// their rewards. It lives in the start scene, keeps its object across every scene load and is
// the only instance for the whole run of the app; a manager in a later scene destroys its own
// object when it is created.
//
// It also carries the rate offer's values (level number, text, popup page), which the
// cross-promotion catalogue overwrites, and the step from the start scene into the game scene.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/rewarded_ads.h"

namespace fc {

class GameManager;
class World;

// Reward codes: what a watched video pays, the values of AdManager::rewardType (an int, since
// scene data and scenarios may write any value; an unknown one pays nothing).
enum RewardCode : int {
    kNoReward = -1,
    kRewardSkipLevel = 0,   // the level is skipped
    kRewardCoinFlight = 1,  // the coin flight of the level pages
    kRewardShopCoins = 2,   // the shop's video coins
    kRewardChestKeys = 3,   // the chest page's keys are refilled
};

// Hands notifications that arrive on the ad service's threads to the frame thread of the
// manager's world. Closed when the manager goes, after which posts are dropped.
class FrameMailbox {
public:
    explicit FrameMailbox(World* world) : world_(world) {}
    void Post(std::function<void()> work);
    void Close();

private:
    std::mutex mutex_;
    World* world_;
};

class AdManager;

// What every AdManager shares, for the whole run of the app.
struct AdManagerState {
    Ref<AdManager> _instance;
    int rewardType = kNoReward;
};

class AdManager final : public Component {
    FC_COMPONENT(AdManager)
public:
    bool _testMode = true;
    std::string PackageName;
    std::string _rewardedAdUnit;
    // The device that gets test videos in test mode, next to the emulator marker.
    std::string _testDeviceId;
    std::shared_ptr<RewardedAd> _rewardedAd;
    ObjRef Loadingpopup;
    ObjRef Ratepopup;
    int Ratelvlnum = 0;
    std::string Ratetext;
    std::string Adsinpagesnum;

    // The process-wide state (AdManagerState), one struct: survives scene reloads, assigned back
    // to its initial values on a fresh launch.
    static inline AdManagerState state;
    static inline Ref<AdManager>& _instance = state._instance;
    static inline int& rewardType = state.rewardType;

    // The registered manager; looks one up in the loaded scenes when none is registered.
    static AdManager* Instance();
    // Writes `code` and shows a video through the live manager (nothing is shown while no
    // video is loaded). False, doing nothing, when there is no manager: the caller then pays at
    // once.
    static bool ShowVideoFor(RewardCode code);

    AdManager() = default;
    AdManager(const AdManager& other);
    ~AdManager() override;

    void OnCreated() override;
    void OnDestroyed() override;

    void ShowRewarded();
    // Pays the reward of the pending code. Frame thread only.
    void OnRewardedEarned();
    // The video on screen has closed: the run it held goes on. Frame thread only.
    void OnRewardedClosed();
    void Callnextscene();
    void RateUS();

    // Whether this manager registered itself (false for a second one, which is going away).
    bool IsRegistered() const { return _instance.get() == this; }
    // Every video object this manager made, the current one last.
    const std::vector<std::shared_ptr<RewardedAd>>& Videos() const { return videos_; }

    const MethodTable& Methods() const override;

private:
    void RequestRewarded();
    AdRequest BuildAdRequest() const;

    std::shared_ptr<FrameMailbox> mailbox_;
    // The run a video on screen holds (a video covers the whole game).
    Ref<GameManager> heldRun_;
    // Videos stay alive after they are replaced: a shown one still owes its reward.
    std::vector<std::shared_ptr<RewardedAd>> videos_;
};

// The store's web page of the app with this identifier.
std::string StoreWebPage(const std::string& packageName);

// Shows a video without choosing a reward: the last code written is paid.
class ShowRewardedAdButton final : public Component {
    FC_COMPONENT(ShowRewardedAdButton)
public:
    void OnSceneStart() override;
    void OnClick();
    const MethodTable& Methods() const override;
};

// A token button labelled with a plus sign and its token count.
class RewardButton final : public Component {
    FC_COMPONENT(RewardButton)
public:
    int rewardCount = 5;

    void OnSceneStart() override;
    void AddReward();
    void ShowRewardVideo() {}
    const MethodTable& Methods() const override;
};

}  // namespace fc

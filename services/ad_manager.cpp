/*
 * Shows rewarded videos and pays for them. ShowVideoFor records the wanted reward, and
 * ShowRewarded holds the run, shows the loaded video and requests the next one. The earned and
 * closed notifications pass through a FrameMailbox to the frame thread, where one pays the
 * recorded reward and the other releases the run. A single manager is registered and kept across
 * scenes; when it goes, its mailbox is closed and later notifications are dropped.
 */
#include "services/ad_manager.h"

#include <utility>

#include "collection/score_manager.h"
#include "economy/chest_handler.h"
#include "economy/coin_flight.h"
#include "economy/upgrade_handler.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/services/link_opener.h"
#include "platform/services/services.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"

namespace fc {

namespace {

constexpr int kGameScene = 1;

}  // namespace

FC_ON_FRESH_LAUNCH([] { AdManager::state = {}; });

void FrameMailbox::Post(std::function<void()> work) {
    // Close takes the same lock, so the world pointer can't be cleared halfway through a post.
    std::lock_guard lock(mutex_);
    if (world_) world_->Queue().Post(std::move(work));
}

void FrameMailbox::Close() {
    std::lock_guard lock(mutex_);
    world_ = nullptr;
}

// A copy (a clone of a template) starts without videos of its own.
AdManager::AdManager(const AdManager& other)
    : Component(other),
      _testMode(other._testMode),
      PackageName(other.PackageName),
      _rewardedAdUnit(other._rewardedAdUnit),
      _testDeviceId(other._testDeviceId),
      Loadingpopup(other.Loadingpopup),
      Ratepopup(other.Ratepopup),
      Ratelvlnum(other.Ratelvlnum),
      Ratetext(other.Ratetext),
      Adsinpagesnum(other.Adsinpagesnum) {}

// Closing a second time after OnDestroyed does no harm. The pointer is null on a duplicate, which
// leaves OnCreated before making a mailbox.
AdManager::~AdManager() {
    if (mailbox_) mailbox_->Close();
}

const MethodTable& AdManager::Methods() const {
    static const MethodTable table = MethodTable::For<AdManager>()
                                         .Add("ShowRewarded", &AdManager::ShowRewarded)
                                         .Add("Callnextscene", &AdManager::Callnextscene)
                                         .Add("RateUS", &AdManager::RateUS);
    return table;
}

// Falls back to a search when nothing is registered and remembers the find. Null means that there
// is no current world or no manager in it.
AdManager* AdManager::Instance() {
    if (AdManager* live = _instance.get()) return live;
    World* world = World::Current();
    if (!world) return nullptr;
    _instance = world->FindFirst<AdManager>();
    return _instance.get();
}

void AdManager::OnCreated() {
    // A second manager destroys its own object and leaves the first registered; it requests no
    // video.
    if (AdManager* other = _instance.get(); other && other != this) {
        world().Destroy(object());
        return;
    }
    _instance = this;
    world().Keep(object());
    // Has to exist before RequestRewarded, whose callbacks copy the pointer and use it without a
    // null check.
    mailbox_ = std::make_shared<FrameMailbox>(&world());
    if (RewardedAds* ads = world().GetServices().ads)
        ads->Initialize([] {});
    else
        log::Error("AdManager: no rewarded-video service; videos are not offered");
    RequestRewarded();
}

void AdManager::OnDestroyed() {
    if (mailbox_) mailbox_->Close();
    // A duplicate on its way out must not unregister the live manager.
    if (_instance.get() == this) _instance = nullptr;
}

void AdManager::ShowRewarded() {
    // Checked before the hold, since the run is released only when a video closes; a hold without
    // a video would keep it stopped.
    if (!_rewardedAd || !_rewardedAd->IsLoaded()) return;
    // A set heldRun_ means a hold is already out. Taking another would leave one over, as a close
    // gives back just one.
    if (GameManager* gm = RunController(world()); gm && !heldRun_) {
        gm->HoldRun();
        heldRun_ = gm;
    }
    _rewardedAd->Show();
    RequestRewarded();
}

void AdManager::RequestRewarded() {
    RewardedAds* ads = world().GetServices().ads;
    if (!ads) return;
    std::shared_ptr<RewardedAd> ad = ads->CreateRewardedAd(_rewardedAdUnit);
    if (!ad) return;
    // The notification arrives on the service's thread; the payment touches scene components,
    // so it runs on the frame thread, on this manager if it is still there.
    Ref<AdManager> self(this);
    // The callbacks share ownership of the mailbox but hold the manager only by Ref, so they may
    // outlive it. A closed mailbox drops the post, and self.get() covers a manager destroyed
    // between posting and running.
    std::shared_ptr<FrameMailbox> mailbox = mailbox_;
    ad->SubscribeEarnedReward([mailbox, self](const AdReward&) {
        mailbox->Post([self] {
            if (AdManager* m = self.get()) m->OnRewardedEarned();
        });
    });
    ad->SubscribeClosed([mailbox, self] {
        mailbox->Post([self] {
            if (AdManager* m = self.get()) m->OnRewardedClosed();
        });
    });
    _rewardedAd = ad;
    // The next request overwrites _rewardedAd, possibly while this video is on screen; the entry
    // in videos_ is not touched by that.
    videos_.push_back(ad);
    // Comes last, so both subscriptions are in place before the service can report anything.
    ad->Load(BuildAdRequest());
}

AdRequest AdManager::BuildAdRequest() const {
    AdRequest request;
    if (_testMode) request.testDeviceIds = {std::string(kEmulatorTestDevice), _testDeviceId};
    return request;
}

void AdManager::OnRewardedEarned() {
    World& w = world();
    // Read when the reward arrives, not when the video was requested, so the code set last decides
    // what is paid. If the receiver is missing, the payment is logged and not tried again.
    switch (rewardType) {
        case kRewardSkipLevel:
            if (GameManager* gm = RunController(w))
                gm->SkipLevel();
            else
                log::Error("AdManager: no active GameManager to pay the skip");
            break;
        case kRewardCoinFlight:
            if (WatchVideoCoins* coins = w.FindFirst<WatchVideoCoins>())
                coins->CollectCoinAnimation();
            else
                log::Error("AdManager: no active WatchVideoCoins to pay the coins");
            break;
        case kRewardShopCoins:
            if (UpgradeHandler* shop = w.FindFirst<UpgradeHandler>())
                shop->AddCoinsFromVideo();
            else
                log::Error("AdManager: no active UpgradeHandler to pay the coins");
            break;
        case kRewardChestKeys:
            if (ChestHandler* chest = w.FindFirst<ChestHandler>())
                chest->WatchVideoToGetKeys();
            else
                log::Error("AdManager: no active ChestHandler to pay the keys");
            break;
        default:
            break;
    }
}

// Pays nothing itself; the earned notification does that. With no hold taken, there is nothing to
// release.
void AdManager::OnRewardedClosed() {
    GameManager* gm = heldRun_.get();
    heldRun_ = nullptr;
    if (gm) gm->ReleaseRun();
}

void AdManager::Callnextscene() {
    world().LoadScene(kGameScene);
    if (SceneObject* popup = Loadingpopup.get()) popup->SetActive(false);
}

void AdManager::RateUS() {
    LinkOpener* opener = world().GetServices().links;
    if (!opener) {
        log::Error("AdManager: no link opener; no store page");
        return;
    }
    opener->Open(StoreWebPage(PackageName));
}

// The identifier is appended without escaping, so it must contain only characters that are valid
// in a query.
std::string StoreWebPage(const std::string& packageName) {
    return "https://apps.fishcatch.example/store/details?id=" + packageName;
}

// True means that a manager exists, not that a video was shown. On false, call_skiplvl skips the
// level without a video. The code is set before the show because the payment reads it later.
bool AdManager::ShowVideoFor(RewardCode code) {
    AdManager* manager = Instance();
    if (!manager) return false;
    rewardType = code;
    manager->ShowRewarded();
    return true;
}

// --- Buttons -------------------------------------------------------------------------------

const MethodTable& ShowRewardedAdButton::Methods() const {
    static const MethodTable table =
        MethodTable::For<ShowRewardedAdButton>().Add("OnClick", &ShowRewardedAdButton::OnClick);
    return table;
}

void ShowRewardedAdButton::OnSceneStart() {
    if (UiButton* button = object().Get<UiButton>()) button->Bind(*this, "OnClick");
}

// Sets no reward code, so the payment follows the one recorded last.
void ShowRewardedAdButton::OnClick() {
    if (AdManager* manager = AdManager::Instance()) manager->ShowRewarded();
}

const MethodTable& RewardButton::Methods() const {
    static const MethodTable table = MethodTable::For<RewardButton>()
                                         .Add("AddReward", &RewardButton::AddReward)
                                         .Add("ShowRewardVideo", &RewardButton::ShowRewardVideo);
    return table;
}

void RewardButton::OnSceneStart() {
    const auto& children = object().Children();
    // The label is expected on the second child; with fewer children no text is set. A rewardCount
    // of 50 reads "+50".
    if (children.size() < 2) return;
    if (UiText* label = children[1]->Get<UiText>()) label->text = Cat("+", rewardCount);
}

void RewardButton::AddReward() {
    // Nothing is added when the search finds no ScoreManager.
    if (ScoreManager* score = world().FindFirst<ScoreManager>()) score->IncrementToken(rewardCount);
}

}  // namespace fc

/*
 * Runs the shop page: a tile press picks a fish, BuyUpgrade takes its price, and an unlock
 * sequence then marks it owned. The owned flags live in the store; unlocked is a process-wide
 * cache of them that Owned reads, so it has to be filled before Owned is asked. Purchases and
 * video coins are settled in two steps, first recorded in pendingUnlocks_ or unpaidVideos_, then
 * completed by a sequence. OnHidden completes whatever is still recorded.
 */
#include "economy/upgrade_handler.h"

#include <algorithm>
#include <string>

#include "economy/coin_flight.h"
#include "economy/flag_list.h"
#include "economy/store_manager.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "screens/scene_lookup.h"
#include "screens/ui_handler.h"
#include "services/ad_manager.h"

namespace fc {

namespace {

constexpr int kTopVideoReward = 3000;
constexpr int kVideoRewardStep = 1000;
constexpr float kShopCreditDelay = 1.5f;

// Assigns into the existing struct, so the references unlocked, selectUpgrade and totalUpgrades
// stay bound to its fields.
FC_ON_FRESH_LAUNCH([] { UpgradeHandler::state = {}; });

UiText* PriceLabel(SceneObject* tile) {
    if (!tile) return nullptr;
    SceneObject* price = tile->FindChild("UpgradePrice");
    return price ? price->GetInChildren<UiText>(true) : nullptr;
}

void HideVideoButton(SceneObject* tile) {
    if (!tile) return;
    if (SceneObject* video = tile->FindChild("VideoBtn")) video->SetActive(false);
}

std::vector<bool> ReadOwned() {
    return ReadOwnedFlags(GameEnums::charactersBought, UpgradeHandler::totalUpgrades);
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

const MethodTable& UpgradeHandler::Methods() const {
    using U = UpgradeHandler;
    // The casts choose one overload each, since the bare names Selectupgrade and WatchToAddCoins
    // are ambiguous.
    static const MethodTable table =
        MethodTable::For<U>()
            .Add("Selectupgrade", static_cast<void (U::*)(int)>(&U::Selectupgrade))
            .Add("BuyUpgrade", &U::BuyUpgrade)
            .Add("WatchToUnlock", &U::WatchToUnlock)
            .Add("WatchToAddCoins", static_cast<void (U::*)()>(&U::WatchToAddCoins))
            .Add("AddCoinsFromVideo", &U::AddCoinsFromVideo)
            .Add("call_ingameui", &U::call_ingameui);
    return table;
}

int UpgradeHandler::Price(int i) const {
    if (i < 0 || i >= static_cast<int>(prices.size())) return 0;
    return prices[static_cast<size_t>(i)];
}

bool UpgradeHandler::Owned(int i) {
    return i >= 0 && i < static_cast<int>(unlocked.size()) && unlocked[static_cast<size_t>(i)];
}

void UpgradeHandler::ShowSelectButton() {
    if (SceneObject* btn = selectBtn.get()) btn->SetActive(Owned(selectUpgrade));
}

// Reads the stored list again before changing it, because upgradeunlockui::Freeclaim writes the
// same key and a write from an old cache would undo its claim.
void UpgradeHandler::MarkOwned(int i) {
    unlocked = ReadOwned();
    if (i >= 0 && i < static_cast<int>(unlocked.size())) unlocked[static_cast<size_t>(i)] = true;
    WriteFlagList(GameEnums::charactersBought, unlocked);
}

std::vector<bool> UpgradeHandler::GetUnlockedFishes() {
    unlocked = ReadOwned();
    // Index 0 is valid because the read pads a short list to totalUpgrades flags, 9 at the start.
    unlocked[0] = true;
    WriteFlagList(GameEnums::charactersBought, unlocked);
    return unlocked;
}

void UpgradeHandler::OnCreated() {
    GetUnlockedFishes();
    selectUpgrade = 0;
    for (size_t i = 0; i < upgrades.size(); ++i) {
        SceneObject* tile = upgrades[i].get();
        UiText* label = PriceLabel(tile);
        if (label) label->text = std::to_string(Price(static_cast<int>(i)));
        if (Owned(static_cast<int>(i))) {
            if (label) label->text = "Select";
            HideVideoButton(tile);
        }
    }
    if (!upgrades.empty())
        if (UiText* label = PriceLabel(upgrades[0].get())) label->text = "Select";
}

void UpgradeHandler::OnShown() {
    ShowSelectButton();
    if (UiText* label = BuyPriceTxt.get()) label->text = std::to_string(Price(selectUpgrade));
    unlocked = ReadOwned();
    log::Info(Cat("totalAvail upgrades ", unlocked.size()));
}

void UpgradeHandler::OnHidden() {
    // A fish already paid for is never lost: leaving the page before its unlock has run
    // finishes the unlock now (hiding the page ends the sequence that would have).
    std::vector<int> pending = std::move(pendingUnlocks_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly. The loop runs
    // over the local list because FinishUnlock erases from pendingUnlocks_.
    pendingUnlocks_.clear();
    for (int i : pending) FinishUnlock(i);
    // Nor are the coins of a watched video whose flight had not landed yet.
    if (unpaidVideos_ > 0)
        log::Info(Cat("UpgradeHandler: the shop was left during ", unpaidVideos_,
                      " coin flight(s); their coins are credited now"));
    while (unpaidVideos_ > 0) PayOneVideo();
}

// The tile's position among its siblings is the fish number, used for the preview child and the
// price alike. Previews are all hidden first, so a position with no preview child leaves none
// showing.
void UpgradeHandler::Selectupgrade(SceneObject& tr) {
    const int p = tr.SiblingIndex();
    if (SceneObject* preview = UpgradePreview.get()) {
        for (SceneObject* child : preview->Children()) child->SetActive(false);
        if (SceneObject* shown = preview->Child(p)) shown->SetActive(true);
    }
    selectUpgrade = p;
    ShowSelectButton();
    if (p != 0)
        if (UiText* label = BuyPriceTxt.get()) label->text = std::to_string(Price(p));
}

void UpgradeHandler::Selectupgrade(int tileIndex) {
    if (tileIndex < 0 || tileIndex >= static_cast<int>(upgrades.size())) return;
    if (SceneObject* tile = upgrades[static_cast<size_t>(tileIndex)].get()) Selectupgrade(*tile);
}

// The type argument is only logged; the fish bought is the one selected. With 2500 coins and fish
// 1 at 2000, the balance becomes 500 and fish 1 waits in pendingUnlocks_ until FinishUnlock.
void UpgradeHandler::BuyUpgrade(int type) {
    const int fish = selectUpgrade;
    log::Info(Cat("Current char ", fish, " isUnlocked ", TrueFalse(Owned(fish))));
    if (Owned(fish) || fish == 0) return;
    // Paid for already, unlock still to come: a second press takes nothing.
    if (std::find(pendingUnlocks_.begin(), pendingUnlocks_.end(), fish) != pendingUnlocks_.end())
        return;
    if (StoreManager::GetCoins() < Price(fish)) {
        log::Info(Cat("Not enough coins ", type));
        return;
    }
    StoreManager::DeductCoins(Price(fish));
    // Recorded before the sequence starts, so that FinishUnlock finds the entry to erase and
    // OnHidden can finish it if the sequence is cut short.
    pendingUnlocks_.push_back(fish);
    StartSequence(Unlock(fish, 0));
}

void UpgradeHandler::FinishUnlock(int i) {
    std::erase(pendingUnlocks_, i);
    MarkOwned(i);
    if (ParticleEffect* effect = unlockEffect.get()) effect->Play();
    ShowSelectButton();
    if (i >= 0 && i < static_cast<int>(upgrades.size())) {
        SceneObject* tile = upgrades[static_cast<size_t>(i)].get();
        if (UiText* label = PriceLabel(tile)) label->text = "Select";
        HideVideoButton(tile);
    }
}

// The fish number is a by-value parameter kept in the sequence, so selecting another tile during
// the wait does not change what unlocks.
TimedSequence UpgradeHandler::Unlock(int i, float delay) {
    log::Info(Cat("unlock ", i, " ", totalUpgrades));
    co_await WaitForSeconds{delay};
    FinishUnlock(i);
}

void UpgradeHandler::WatchToUnlock(int i) {
    StartSequence(Unlock(i, 0));
}

void UpgradeHandler::WatchToAddCoins(UiButton& btn) {
    AdManager::ShowVideoFor(kRewardShopCoins);
    if (reward >= kTopVideoReward) btn.interactable = false;
}

void UpgradeHandler::SetVideoButton(UiButton* btn) {
    videoButton_ = btn;
}

// With no button set, climbs from the reward label through its parents to the nearest object
// carrying a UiButton. If there is none, the video is still requested and no button is disabled.
void UpgradeHandler::WatchToAddCoins() {
    UiButton* btn = videoButton_.get();
    if (!btn) {
        // The button that carries the reward label.
        for (SceneObject* o = videoRewardCoinsTxt ? &videoRewardCoinsTxt->object() : nullptr;
             o && !btn; o = o->Parent())
            btn = o->Get<UiButton>();
    }
    if (btn) {
        WatchToAddCoins(*btn);
    } else {
        AdManager::ShowVideoFor(kRewardShopCoins);
    }
}

void UpgradeHandler::AddCoinsFromVideo() {
    LaunchCoinFlight(coinRef.get(), coinRef.get(), destinatioPoint.get(), kShopCoinFlight);
    // Counted before the sequence starts, so OnHidden can pay it if the page closes within the 1.5
    // second wait.
    ++unpaidVideos_;
    StartSequence(PayVideoCoins());
}

TimedSequence UpgradeHandler::PayVideoCoins() {
    co_await WaitForSeconds{kShopCreditDelay};
    // Paid already when the page was left in the meantime (flights pay in the order started).
    if (unpaidVideos_ > 0) PayOneVideo();
}

// The oldest unpaid video's coins, then the next video's larger reward.
void UpgradeHandler::PayOneVideo() {
    // Credits the current reward before raising it, so successive videos pay 1000, 2000, 3000 and
    // then 3000 each time. If the first two are both still unpaid when the page is left, OnHidden
    // pays 1000 + 2000 = 3000.
    --unpaidVideos_;
    StoreManager::AddCoins(reward, false);
    if (reward < kTopVideoReward) {
        reward += kVideoRewardStep;
        if (UiText* label = videoRewardCoinsTxt.get()) label->text = std::to_string(reward);
    }
}

void UpgradeHandler::call_ingameui() {
    log::Info("call_ingameui");
    if (UiHandler* registry = Registry(world())) {
        SetShown(registry->Upgrade_Page, false);
        SetShown(registry->InagmeUI_Page, true);
    }
}

}  // namespace fc

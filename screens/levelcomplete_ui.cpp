/*
 * Each show of the page raises two process-wide counters and starts up to two timed sequences, one
 * for the stars and one for the fish progress bar. When the bar fills, its sequence moves the
 * stored offer on and starts another that opens the free-claim page after a pause. The counters
 * outlive the scene, while a member flag holds the coin payment to one per component. The button
 * methods are entered by name in a method table and hand over to the run controller, the page
 * registry or the ad manager.
 */
#include "screens/levelcomplete_ui.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "economy/store_manager.h"
#include "economy/upgrade_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"
#include "screens/ui_handler.h"
#include "services/ad_manager.h"

namespace fc {

// The key counter is shared with the HUD (ingameui::ShowKeys) and the completion sequence.
FC_ON_FRESH_LAUNCH([] { levelcompleteui::state = {}; });

namespace {

constexpr int kChestCompletion = 9;
constexpr float kStarsDelay = 1.0f;
constexpr float kStarStep = 0.5f;
constexpr float kProgressDelay = 1.0f;
constexpr float kProgressPerSecond = 0.2f;
constexpr float kUnlockPageDelay = 0.5f;
// What the page grants when the scene has no page registry to say so.
constexpr int kDefaultStars = 3;

// A float as a short decimal: at most seven significant digits, no trailing zeros.
std::string ShortDecimal(float value) {
    // Seven digits with sign, point and exponent fit well within 32 characters, so nothing is cut
    // off.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

}  // namespace

const MethodTable& levelcompleteui::Methods() const {
    static const MethodTable table =
        MethodTable::For<levelcompleteui>()
            .Add("ResetLCStars", &levelcompleteui::ResetLCStars)
            .Add("call_nextlevel", &levelcompleteui::call_nextlevel)
            .Add("call_retry", &levelcompleteui::call_retry)
            .Add("call_chestpage", &levelcompleteui::call_chestpage)
            .Add("call_videoreward", &levelcompleteui::call_videoreward)
            .Add("call_upgradeunlockpage", &levelcompleteui::call_upgradeunlockpage);
    return table;
}

// The counters go up before the sequences start, because CalcFishProgress reads lvlcompleteCount
// as already including this completion.
void levelcompleteui::OnShown() {
    ++lvlcompleteCount;
    ++lvlCompleteForKeys;
    ResetLCStars();
    StartSequence(ShowStars());
    if (Store().GetInt(GameEnums::upgradesAvailable, 0) < UpgradeHandler::totalUpgrades)
        StartSequence(CalcFishProgress());
    // Only the show that brings the counter to exactly 9 turns the button on; this method doesn't
    // set the counter back.
    if (lvlCompleteForKeys == kChestCompletion) SetShown(chestBtn, true);

    // What stands above runs at each show. What follows runs once per component, so a page hidden
    // and shown again in the same scene doesn't pay twice.
    if (shownInThisScene_) return;
    shownInThisScene_ = true;
    int reward = kLevelRewardCoins;
    if (UiHandler* registry = Registry(world()))
        reward = registry->RewardCoins;
    else
        log::Error("levelcompleteui: no page registry; the default reward is paid");
    if (UiText* label = Reward_text.get()) label->text = Cat("+", reward);
    StoreManager::AddCoins(reward, true);
    if (UiText* label = levelInfoTxt.get())
        label->text = "Level " + std::to_string(GameManager::level + 1);
}

// Switches off the image and the animator of each star, so that ShowStars can start them one by
// one. Empty references and stars without an image are passed over.
void levelcompleteui::ResetLCStars() {
    for (const Ref<UiAnimator>& star : Star_Animators) {
        UiAnimator* animator = star.get();
        if (!animator) continue;
        if (UiImage* image = animator->object().Get<UiImage>()) image->SetEnabled(false);
        animator->SetEnabled(false);
    }
}

// Waits one second, then starts a star every half second: with three stars they start after 1.0,
// 1.5 and 2.0 seconds of waiting.
TimedSequence levelcompleteui::ShowStars() {
    co_await WaitForSeconds(kStarsDelay);
    int stars = kDefaultStars;
    if (UiHandler* registry = Registry(world())) stars = registry->starsCollected;
    log::Info(Cat("ShowStars ", stars));
    if (!SoundManager::obj) log::Error("levelcompleteui: no sound manager; the stars are silent");
    for (int i = 0; i < stars; ++i) {
        // The registry's count may be larger than the list of animators. A place without an
        // animator gives null here, and its step still takes its half second.
        UiAnimator* animator =
            static_cast<size_t>(i) < Star_Animators.size() ? Star_Animators[i].get() : nullptr;
        if (animator) {
            UiImage* image = animator->object().Get<UiImage>();
            animator->SetEnabled(true);
            if (image) image->SetEnabled(false);
            animator->SetEnabled(true);
            // Sound is optional: a missing manager, the mute setting or a star without a source
            // leaves the animation running in silence.
            if (SoundManager::obj && !SoundManager::ismutesound) {
                if (AudioSource* source = animator->object().Get<AudioSource>()) source->Play();
            }
        }
        co_await WaitForSeconds(kStarStep);
    }
}

// Moves the bar from the share of the completion before to the share of this one. With a target of
// 5 and a count of 3 it starts at 0.4 with the label at 40%, waits a second, then climbs 0.2 per
// second and reaches 0.6 about a second later.
TimedSequence levelcompleteui::CalcFishProgress() {
    UiImage* bar = upgradeunlockbar.get();
    if (!bar) {
        log::Error("levelcompleteui: no fish progress bar");
        co_return;
    }
    const float c = static_cast<float>(lvlcompleteCount);
    const float T = levelsTarget;
    bar->SetFillAmount((c - 1) / T);
    // Completions counted past the target (pages left early) still read a full bar.
    if (UiText* text = upgradeunlocktext.get())
        text->text = ShortDecimal(std::clamp((c - 1) / T * 100, 0.0f, 100.0f)) + "%";
    co_await WaitForSeconds(kProgressDelay);

    // A page left before its bar was full lets the next completion count past the target; the
    // bar then stops at full and the claim it missed comes now.
    const float target = c / T < 1.0f ? c / T : 1.0f;
    for (;;) {
        // Fetched again on each turn, since the bar may be gone after a wait. The sequence then
        // ends without a claim.
        bar = upgradeunlockbar.get();
        if (!bar) co_return;
        const float f = bar->FillAmount();
        if (f < target) {
            // This follows the game's clock, unlike the page fades, which use wall time. The last
            // step may pass the target by part of a frame's growth.
            bar->SetFillAmount(f + world().Time().deltaTime * kProgressPerSecond);
            if (UiText* text = upgradeunlocktext.get())
                text->text = std::to_string(static_cast<int>(bar->FillAmount() * 100)) + "%";
            co_await WaitForEndOfFrame{};
            continue;
        }
        // With a target of 5, a count of 4 stops the bar near 0.8 and claims nothing, while a
        // count of 5 fills it and claims.
        if (f >= 1.0f) ClaimNextFish();
        co_return;
    }
}

// Moves the stored offer past the current fish, and past the next one too if that is already
// owned: from 3 it goes to 4, or to 5 when flag 4 is set.
void levelcompleteui::ClaimNextFish() {
    KeyValueStore& store = Store();
    const int offered = store.GetInt(GameEnums::upgradesAvailable, 0);
    const std::vector<bool> flags = UpgradeHandler::GetUnlockedFishes();
    const size_t after = static_cast<size_t>(offered) + 1;
    // The sign needs its own test: an offer of -1 would wrap `after` round to 0 and pass the size
    // check. Returning here leaves both the offer and the counter as they are.
    if (offered < 0 || after >= flags.size()) {
        // The last fish is on offer: there is none after it to move the offer to.
        log::Info(Cat("fishesAvailable: ", offered, " is the last fish; nothing more to claim"));
        return;
    }
    const bool nextOwned = flags[after];
    log::Info(
        Cat("fishesAvailable: ", offered, " is Next unlocked? ", nextOwned ? "True" : "False"));
    store.SetInt(GameEnums::upgradesAvailable, offered + (nextOwned ? 2 : 1));
    // Back to 1, not 0: the next show raises it to 2 and so starts its bar at (2 - 1) / 5, or 20%.
    // With a target of 5, the following claim therefore comes after four more shows.
    lvlcompleteCount = 1;
    call_upgradeunlockpage();
}

void levelcompleteui::call_nextlevel() {
    log::Info("call_nextlevel");
    if (GameManager* gm = RunController(world()))
        gm->NextLevel();
    else
        log::Error("levelcompleteui: no run controller");
}

void levelcompleteui::call_retry() {
    log::Info("call_retry");
    if (GameManager* gm = RunController(world()))
        gm->RestartButton();
    else
        log::Error("levelcompleteui: no run controller");
}

void levelcompleteui::call_chestpage() {
    log::Info("call_chestpage");
    if (UiHandler* registry = Registry(world()))
        SetShown(registry->Chest_Page, true);
    else
        log::Error("levelcompleteui: no page registry; no chest page");
    // The button goes away even when no registry was found and no chest page could open.
    SetShown(chestBtn, false);
}

void levelcompleteui::call_videoreward() {
    log::Info("call_videoreward");
    if (!AdManager::ShowVideoFor(kRewardCoinFlight))
        log::Error("levelcompleteui: no ad manager; no video");
}

void levelcompleteui::call_upgradeunlockpage() {
    StartSequence(ShowUnlockPageLater());
}

TimedSequence levelcompleteui::ShowUnlockPageLater() {
    // The registry is looked up after this wait, so no pointer to it is held while the sequence is
    // suspended.
    co_await WaitForSeconds(kUnlockPageDelay);
    if (UiHandler* registry = Registry(world()))
        SetShown(registry->Upgradeunlock_Page, true);
    else
        log::Error("levelcompleteui: no page registry; no free-claim page");
}

}  // namespace fc

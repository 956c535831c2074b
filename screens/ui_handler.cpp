#include "screens/ui_handler.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_text.h"
#include "run/game_manager.h"
#include "screens/levelcomplete_ui.h"
#include "screens/scene_lookup.h"
#include "services/ad_manager.h"

namespace fc {

FC_ON_FRESH_LAUNCH([] { UiHandler::_instance = nullptr; });

namespace {

constexpr int kStarsCollected = 3;
// One key per three completions; the ninth fills the chest and starts the count again.
constexpr int kCompletionsPerKey = 3;
constexpr int kKeysPerChest = 3;

}  // namespace

void UiHandler::OnSceneStart() {
    _instance = this;
    RewardCoins = kLevelRewardCoins;
    starsCollected = kStarsCollected;
    SetShown(Settings_Page, false);
    SetShown(Lcomplete_Page, false);
    SetShown(Lfail_Page, false);
    SetShown(Upgrade_Page, false);
    SetShown(Chest_Page, false);
    SetShown(Upgradeunlock_Page, false);
    SetShown(LSkip_Page, false);
}

const MethodTable& ingameui::Methods() const {
    static const MethodTable table = MethodTable::For<ingameui>()
                                         .Add("ShowKeys", &ingameui::ShowKeys)
                                         .Add("call_settings", &ingameui::call_settings)
                                         .Add("call_reset", &ingameui::call_reset)
                                         .Add("call_skiplvl", &ingameui::call_skiplvl)
                                         .Add("call_upgrade", &ingameui::call_upgrade);
    return table;
}

void ingameui::OnSceneStart() {
    if (UiText* label = Levelnum.get())
        label->text = "Level: " + std::to_string(GameManager::level + 1);
    ShowKeys();
}

void ingameui::ShowKeys() {
    int& completed = levelcompleteui::lvlCompleteForKeys;
    // Keys are only ever shown here; a fresh scene starts with them hidden.
    for (int key = 0; key < kKeysPerChest; ++key) {
        if (completed < (key + 1) * kCompletionsPerKey) break;
        if (static_cast<size_t>(key) < activeKeys.size())
            SetShown(activeKeys[static_cast<size_t>(key)], true);
    }
    if (completed >= kKeysPerChest * kCompletionsPerKey) completed = 0;
}

void ingameui::call_settings() {
    log::Info("call_settings");
    // The help holds game time at 0, and the page's show runs in game time: a page opened
    // under the hold would never finish coming in, nor take a tap.
    if (GameManager* gm = RunController(world())) gm->EndHelpHold();
    if (UiHandler* registry = Registry(world())) SetShown(registry->Settings_Page, true);
    // Holds the run while the page is open; the page lets it go again when it closes.
    if (GameManager* gm = RunController(world())) gm->gameIsOver = true;
}

void ingameui::call_reset() {
    log::Info("call_reset");
    if (GameManager* gm = RunController(world())) gm->RestartButton();
}

void ingameui::call_skiplvl() {
    log::Info("call_skiplvl");
    GameManager* gm = RunController(world());
    // A skip already under way: a second video would pay nothing.
    if (gm && gm->LevelChangeUnderWay()) {
        log::Info("call_skiplvl: a level change is already under way");
        return;
    }
    // With an ad service the skip waits for the earned reward; without one it happens now.
    if (AdManager::ShowVideoFor(kRewardSkipLevel)) return;
    if (gm) gm->SkipLevel();
}

void ingameui::call_upgrade() {
    log::Info("call_upgrade");
    if (GameManager* gm = RunController(world())) gm->EndHelpHold();  // as for the settings
    if (UiHandler* registry = Registry(world())) {
        SetShown(registry->InagmeUI_Page, false);
        SetShown(registry->Upgrade_Page, true);
    }
}

}  // namespace fc

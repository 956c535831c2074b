/*
 * Offers one fish for free: OnShown takes its number from the store and shows its model, and
 * Freeclaim sets that fish's flag in the owned list the shop also uses. Freeclaim relies on the
 * number OnShown left in unlocked, so the page has to be shown first. Claiming then switches to
 * the shop, while closeclaimpage only hides the page.
 */
#include "economy/upgrade_unlock_ui.h"

#include <algorithm>

#include "economy/flag_list.h"
#include "economy/upgrade_handler.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "run/game_enums.h"
#include "screens/scene_lookup.h"
#include "screens/ui_handler.h"

namespace fc {

namespace {

FC_ON_FRESH_LAUNCH([] { upgradeunlockui::state = {}; });

void ShowOnly(const std::vector<ObjRef>& models, int shown) {
    for (size_t i = 0; i < models.size(); ++i)
        if (SceneObject* m = models[i].get()) m->SetActive(static_cast<int>(i) == shown);
}

}  // namespace

const MethodTable& upgradeunlockui::Methods() const {
    static const MethodTable table = MethodTable::For<upgradeunlockui>()
                                         .Add("SetupFish", &upgradeunlockui::SetupFish)
                                         .Add("Freeclaim", &upgradeunlockui::Freeclaim)
                                         .Add("closeclaimpage", &upgradeunlockui::closeclaimpage);
    return table;
}

void upgradeunlockui::OnShown() {
    SetupFish();
    // Kept at 0 or above, since std::clamp needs a low bound no greater than the high one; an
    // empty list gives 0. With 9 models, a stored 12 becomes 8.
    const int last = std::max(static_cast<int>(fishes.size()) - 1, 0);
    unlocked = std::clamp(Store().GetInt(GameEnums::upgradesAvailable, 0), 0, last);
    ShowOnly(fishes, unlocked);
}

void upgradeunlockui::SetupFish() {
    ShowOnly(fishes, selectedFish);
}

void upgradeunlockui::Freeclaim() {
    // Read afresh so that flags stored since the last claim are kept, and written before the shop
    // opens, since its OnShown reads the list again.
    upunlocked = ReadOwnedFlags(GameEnums::charactersBought, UpgradeHandler::totalUpgrades);
    if (unlocked >= 0 && unlocked < static_cast<int>(upunlocked.size()))
        upunlocked[static_cast<size_t>(unlocked)] = true;
    WriteFlagList(GameEnums::charactersBought, upunlocked);
    if (UiHandler* registry = Registry(world())) {
        SetShown(registry->Upgradeunlock_Page, false);
        SetShown(registry->Upgrade_Page, true);
    }
}

void upgradeunlockui::closeclaimpage() {
    if (UiHandler* registry = Registry(world())) SetShown(registry->Upgradeunlock_Page, false);
}

}  // namespace fc

// Pages of the economy: the fish shop, the chest page and the free claim.
#include "content/pages.h"
#include "run/game_manager.h"

namespace fc::content {

void BuildEconomyPages(Ui& ui, SceneObject& canvas, GameManager& /*gm*/, SceneObject& hud,
                       PageSet& pages) {
    SceneObject& upgrade = ui.Page("Upgrade", canvas, kPanel);
    ui.Label("ShopTitle", upgrade, "FISH SHOP", kCentre, {0, 760}, {800, 140}, 96);
    ui.Switch("ShopBackButton", upgrade, "BACK", {0, -760}, &hud, false);

    SceneObject& chest = ui.Page("Chest", canvas, kPanel);
    ui.Label("ChestTitle", chest, "CHESTS", kCentre, {0, 760}, {800, 140}, 96);
    ui.Switch("ChestBackButton", chest, "BACK", {0, -760}, nullptr, false);

    SceneObject& unlock = ui.Page("UpgradeUnlock", canvas, kPanel);
    ui.Label("UnlockTitle", unlock, "NEW FISH!", kCentre, {0, 600}, {800, 140}, 96);
    ui.Switch("UnlockCloseButton", unlock, "CLOSE", {0, -600}, nullptr, false);

    pages.upgrade = &upgrade;
    pages.chest = &chest;
    pages.unlock = &unlock;
}

}  // namespace fc::content

/*
 * Builds the shared fish shapes and skins, checks and stores the player's choice, and dresses the
 * fish on the carrier. Reading and storing the choice go through the same ownership test, so a
 * stored number that no longer qualifies falls back to fish 0. The rider reads the choice once at
 * the scene's start, so a later choice shows from the next scene start.
 */
#include "content/fish_look.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/meshes.h"
#include "economy/upgrade_handler.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/store/key_value_store.h"

namespace fc::content {

namespace {

// Uses the list in memory, or asks UpgradeHandler for it when that list is empty. A number past
// the end of the list counts as not owned.
bool Owns(int fish) {
    if (fish == 0) return true;  // owned from the start
    std::vector<bool> owned = UpgradeHandler::unlocked;
    if (owned.empty()) owned = UpgradeHandler::GetUnlockedFishes();
    return fish > 0 && fish < static_cast<int>(owned.size()) && owned[static_cast<size_t>(fish)];
}

constexpr float kSwayDegrees = 8;
constexpr float kSwayPerSecond = 1.3f;

}  // namespace

// Built on the first call and shared afterwards, so callers use the same meshes and materials.
const FishLook& Fish() {
    static const FishLook look = [] {
        FishLook l;
        for (int s = 0; s < 3; ++s)
            l.shapes.push_back(MakeFish(("shop_fish_" + std::to_string(s)).c_str(), s));
        l.skins.push_back(std::make_shared<Material>("shop_fish_orange", Color{1, 0.55f, 0.1f, 1}));
        l.skins.push_back(std::make_shared<Material>("shop_fish_blue", Color{0.2f, 0.6f, 1, 1}));
        l.skins.push_back(std::make_shared<Material>("shop_fish_pink", Color{1, 0.4f, 0.75f, 1}));
        return l;
    }();
    return look;
}

int StoredChosenFish() {
    const int fish = Store().GetInt(kChosenFishKey, 0);
    if (fish < 0 || fish >= kFishCount) {
        log::Error(Cat("chosen fish ", fish, " is not a fish; fish 0 rides"));
        return 0;
    }
    if (!Owns(fish)) {
        log::Error(Cat("chosen fish ", fish, " is not owned; fish 0 rides"));
        return 0;
    }
    return fish;
}

// A refused choice leaves the stored one unchanged.
bool StoreChosenFish(int fish) {
    if (fish < 0 || fish >= kFishCount || !Owns(fish)) {
        log::Error(Cat("can't choose fish ", fish, ": not a fish the player owns"));
        return false;
    }
    Store().SetInt(kChosenFishKey, fish);
    return true;
}

void FishRider::OnSceneStart() {
    // At the scene's start, when the shop has read the owned fish.
    fish_ = StoredChosenFish();
    const FishLook& look = Fish();
    // Fish 7 gets shape 1 (7 % 3) and skin 2 (7 / 3). The range check in StoredChosenFish keeps
    // both indexes within 0 to 2.
    if (auto* filter = object().Get<MeshFilter>())
        filter->SetSharedMesh(look.shapes[static_cast<size_t>(fish_ % 3)]);
    if (auto* renderer = object().Get<MeshRenderer>())
        renderer->SetMaterial(look.skins[static_cast<size_t>(fish_ / 3)]);
}

// The factor 6.2831853 turns sways per second into radians, so the fish makes 1.3 full sways a
// second, between 82 and 98 degrees around its side-on pose.
void FishRider::OnFrame() {
    time_ += world().Time().deltaTime;
    object().SetLocalRotation(
        Quat::Euler(0, 90 + kSwayDegrees * std::sin(time_ * kSwayPerSecond * 6.2831853f), 0));
}

}  // namespace fc::content

// The nine fish: three shapes in three skins (fish i has shape i % 3 and skin i / 3), shared by
// the shop's pictures and the fish that rides on the carrier, and the fish the player chose to
// ride with SELECT.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "run/game_enums.h"  // kChosenFishKey

namespace fc::content {

inline constexpr int kFishCount = 9;

struct FishLook {
    std::vector<MeshPtr> shapes;
    std::vector<MaterialPtr> skins;
};
const FishLook& Fish();

// The stored choice, or 0 (with a log line) when the stored number is not a fish the player
// owns; 0 when nothing was chosen yet.
int StoredChosenFish();
// Stores `fish` as the choice when the player owns it; false (and a log line) otherwise.
bool StoreChosenFish(int fish);

// The fish on the carrier: wears the chosen fish's shape and skin from the level's start, and
// sways a little as it rides.
class FishRider final : public Component {
    FC_COMPONENT(FishRider)
public:
    void OnSceneStart() override;
    void OnFrame() override;
    int Riding() const { return fish_; }

private:
    int fish_ = 0;
    float time_ = 0;
};

}  // namespace fc::content

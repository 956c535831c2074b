// What the fish shop shows of the player's choices: a frame round the tile being looked at, a
// lock on every fish not owned yet and its model as a dark silhouette, a tick on the fish chosen
// with SELECT, and "NOT ENOUGH COINS" with a shake of the price when BUY cannot be paid.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"

namespace fc {
class UiText;
class UiModel;
class UpgradeHandler;
}  // namespace fc

namespace fc::content {

class ShopLook final : public Component {
    FC_COMPONENT(ShopLook)
public:
    static constexpr float kNoticeSeconds = 1.4f;
    static constexpr float kShakeSeconds = 0.4f;

    Ref<UpgradeHandler> shop;
    ObjRef frame;                      // moves to the tile being looked at
    std::vector<ObjRef> locks;         // one per tile
    std::vector<Ref<UiModel>> models;  // the fish on each tile
    std::vector<ObjRef> ticks;         // one per tile
    ObjRef notice;                     // "NOT ENOUGH COINS"
    Ref<UiText> price;                 // shaken with the notice
    Vec2 priceAt;                      // the price's anchored position at rest

    // Bound before the shop's own BUY: the notice when the coins do not reach the price.
    void CheckBuy();
    // Bound to SELECT: the fish being looked at is stored as the one that rides on the carrier,
    // and the tick moves to it.
    void Choose();
    int Chosen() const { return chosen_; }
    bool NoticeShown() const;

    void OnSceneStart() override;
    void OnShown() override;
    void OnFrame() override;
    const MethodTable& Methods() const override;

private:
    float noticeLeft_ = 0;
    int chosen_ = 0;
};

}  // namespace fc::content

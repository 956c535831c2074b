/*
 * Redraws the shop's state every frame from what UpgradeHandler holds, so a purchase or a new
 * selection needs no signal to show up here. The buttons change only two private values: CheckBuy
 * starts the notice countdown and Choose moves the chosen fish. OnFrame turns both into visible
 * state, and opening the page ends a leftover notice.
 */
#include "content/shop_look.h"

#include <cmath>

#include "content/fish_look.h"
#include "economy/store_manager.h"
#include "economy/upgrade_handler.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/ui_model.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace fc::content {

void ShopLook::CheckBuy() {
    UpgradeHandler* s = shop.get();
    if (!s) return;
    const int fish = UpgradeHandler::selectUpgrade;
    const bool owned = fish >= 0 && fish < static_cast<int>(UpgradeHandler::unlocked.size()) &&
                       UpgradeHandler::unlocked[static_cast<size_t>(fish)];
    // Fish 0 counts as owned from the start, as it does in OnFrame, so neither it nor an owned
    // fish can raise the notice.
    if (fish == 0 || owned) return;
    if (StoreManager::GetCoins() >= s->Price(fish)) return;
    noticeLeft_ = kNoticeSeconds;
}

// The tick moves only if StoreChosenFish accepts the fish, so a refused choice leaves the old one
// showing.
void ShopLook::Choose() {
    // Kept for the carrier: the chosen fish rides from the next level on.
    if (StoreChosenFish(UpgradeHandler::selectUpgrade)) chosen_ = UpgradeHandler::selectUpgrade;
}

void ShopLook::OnSceneStart() {
    chosen_ = StoredChosenFish();
}

bool ShopLook::NoticeShown() const {
    const SceneObject* n = notice.get();
    return n && n->ActiveInHierarchy();
}

void ShopLook::OnShown() {
    noticeLeft_ = 0;
}

void ShopLook::OnFrame() {
    const float dt = world().Time().deltaTime;
    const int looked = UpgradeHandler::selectUpgrade;
    const auto& owned = UpgradeHandler::unlocked;
    UpgradeHandler* s = shop.get();
    for (size_t i = 0; i < locks.size(); ++i) {
        // A tile beyond the end of the unlocked list counts as not owned.
        const bool has = i == 0 || (i < owned.size() && owned[i]);
        if (SceneObject* l = locks[i].get()) l->SetActive(!has);
        if (i < models.size())
            if (UiModel* m = models[i].get()) m->silhouetted = !has;
        if (i < ticks.size())
            if (SceneObject* t = ticks[i].get())
                t->SetActive(has && static_cast<int>(i) == chosen_);
    }
    if (SceneObject* f = frame.get();
        f && s && looked >= 0 && looked < static_cast<int>(s->upgrades.size())) {
        SceneObject* tile = s->upgrades[static_cast<size_t>(looked)].get();
        UiRect* fr = f->Get<UiRect>();
        if (tile && fr) {
            if (UiRect* tr = tile->Get<UiRect>()) fr->SetAnchoredPosition(tr->AnchoredPosition());
        }
    }
    // Stopping at zero keeps the countdown from running negative while no notice is due.
    noticeLeft_ = std::max(0.0f, noticeLeft_ - dt);
    if (SceneObject* n = notice.get()) n->SetActive(noticeLeft_ > 0);
    if (UiText* p = price.get()) {
        // The shake fills the first part of the notice: at 1.4 s left shakeFor is 0.4, at 1.0 s it
        // is 0, and the swing shrinks from at most 18 to nothing.
        const float shakeFor = noticeLeft_ - (kNoticeSeconds - kShakeSeconds);
        const float dx = shakeFor > 0 ? 18 * std::sin(shakeFor * 60) * shakeFor / kShakeSeconds : 0;
        if (UiRect* r = p->object().Get<UiRect>()) r->SetAnchoredPosition(priceAt + Vec2{dx, 0});
        p->color = shakeFor > 0 ? Color{1, 0.35f, 0.3f, 1} : Color{1.0f, 0.85f, 0.2f, 1};
    }
}

const MethodTable& ShopLook::Methods() const {
    static const MethodTable t = MethodTable::For<ShopLook>()
                                     .Add("CheckBuy", &ShopLook::CheckBuy)
                                     .Add("Choose", &ShopLook::Choose);
    return t;
}

}  // namespace fc::content

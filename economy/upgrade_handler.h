// The fish shop: nine fish, their prices, the owned-fish flags stored as a packed flag list,
// buying, previewing, and coins for watching videos.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class ParticleEffect;
class UiButton;
class UiText;

// What every UpgradeHandler shares, for the whole run of the app.
struct UpgradeHandlerState {
    std::vector<bool> unlocked;
    int selectUpgrade = 0;
    int totalUpgrades = 9;
};

class UpgradeHandler final : public Component {
    FC_COMPONENT(UpgradeHandler)
public:
    std::vector<ObjRef> upgrades;  // the tiles, in fish order (tile i is child i of its parent)
    Ref<ParticleEffect> unlockEffect;
    Ref<UiText> BuyPriceTxt;
    ObjRef selectBtn;
    ObjRef UpgradePreview;
    ObjRef coinRef;
    ObjRef destinatioPoint;
    Ref<UiText> videoRewardCoinsTxt;

    // The process-wide state (UpgradeHandlerState), one struct: survives scene reloads, assigned
    // back to its initial values on a fresh launch.
    static inline UpgradeHandlerState state;
    static inline std::vector<bool>& unlocked = state.unlocked;
    static inline int& selectUpgrade = state.selectUpgrade;
    static inline int& totalUpgrades = state.totalUpgrades;

    void OnCreated() override;
    void OnShown() override;
    static std::vector<bool> GetUnlockedFishes();
    void Selectupgrade(SceneObject& tr);
    void Selectupgrade(int tileIndex);  // by position, for scripts and bindings
    void BuyUpgrade(int type);
    TimedSequence Unlock(int i, float delay);
    void WatchToUnlock(int i);
    void WatchToAddCoins(UiButton& btn);
    void WatchToAddCoins();  // the scene's video button
    void AddCoinsFromVideo();
    void call_ingameui();
    const MethodTable& Methods() const override;

    void OnHidden() override;

    int Reward() const { return reward; }
    int Price(int i) const;
    // The scene's coin-video button, for the handler that takes no argument.
    void SetVideoButton(UiButton* btn);

private:
    static bool Owned(int i);
    void ShowSelectButton();
    void MarkOwned(int i);
    void FinishUnlock(int i);
    TimedSequence PayVideoCoins();
    void PayOneVideo();

    std::vector<int> prices{0,     2000,  3000,  5000,  6000,  8000, 10000,
                            12000, 13000, 15000, 18000, 20000, 25000};
    int reward = 1000;
    Ref<UiButton> videoButton_;
    std::vector<int> pendingUnlocks_;  // paid for, unlock sequence not yet run
    int unpaidVideos_ = 0;             // watched, coin flight under way, credit not yet paid
};

}  // namespace fc

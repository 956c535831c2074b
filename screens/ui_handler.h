// The game scene's page registry, and the in-game HUD.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class UiText;

// The coins a completed level pays, unless the scene's registry says otherwise.
inline constexpr int kLevelRewardCoins = 1000;

class UiHandler final : public Component {
    FC_COMPONENT(UiHandler)
public:
    ObjRef Settings_Page;
    ObjRef Lcomplete_Page;
    ObjRef Lfail_Page;
    ObjRef InagmeUI_Page;
    ObjRef Upgrade_Page;
    ObjRef Chest_Page;
    ObjRef Upgradeunlock_Page;
    ObjRef LSkip_Page;
    ObjRef comingSoonPage;
    int RewardCoins = kLevelRewardCoins;
    int starsCollected = 3;

    static inline Ref<UiHandler> _instance;

    void OnSceneStart() override;
};

class ingameui final : public Component {
    FC_COMPONENT(ingameui)
public:
    Ref<UiText> Levelnum;
    std::vector<ObjRef> activeKeys;  // three key icons, hidden at the start

    void OnSceneStart() override;
    void ShowKeys();
    void call_settings();
    void call_reset();
    void call_skiplvl();
    void call_upgrade();
    const MethodTable& Methods() const override;
};

}  // namespace fc

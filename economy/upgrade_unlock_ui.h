// The free-claim page: shows the fish on offer and makes it owned with one press.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

// What every upgradeunlockui shares, for the whole run of the app.
struct UpgradeUnlockState {
    int selectedFish = 0;
    std::vector<bool> upunlocked;
};

class upgradeunlockui final : public Component {
    FC_COMPONENT(upgradeunlockui)
public:
    std::vector<ObjRef> fishes;  // one model per fish, in fish order

    // The process-wide state (UpgradeUnlockState), one struct: survives scene reloads, assigned
    // back to its initial values on a fresh launch.
    static inline UpgradeUnlockState state;
    static inline int& selectedFish = state.selectedFish;
    static inline std::vector<bool>& upunlocked = state.upunlocked;

    void OnShown() override;
    void SetupFish();
    void Freeclaim();
    void closeclaimpage();
    const MethodTable& Methods() const override;

    int Offered() const { return unlocked; }

private:
    int unlocked = 0;  // the fish shown and claimable here
};

}  // namespace fc

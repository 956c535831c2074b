// The free-claim page: shows the fish on offer and makes it owned with one press.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class upgradeunlockui final : public Component {
    FC_COMPONENT(upgradeunlockui)
public:
    std::vector<ObjRef> fishes;  // one model per fish, in fish order

    static inline int selectedFish = 0;
    static inline std::vector<bool> upunlocked;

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

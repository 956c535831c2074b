// The rate popup: slides in from above with a text and a row of stars; four or five stars offer
// the store page, fewer a thank-you. Either answer is stored ("IsRated" = "true") and the popup
// is never offered again. Closing without an answer leaves it to be offered next time.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class UiText;

using RateSuccessCheck = std::function<void()>;

class RatePopHandler final : public Component {
    FC_COMPONENT(RatePopHandler)
public:
    ObjRef PopUp;                   // the panel that slides in
    std::vector<ObjRef> FillStars;  // filled-star images, star 1 first
    ObjRef RateBtn;
    ObjRef ThankYouBtn;
    Ref<UiText> Desc;

    static inline Ref<RatePopHandler> instance;

    // Raised when the player has answered. Adding and removing are safe from any thread.
    class Event {
    public:
        using Id = uint64_t;
        Id Add(RateSuccessCheck handler);
        bool Remove(Id id);
        int Count() const;
        void Raise() const;
        void Clear();

    private:
        mutable std::mutex mutex_;
        std::vector<std::pair<Id, RateSuccessCheck>> handlers_;
        Id next_ = 1;
    };
    static Event RateSuccessCallBack;

    void OnCreated() override;
    void Open();
    void StarClick(int StarCount);
    void RateClick();
    void ThankYouClick();
    void Close();
    const MethodTable& Methods() const override;
};

// Points the run controller's rate hooks (LevelFlowHooks) at the ad manager's rate values (its
// level number, text and popup page) and at the registered popup. Without an ad manager (the
// game scene launched on its own) the scene's RateSettings stand in; a manager without a popup
// page of its own uses the scene's. Safe to call more than once.
void InstallRatePopupHooks();

// The store-app page of the app with this identifier.
std::string StoreAppPage(const std::string& packageName);

}  // namespace fc

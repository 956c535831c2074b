// The rate popup: slides in from above with a text and a row of stars; four or five stars offer
// the store page, fewer a thank-you. Either answer is stored ("IsRated" = "true") and the popup
// is never offered again. Closing without an answer leaves it to be offered next time.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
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

// The rate offer, as the level flow asks for it. The values are the ad manager's (its level
// number, text and popup page); without an ad manager (the game scene launched on its own) the
// scene's RateSettings stand in, and a manager without a popup page of its own uses the scene's.
//
// The level number (1 for the first level) whose completion offers the rate popup; nullopt
// when there is neither an ad manager nor RateSettings.
std::optional<int> RateOfferLevel();
// Shows the rate popup page and opens the popup on it. False when a piece is missing (no page,
// or no popup registered once the page is shown).
bool OpenRatePopup();

// The store-app page of the app with this identifier.
std::string StoreAppPage(const std::string& packageName);

}  // namespace fc

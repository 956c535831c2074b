// The coin wallet: one balance in the key-value store, a cache of it, and the list of handlers
// told after every change. Balance labels on the pages refresh through that list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/tween/tween.h"

namespace fc {

class UiText;

using CoinsUpdateStatus = std::function<void()>;

class StoreManager {
public:
    static inline int totalCoins = 0;  // the balance as last read or written

    static int GetCoins();
    static void AddCoins(int _coins, bool toastEnable);
    static void DeductCoins(int coins);

    // The notification list: handlers are called in subscription order after every change.
    // Subscribing twice gives two entries; unsubscribing removes one entry of that handler.
    using HandlerId = uint64_t;
    struct Subscription {
        HandlerId id;
        CoinsUpdateStatus handler;
    };
    static HandlerId Subscribe(CoinsUpdateStatus handler);
    static void Unsubscribe(HandlerId id);
    static int SubscriberCount();
};

// A balance label: "+" and the balance, refreshed on every change while shown. A change counts
// up (or down) to the new balance in a moment; a label that is shown starts at the balance.
class CoinsStatus final : public Component {
    FC_COMPONENT(CoinsStatus)
public:
    Ref<UiText> txt;  // may be left empty: the first label on the object or below it

    CoinsStatus() = default;
    // A copy starts unsubscribed: the subscription belongs to the label it was made for.
    CoinsStatus(const CoinsStatus& other) : Component(other), txt(other.txt) {}

    static constexpr float kCountSeconds = 0.6f;

    void OnShown() override;
    void OnHidden() override;
    void updateCoins();

    // The number the label shows now (-1 before it has shown one).
    int Shown() const { return shown_; }

private:
    StoreManager::HandlerId subscription_ = 0;
    int shown_ = -1;
    TweenHandle counting_;
    void Show(int coins);
};

}  // namespace fc

/*
 * Keeps the coin balance in the key-value store with a cached copy in totalCoins, and tells
 * subscribed handlers after a change. AddCoins and DeductCoins clamp, store and then notify, so a
 * handler that calls GetCoins reads the new balance. A shown label subscribes in OnShown, counts
 * from its displayed number to the balance, and must unsubscribe in OnHidden because its handler
 * captures the label itself.
 */
#include "economy/store_manager.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"

namespace fc {

namespace {

using SubscriptionList = std::vector<StoreManager::Subscription>;

// The list is replaced, never edited in place: a change copies the current list under the lock
// and swaps the copy in, and a notification calls a snapshot outside the lock, so a handler may
// subscribe or unsubscribe while it runs.
struct SubscriberList {
    std::mutex lock;
    std::shared_ptr<const SubscriptionList> list = std::make_shared<const SubscriptionList>();
};

SubscriberList& Subscribers() {
    static SubscriberList subscribers;
    return subscribers;
}

std::shared_ptr<const SubscriptionList> SubscriberSnapshot() {
    SubscriberList& s = Subscribers();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.list;
}

// Starts at 1 so that 0 can mean "not subscribed" in CoinsStatus. A fresh launch empties the list
// but leaves this counter alone, so an old id cannot remove a newer entry.
std::atomic<StoreManager::HandlerId> g_nextId{1};

// The edit works on the copy and returns whether to publish it; false discards the copy. It runs
// with the lock held, so it must not subscribe or unsubscribe itself.
template <class Edit>
void ChangeList(Edit edit) {
    SubscriberList& s = Subscribers();
    std::lock_guard<std::mutex> hold(s.lock);
    auto next = std::make_shared<SubscriptionList>(*s.list);
    if (edit(*next)) s.list = std::move(next);
}

void NotifySubscribers() {
    std::shared_ptr<const SubscriptionList> snapshot = SubscriberSnapshot();
    for (const auto& sub : *snapshot)
        if (sub.handler) sub.handler();
}

// Sums arrive in 64 bits, so they cannot overflow before the clamp: 2147483647 + 1000 becomes
// 2147483647, and 500 - 2000 becomes 0.
int ClampCoins(int64_t value) {
    constexpr int64_t kTop = std::numeric_limits<int32_t>::max();
    if (value < 0) return 0;
    if (value > kTop) return static_cast<int>(kTop);
    return static_cast<int>(value);
}

}  // namespace

FC_ON_FRESH_LAUNCH([] {
    StoreManager::totalCoins = 0;
    ChangeList([](SubscriptionList& l) {
        l.clear();
        return true;
    });
});

int StoreManager::GetCoins() {
    totalCoins = Store().GetInt(GameEnums::totalCoins, totalCoins);
    return totalCoins;
}

void StoreManager::AddCoins(int _coins, bool /*toastEnable*/) {
    totalCoins = GetCoins();
    totalCoins = ClampCoins(static_cast<int64_t>(totalCoins) + _coins);
    Store().SetInt(GameEnums::totalCoins, totalCoins);
    NotifySubscribers();
    log::Error(Cat("-->> AddCoins ", _coins));
}

// Subtracts from the cached balance without reading the store, so call GetCoins first, as
// BuyUpgrade does in its price check.
void StoreManager::DeductCoins(int coins) {
    totalCoins = ClampCoins(static_cast<int64_t>(totalCoins) - coins);
    Store().SetInt(GameEnums::totalCoins, totalCoins);
    NotifySubscribers();
}

StoreManager::HandlerId StoreManager::Subscribe(CoinsUpdateStatus handler) {
    const HandlerId id = g_nextId.fetch_add(1);
    ChangeList([&](SubscriptionList& l) {
        l.push_back({id, handler});
        return true;
    });
    return id;
}

void StoreManager::Unsubscribe(HandlerId id) {
    ChangeList([&](SubscriptionList& l) {
        for (auto it = l.begin(); it != l.end(); ++it) {
            if (it->id == id) {
                l.erase(it);
                return true;
            }
        }
        return false;
    });
}

int StoreManager::SubscriberCount() {
    return static_cast<int>(SubscriberSnapshot()->size());
}

void CoinsStatus::OnShown() {
    if (subscription_ == 0) subscription_ = StoreManager::Subscribe([this] { updateCoins(); });
    if (!txt) txt = object().GetInChildren<UiText>(true);
    world().Get<Tweens>().Kill(counting_);
    Show(StoreManager::GetCoins());
}

void CoinsStatus::OnHidden() {
    if (subscription_ != 0) StoreManager::Unsubscribe(subscription_);
    subscription_ = 0;
}

void CoinsStatus::Show(int coins) {
    shown_ = coins;
    if (UiText* label = txt.get()) label->text = Cat("+", coins);
}

// Each tween step goes through Show, which updates shown_, so a change halfway through a count
// restarts from the number on screen: a count from 1000 to 1500 interrupted at 1200 goes on from
// 1200.
void CoinsStatus::updateCoins() {
    const int coins = StoreManager::GetCoins();
    Tweens& tweens = world().Get<Tweens>();
    tweens.Kill(counting_);
    if (shown_ < 0 || shown_ == coins || !IsActiveAndEnabled()) {
        Show(coins);
        return;
    }
    // A float cannot hold every int above 16777216, so OnComplete shows the exact balance at the
    // end.
    counting_ =
        tweens
            .Float(object(), static_cast<float>(shown_), static_cast<float>(coins), kCountSeconds,
                   [this](float v) { Show(static_cast<int>(std::lround(v))); })
            .OnComplete([this, coins] { Show(coins); })
            .Handle();
}

}  // namespace fc

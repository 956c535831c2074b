#include "economy/store_manager.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_text.h"
#include "run/game_enums.h"

namespace fc {

namespace {

using SubscriptionList = std::vector<StoreManager::Subscription>;

// The list is replaced, never edited in place: a change builds a new list from the current one
// and swaps it in only if nobody swapped another in meanwhile.
std::atomic<std::shared_ptr<const SubscriptionList>>& Subscribers() {
    static std::atomic<std::shared_ptr<const SubscriptionList>> list{
        std::make_shared<const SubscriptionList>()};
    return list;
}

std::atomic<StoreManager::HandlerId> g_nextId{1};

template <class Edit>
void ChangeList(Edit edit) {
    auto& list = Subscribers();
    std::shared_ptr<const SubscriptionList> current = list.load();
    for (;;) {
        auto next = std::make_shared<SubscriptionList>(current ? *current : SubscriptionList{});
        if (!edit(*next)) return;  // nothing to change
        std::shared_ptr<const SubscriptionList> replacement = std::move(next);
        if (list.compare_exchange_weak(current, replacement)) return;
    }
}

void NotifySubscribers() {
    std::shared_ptr<const SubscriptionList> snapshot = Subscribers().load();
    if (!snapshot) return;
    for (const auto& s : *snapshot)
        if (s.handler) s.handler();
}

int ClampCoins(int64_t value) {
    constexpr int64_t kTop = std::numeric_limits<int32_t>::max();
    if (value < 0) return 0;
    if (value > kTop) return static_cast<int>(kTop);
    return static_cast<int>(value);
}

}  // namespace

FC_ON_FRESH_LAUNCH([] {
    StoreManager::totalCoins = 0;
    Subscribers().store(std::make_shared<const SubscriptionList>());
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
    std::shared_ptr<const SubscriptionList> snapshot = Subscribers().load();
    return snapshot ? static_cast<int>(snapshot->size()) : 0;
}

void CoinsStatus::OnShown() {
    if (subscription_ == 0) subscription_ = StoreManager::Subscribe([this] { updateCoins(); });
    if (!txt) txt = object().GetInChildren<UiText>(true);
    if (UiText* label = txt.get()) label->text = Cat("+", StoreManager::GetCoins());
}

void CoinsStatus::OnHidden() {
    if (subscription_ != 0) StoreManager::Unsubscribe(subscription_);
    subscription_ = 0;
}

void CoinsStatus::updateCoins() {
    if (UiText* label = txt.get()) label->text = Cat("+", StoreManager::GetCoins());
}

}  // namespace fc

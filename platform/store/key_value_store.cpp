#include "platform/store/key_value_store.h"

#include <atomic>
#include <charconv>
#include <limits>

#include "platform/store/memory_store.h"

namespace fc {
namespace {

std::atomic<KeyValueStore*> g_installed{nullptr};

KeyValueStore& DefaultStore() {
    // Never destroyed: game code may still read settings while statics are torn down.
    static MemoryStore* store = new MemoryStore();
    return *store;
}

// A text that is a whole decimal number, clamped to the int range; nullopt for any other text.
std::optional<int> TextAsNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    (void)end;
    constexpr long long kMax = std::numeric_limits<int>::max();
    constexpr long long kMin = std::numeric_limits<int>::min();
    if (error == std::errc::result_out_of_range) magnitude = -kMin;  // beyond any int
    long long number = negative ? -magnitude : magnitude;
    if (number > kMax) return static_cast<int>(kMax);
    if (number < kMin) return static_cast<int>(kMin);
    return static_cast<int>(number);
}

}  // namespace

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    std::optional<Value> value = Find(key);
    if (!value) return defaultValue;
    if (const int* number = std::get_if<int>(&*value)) return *number;
    return TextAsNumber(std::get<std::string>(*value)).value_or(defaultValue);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<Value> value = Find(key);
    if (value) {
        if (std::string* text = std::get_if<std::string>(&*value)) return std::move(*text);
    }
    return std::string(defaultValue);
}

KeyValueStore& Store() {
    KeyValueStore* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : DefaultStore();
}

void SetStore(KeyValueStore* store) {
    g_installed.store(store, std::memory_order_release);
}

ScopedStore::ScopedStore()
    : owned_(std::make_unique<MemoryStore>()),
      store_(owned_.get()),
      previous_(g_installed.exchange(store_)) {}

ScopedStore::ScopedStore(KeyValueStore& store)
    : store_(&store), previous_(g_installed.exchange(store_)) {}

ScopedStore::~ScopedStore() {
    g_installed.store(previous_);
}

}  // namespace fc

#include "platform/store/key_value_store.h"

#include <atomic>

#include "platform/store/memory_store.h"

namespace fc {
namespace {

std::atomic<KeyValueStore*> g_installed{nullptr};

KeyValueStore& DefaultStore() {
    // Never destroyed: game code may still read settings while statics are torn down.
    static MemoryStore* store = new MemoryStore();
    return *store;
}

}  // namespace

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    std::optional<Value> value = Find(key);
    if (!value) return defaultValue;
    const int* number = std::get_if<int>(&*value);
    return number ? *number : defaultValue;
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

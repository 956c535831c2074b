/*
 * Keeps the values in a map guarded by one mutex, which each method holds for its whole body.
 * Results are handed out as copies, so they stay good after the lock is let go and later writes do
 * not touch them.
 */
#include "platform/store/memory_store.h"

namespace fc {

void MemoryStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

void MemoryStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::vector<KeyValueStore::Entry> MemoryStore::Entries() const {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

std::optional<KeyValueStore::Value> MemoryStore::Find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryStore::Contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void MemoryStore::Put(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // Replaces the whole variant, so a key may change its type here.
        it->second = std::move(value);
    }
}

}  // namespace fc

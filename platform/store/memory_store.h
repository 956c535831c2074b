// The in-memory store: the default behind fc::Store() and the store of most tests.
// Nothing outlives the process. Safe to use from several threads.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "platform/store/key_value_store.h"

namespace fc {

class MemoryStore final : public KeyValueStore {
public:
    MemoryStore() = default;

    void DeleteAll() override;
    void DeleteKey(std::string_view key) override;
    std::vector<Entry> Entries() const override;

private:
    std::optional<Value> Find(std::string_view key) const override;
    bool Contains(std::string_view key) const override;
    void Put(std::string_view key, Value value) override;

    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace fc

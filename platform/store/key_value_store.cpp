#include "platform/store/key_value_store.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/services.h"  // the struct only
#include "platform/store/memory_store.h"

namespace fc {
namespace {

KeyValueStore& Scratch() {
    thread_local MemoryStore scratch;
    scratch.DeleteAll();
    return scratch;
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
    if (World* world = World::Current())
        if (KeyValueStore* store = world->GetServices().store) return *store;
    log::Error("Store: no store installed in this world's services; nothing is kept");
    return Scratch();
}

}  // namespace fc

/*
 * Turns what a store holds into the type the caller asks for, and finds the store of the current
 * world. The getters fetch a copy through Find and convert only that copy, so the stored value
 * stays as it is. Store() falls back to an empty scratch store when there is no world or it has no
 * store.
 */
#include "platform/store/key_value_store.h"

#include <charconv>
#include <limits>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/services.h"  // the struct only
#include "platform/store/memory_store.h"

namespace fc {
namespace {

KeyValueStore& Scratch() {
    // A second call on the same thread also empties what was written through the first one's
    // reference.
    thread_local MemoryStore scratch;
    scratch.DeleteAll();
    return scratch;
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
    // from_chars leaves magnitude at 0 on overflow. With 2147483648 instead,
    // "99999999999999999999" clamps to 2147483647 and the same text with a minus gives exactly
    // -2147483648.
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
    // Not an int, so the variant holds a string and std::get finds it.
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
    if (World* world = World::Current())
        if (KeyValueStore* store = world->GetServices().store) return *store;
    log::Error("Store: no store installed in this world's services; nothing is kept");
    return Scratch();
}

}  // namespace fc

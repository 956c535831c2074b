// How the browser's store keeps keys and values in the page's storage, whose keys and values
// are texts: the part of the browser store (browser_store.h) that runs anywhere, so it is
// tested with the rest.
//
// A key is kept as "fishcatch/" + the key with every byte outside printable ASCII, and '%',
// written as %XX (upper-case hex); a value as "i:" + the decimal integer, or "s:" + the text
// escaped the same way. So any key and any text (every byte, the empty text too) comes back
// exactly as written, whatever the storage does with text that is not valid UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/store/key_value_store.h"

namespace fc {

inline constexpr std::string_view kStoredKeyPrefix = "fishcatch/";

std::string StoredKey(std::string_view key);
// The key a stored key names; nullopt for a key of someone else (no prefix) or one that is
// not escaped as StoredKey writes it.
std::optional<std::string> KeyOfStored(std::string_view storedKey);

std::string StoredValue(const KeyValueStore::Value& value);

struct ReadValue {
    std::optional<KeyValueStore::Value> value;  // nullopt: damaged, not to be used
    bool clamped = false;  // an integer beyond 32 bits, read as the nearest 32-bit one
    std::string problem;   // why it is damaged or was clamped
};
ReadValue ReadStoredValue(std::string_view stored);

}  // namespace fc

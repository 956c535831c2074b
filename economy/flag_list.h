// Lists of flags kept in the key-value store as Base64 text of a small packed record:
// a kind tag (2), the flag count as a little-endian 32-bit integer, then the flags eight to a
// byte, lowest bit first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/key_value_store.h"

namespace fc {

inline constexpr uint8_t kFlagListTag = 2;

// The stored text of `flags`.
std::string EncodeFlagList(const std::vector<bool>& flags);

// Writes `flags` under `key`. A refused write is swallowed; the result says whether it held.
bool WriteFlagList(TextKey key, const std::vector<bool>& flags);

// Reads the list under `key`. Absent: `defaultSize` flags equal to `defaultValue`, nothing
// written. Too short to hold its header, or not a list of flags: an error line and an empty
// list. Otherwise the stored count wins; flags past the stored bytes read as false.
std::vector<bool> ReadFlagList(TextKey key, bool defaultValue, int defaultSize);

// The owned-fish read: ReadFlagList, except that a damaged list (unreadable text, a wrong kind
// tag, a bad count, or fewer than `minSize` flags) is repaired and written back at once: every
// flag that can still be read is kept, the list is padded to `minSize`, flag 0 is set, and one
// error line says so. A repair never drops an owned fish.
std::vector<bool> ReadOwnedFlags(TextKey key, int minSize);

}  // namespace fc

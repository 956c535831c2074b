// Base64 text for binary values kept in the key-value store: the standard alphabet
// (A-Z a-z 0-9 + /) with "=" padding and no line breaks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// The padded Base64 text of `bytes`; 4 characters for every 3 bytes, rounded up.
std::string Base64Encode(std::span<const uint8_t> bytes);

// The bytes of padded Base64 `text`, or nullopt when the text is not exactly what
// Base64Encode could have produced: a length that is not a multiple of 4, a character outside
// the alphabet (white space and line breaks included), "=" anywhere but the last one or two
// places, or non-zero bits in the last character before the padding. On failure `error`
// (when given) says what was wrong and where. The empty text decodes to no bytes.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text,
                                                 std::string* error = nullptr);

}  // namespace fc

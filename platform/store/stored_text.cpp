/*
 * Converts keys and values to plain printable texts and back, accepting on the way in only the
 * spelling it writes itself. StoredKey and StoredValue put a prefix before the text and run it
 * through Escape; KeyOfStored and ReadStoredValue check the prefix and hand the rest to Unescape
 * or to the integer parser. The functions share no state. A text that fails a check comes back as
 * nullopt or with a problem set, never as an exception.
 */
#include "platform/store/stored_text.h"

#include <algorithm>
#include <limits>

namespace fc {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The cast matters where char is signed: byte 0xC3 would be negative, and the shift below
        // would index outside kHex. As unsigned it gives 0xC3 >> 4 = 12 and 0xC3 & 15 = 3, so
        // "%C3".
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is not what Escape writes
}

// Only what Escape writes: printable ASCII less '%', and %XX for everything else.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (text[i] != '%') {
            if (u < 0x20 || u >= 0x7f) return std::nullopt;
            out += text[i];
            continue;
        }
        // Both hex digits must exist: in "ab%4" the '%' is at index 2 and 2 + 2 reaches the size
        // 4, so the cut-off escape is refused before text[i + 2] is read.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const int byte = hi * 16 + lo;
        // A byte Escape would have left as it is was not written by it.
        if (byte >= 0x20 && byte < 0x7f && byte != '%') return std::nullopt;
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}

}  // namespace

std::string StoredKey(std::string_view key) {
    return std::string(kStoredKeyPrefix) + Escape(key);
}

std::optional<std::string> KeyOfStored(std::string_view storedKey) {
    if (storedKey.substr(0, kStoredKeyPrefix.size()) != kStoredKeyPrefix) return std::nullopt;
    return Unescape(storedKey.substr(kStoredKeyPrefix.size()));
}

std::string StoredValue(const KeyValueStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) return "i:" + std::to_string(*i);
    return "s:" + Escape(std::get<std::string>(value));
}

ReadValue ReadStoredValue(std::string_view stored) {
    ReadValue r;
    // substr clamps its length, so a stored text shorter than two characters yields a short kind
    // that matches neither prefix, and an empty body.
    const std::string_view kind = stored.substr(0, 2), body = stored.substr(kind.size());
    if (kind == "s:") {
        if (auto text = Unescape(body)) {
            r.value = std::move(*text);
        } else {
            r.problem = "a text that is not escaped as the game writes it";
        }
        return r;
    }
    if (kind != "i:") {
        r.problem = "neither an integer nor a text";
        return r;
    }
    // An optional '-' and digits only; beyond 32 bits reads as the nearest 32-bit value.
    std::string_view digits = body;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 400) {
        r.problem = "an integer without digits";
        return r;
    }
    long long magnitude = 0;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            r.problem = "an integer with something else in it";
            return r;
        }
        // Saturates at 2147483649, one past the magnitude of the lowest int, so long digit strings
        // cannot overflow. That cap lies outside the int range with either sign, so it is still
        // seen as clamped, while "-2147483648" stays exact.
        magnitude = std::min(kLimit + 1, magnitude * 10 + (c - '0'));
    }
    const long long v = negative ? -magnitude : magnitude;
    const long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (v < lo || v > hi) {
        r.clamped = true;
        r.problem = "an integer beyond 32 bits";
    }
    r.value = static_cast<int>(std::clamp(v, lo, hi));
    return r;
}

}  // namespace fc

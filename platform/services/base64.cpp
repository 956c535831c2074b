/*
 * Converts bytes to Base64 text and back through one alphabet: the encoder indexes it directly,
 * and the decoder uses a reverse table built from it at compile time, so the two can't disagree.
 * Decoding is strict, so each byte sequence has exactly one accepted text. Its failures go through
 * one helper that fills the optional message and yields nullopt.
 */
#include "platform/services/base64.h"

#include <array>

#include "platform/core/log.h"

namespace fc {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotInAlphabet = -1;

// Every entry starts as kNotInAlphabet because zero is a real value, that of 'A'. With 256
// entries, any char cast to unsigned char is a valid index, bytes above 127 included.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = kNotInAlphabet;
    for (size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

std::optional<std::vector<uint8_t>> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One byte fills two characters, the second ending in 4 zero bits: 0x4D gives 19 and 16, so
    // "TQ==".
    if (rest == 1) {
        const uint32_t v = uint32_t{bytes[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text, std::string* error) {
    if (text.size() % 4 != 0) {
        return Fail(error, Cat("base64: length ", text.size(), " is not a multiple of 4"));
    }
    // Padding may only close the text: "xx==" or "xxx=".
    size_t padding = 0;
    // A non-empty length divisible by 4 is at least 4, so size() - 2 exists. For "====" this
    // counts two, and the loop then refuses the '=' at position 0.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const size_t dataEnd = text.size() - padding;

    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    // Bits already written out stay in acc and are shifted off its top; only the low `bits` bits
    // are still pending. For "TQ==", acc becomes 19 * 64 + 16 = 1232, the byte is 1232 >> 4 = 77,
    // and the 4 pending bits are zero. "TR==" leaves 1 there and is refused.
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < dataEnd; ++i) {
        const char c = text[i];
        const int8_t v = kDecode[static_cast<unsigned char>(c)];
        if (v == kNotInAlphabet) {
            if (c == '=') {
                return Fail(error, Cat("base64: '=' at position ", i,
                                       " where only the last one or two characters may pad"));
            }
            return Fail(error, Cat("base64: character code ", int{static_cast<unsigned char>(c)},
                                   " at position ", i, " is not in the alphabet"));
        }
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // The last character before the padding carries 2 (one "=") or 4 (two "=") unused bits,
    // which an encoder leaves at zero.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
        return Fail(error, Cat("base64: unused bits before the padding at position ", dataEnd - 1,
                               " are not zero"));
    }
    return out;
}

}  // namespace fc

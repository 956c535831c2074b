/*
 * Stores lists of yes/no flags as Base64 text: a tag byte, a four-byte count with the lowest byte
 * first, then the flags packed eight to a byte from the lowest bit. Parse does the reading for
 * both readers and reports the first damage it meets along with the flags it could save.
 * ReadFlagList is strict and gives an empty list for damage, while ReadOwnedFlags keeps what was
 * saved, pads it and writes the result back.
 */
#include "economy/flag_list.h"

#include <algorithm>
#include <optional>

#include "platform/core/log.h"
#include "platform/services/base64.h"
#include "platform/store/key_value_store.h"

namespace fc {

namespace {

constexpr size_t kHeaderBytes = 5;
// A count above this that the stored bytes do not back is taken for damage rather than read
// (it would only ever add unowned flags, by the million).
constexpr int64_t kMaxUnbackedFlags = 1 << 16;

// Only the first problem found is kept, in the order in which Parse checks: key, text, length,
// tag, count.
enum class Damage { None, Absent, Text, Short, Tag, Count };

struct Parsed {
    Damage damage = Damage::None;
    std::vector<bool> flags;  // as read, or what could be saved from a damaged list
};

// Gives a character's six-bit Base64 value, such as 27 for 'b' or 52 for '0', and -1 for anything
// outside the alphabet, padding included.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// What can still be got out of text that is not clean Base64: the alphabet's characters up to
// the first padding, with anything else (line breaks, stray bytes) skipped.
std::vector<uint8_t> DecodeLeniently(std::string_view text) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
        if (c == '=') break;
        const int v = DecodeChar(c);
        if (v < 0) continue;
        // Each character adds six bits, and a byte is taken from the top once eight are held. For
        // "AQ" the values 0 and 16 give 12 bits, which yield the byte 1 and leave four bits that
        // are dropped at the end. Older bits shift out of the unsigned value harmlessly.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<uint8_t>((bits >> held) & 0xFF));
        }
    }
    return out;
}

// The count must not be negative, and it alone sets the size of the result. Flags beyond the
// stored bytes stay false. Flag 10 is read from byte 5 + 1 = 6, bit 2.
std::vector<bool> Unpack(const std::vector<uint8_t>& bytes, int64_t count) {
    std::vector<bool> flags(static_cast<size_t>(count), false);
    for (int64_t i = 0; i < count; ++i) {
        const size_t at = kHeaderBytes + static_cast<size_t>(i / 8);
        if (at >= bytes.size()) break;
        flags[static_cast<size_t>(i)] = ((bytes[at] >> (i % 8)) & 1) != 0;
    }
    return flags;
}

Parsed Parse(std::string_view key) {
    Parsed p;
    KeyValueStore& store = Store();
    if (!store.HasKey(key)) {
        p.damage = Damage::Absent;
        return p;
    }
    const std::string text = store.GetString(key);
    std::optional<std::vector<uint8_t>> decoded = Base64Decode(text);
    std::vector<uint8_t> bytes;
    if (decoded) {
        bytes = std::move(*decoded);
    } else {
        p.damage = Damage::Text;
        bytes = DecodeLeniently(text);
    }
    if (bytes.size() < kHeaderBytes) {
        // Text that was already unreadable keeps that label even if too little could be decoded
        // from it. No flags are saved without a full header.
        if (p.damage == Damage::None) p.damage = Damage::Short;
        return p;
    }
    // Each byte is widened to unsigned first, so shifting the top one by 24 cannot run into the
    // sign bit of an int.
    const uint32_t raw = static_cast<uint32_t>(bytes[1]) | static_cast<uint32_t>(bytes[2]) << 8 |
                         static_cast<uint32_t>(bytes[3]) << 16 |
                         static_cast<uint32_t>(bytes[4]) << 24;
    // Read as signed, so four bytes of 0xFF become -1 and fail the count check instead of asking
    // for four billion flags.
    const int64_t n = static_cast<int32_t>(raw);
    const int64_t backed = static_cast<int64_t>(bytes.size() - kHeaderBytes) * 8;
    // Two flag bytes back 16 flags. A count of 20 is still accepted, with the last four read as
    // false, but 100000 is refused because it is neither backed nor within the limit.
    const bool countOk = n >= 0 && (n <= backed || n <= kMaxUnbackedFlags);
    if (p.damage == Damage::None && bytes[0] != kFlagListTag) p.damage = Damage::Tag;
    if (p.damage == Damage::None && !countOk) p.damage = Damage::Count;
    if (p.damage == Damage::None) {
        p.flags = Unpack(bytes, n);
    } else {
        // Saving what is there: the stored count where it is believable, else every stored bit.
        p.flags = Unpack(bytes, countOk ? std::min(n, backed) : backed);
    }
    return p;
}

// The reading rules' own lines for a list they reject.
void LogRejected(std::string_view key, Damage damage) {
    if (damage == Damage::Tag) {
        log::Error(Cat(key, " is not a boolean array"));
    } else if (damage != Damage::None && damage != Damage::Absent) {
        log::Error(Cat("Corrupt preference file for ", key));
    }
}

}  // namespace

std::string EncodeFlagList(const std::vector<bool>& flags) {
    const uint32_t n = static_cast<uint32_t>(flags.size());
    // Rounded up to whole bytes: 9 flags need 2, making 7 with the header. The zero fill means
    // only set flags have to be written.
    std::vector<uint8_t> bytes(kHeaderBytes + (flags.size() + 7) / 8, 0);
    bytes[0] = kFlagListTag;
    for (int b = 0; b < 4; ++b) bytes[1 + b] = static_cast<uint8_t>((n >> (8 * b)) & 0xFF);
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) bytes[kHeaderBytes + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    return Base64Encode(bytes);
}

bool WriteFlagList(TextKey key, const std::vector<bool>& flags) {
    const std::string text = EncodeFlagList(flags);
    Store().SetString(key, text);
    // True only if the store now gives back exactly the text just written.
    return Store().GetString(key) == text;
}

std::vector<bool> ReadFlagList(TextKey key, bool defaultValue, int defaultSize) {
    Parsed p = Parse(key.name);
    switch (p.damage) {
        case Damage::Absent:
            // The default applies only to a key that is not there. A negative size is raised to 0,
            // since converting it directly would ask for an enormous list.
            return std::vector<bool>(static_cast<size_t>(std::max(defaultSize, 0)), defaultValue);
        case Damage::None:
            // A member of a local is not moved implicitly on return, so without the explicit move
            // the list would be copied.
            return std::move(p.flags);
        default:
            LogRejected(key.name, p.damage);
            return {};
    }
}

std::vector<bool> ReadOwnedFlags(TextKey key, int minSize) {
    // At least one flag is wanted, so that setting flags[0] in the repair below is always in
    // range.
    const size_t want = static_cast<size_t>(std::max(minSize, 1));
    Parsed p = Parse(key.name);
    // A missing list is not treated as damage: all flags come back false and nothing is stored.
    if (p.damage == Damage::Absent) return std::vector<bool>(want, false);
    if (p.damage == Damage::None && p.flags.size() >= want) return std::move(p.flags);

    if (p.damage == Damage::Short || p.damage == Damage::Tag) LogRejected(key.name, p.damage);
    // Counted before the flags are moved out and padded, so the log can tell saved flags from
    // added ones. An intact list of 5 with a minSize of 8 reports 5 kept, now 8.
    const size_t kept = p.flags.size();
    std::vector<bool> flags = std::move(p.flags);
    if (flags.size() < want) flags.resize(want, false);
    // Any repair grants the first flag, whatever was read for it; an intact list that is long
    // enough is returned above without this.
    flags[0] = true;
    // Stored at once so the next read finds a well-formed list. The repaired flags are returned
    // whether or not the write succeeded.
    WriteFlagList(key, flags);
    // No damage at this point means the list was intact but shorter than wanted, which is the last
    // case.
    const char* why = p.damage == Damage::Text    ? "unreadable text"
                      : p.damage == Damage::Short ? "too short"
                      : p.damage == Damage::Tag   ? "wrong kind tag"
                      : p.damage == Damage::Count ? "bad flag count"
                                                  : "too few flags";
    log::Error(Cat("Owned fish list under ", key.name, " repaired (", why, "): kept ", kept,
                   " flags, now ", flags.size()));
    return flags;
}

}  // namespace fc

/*
 * Checks the text form that carries store keys and values: StoredKey and StoredValue write it,
 * KeyOfStored and ReadStoredValue read it back. One test sends keys and values both ways and
 * requires them unchanged, one feeds key texts that have to be turned away, and a table of damaged
 * entries drives the last, which tells refused, clamped and plainly read values apart.
 */
#include "platform/store/stored_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fc {
namespace {

using Value = KeyValueStore::Value;

TEST(StoredText, KeysAndValuesComeBackExactly) {
    // The key with a zero byte is built with an explicit length, since a plain literal would end
    // at that byte. The key that itself begins with the prefix shows that reading takes off one
    // prefix, not two.
    const std::string keys[] = {
        "LevelsFinished", "", "a b", "100%", std::string("\0x", 2), "caf\xc3\xa9", "\xff\xfe",
        "fishcatch/inner"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const std::string stored = StoredKey(key);
        EXPECT_EQ(stored.rfind("fishcatch/", 0), 0u);
        // The prefix is 10 characters long, so this looks at the encoded key alone; for the empty
        // key nothing is left and the loop does not run.
        for (char c : stored.substr(10))
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "only printable ASCII reaches the storage";
        EXPECT_EQ(KeyOfStored(stored), key);
    }
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int. The
    // text %41 has to come back as three characters, not decoded to A.
    const Value values[] = {Value(0),
                            Value(-1),
                            Value(2147483647),
                            Value(-2147483647 - 1),
                            Value(""),
                            Value("12"),
                            Value("%41"),
                            Value(std::string("\0\n", 2)),
                            Value("\xc3\xa9\xff")};
    for (const Value& v : values) {
        const ReadValue r = ReadStoredValue(StoredValue(v));
        ASSERT_TRUE(r.value.has_value()) << r.problem;
        EXPECT_EQ(*r.value, v) << StoredValue(v);
        EXPECT_FALSE(r.clamped);
    }
    EXPECT_NE(StoredValue(Value(12)), StoredValue(Value("12"))) << "the type is kept";
}

TEST(StoredText, OthersKeysAreNotOurs) {
    EXPECT_EQ(KeyOfStored("other/LevelsFinished"), std::nullopt);
    EXPECT_EQ(KeyOfStored("fishcatch"), std::nullopt);
    EXPECT_EQ(KeyOfStored("fishcatch/bad%4"), std::nullopt) << "a cut escape";
    // Decoding this would give the key A, so accepting it would let two stored names stand for one
    // key.
    EXPECT_EQ(KeyOfStored("fishcatch/%41"), std::nullopt) << "an escape the game never writes";
}

struct DamagedCase {
    const char* stored;
    bool usable;      // read as a value at all
    bool clamped;     // and then clamped
    Value value = 0;  // when usable
    const char* catches;
};

const DamagedCase kDamaged[] = {
    {.stored = "", .usable = false, .clamped = false, .catches = "an empty entry"},
    {.stored = "7", .usable = false, .clamped = false, .catches = "a bare number, no kind"},
    {.stored = "x:1", .usable = false, .clamped = false, .catches = "an unknown kind"},
    {.stored = "i:", .usable = false, .clamped = false, .catches = "an integer with no digits"},
    {.stored = "i:-", .usable = false, .clamped = false, .catches = "a sign alone"},
    {.stored = "i:12a", .usable = false, .clamped = false, .catches = "text after the digits"},
    {.stored = "i: 1", .usable = false, .clamped = false, .catches = "a space before them"},
    {.stored = "s:%zz", .usable = false, .clamped = false, .catches = "a broken escape"},
    {.stored = "s:%4", .usable = false, .clamped = false, .catches = "an escape cut short"},
    {.stored = "s:\x01", .usable = false, .clamped = false, .catches = "a raw control byte"},
    {.stored = "i:99999999999",
     .usable = true,
     .clamped = true,
     .value = 2147483647,
     .catches = "beyond 32 bits reads clamped, as the desktop's store"},
    {.stored = "i:-99999999999999999999999",
     .usable = true,
     .clamped = true,
     .value = -2147483647 - 1,
     .catches = "far beyond 64 bits too, without overflow"},
    {.stored = "i:007", .usable = true, .clamped = false, .value = 7, .catches = "leading zeros"},
};

TEST(StoredText, DamagedEntriesAreRefusedOrClampedNeverGuessed) {
    for (const DamagedCase& c : kDamaged) {
        SCOPED_TRACE(std::string(c.stored) + ": " + c.catches);
        const ReadValue r = ReadStoredValue(c.stored);
        EXPECT_EQ(r.value.has_value(), c.usable);
        EXPECT_EQ(r.clamped, c.clamped);
        if (c.usable) {
            EXPECT_EQ(*r.value, c.value);
        }
        // A clamped entry yields both a value and a problem text. The row i:007 is the one exempt
        // here.
        if (!c.usable || c.clamped) {
            EXPECT_FALSE(r.problem.empty());
        }
    }
}

}  // namespace
}  // namespace fc

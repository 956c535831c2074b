/*
 * Checks how the list of owned fish is kept as text: Base64 over a kind byte, a four-byte count
 * with its lowest byte first, and the flags packed eight to a byte from the lowest bit. Two
 * readers share that format. The plain one reports a bad list and returns it empty without
 * writing, while the one for owned fish repairs the list, writes it back and logs the repair. The
 * last test follows a repaired list into the shop's tiles.
 */
#include <gtest/gtest.h>

#include "platform/services/base64.h"
#include "tests/game/economy_fixture.h"
#include "tests/game/test_services.h"

namespace fc::test {
namespace {

// Expected log lines name this key by its stored name, vehicleBought, not by the constant's name.
constexpr TextKey kKey = GameEnums::charactersBought;

// Lets a row spell out the stored bytes, sound or damaged. For example, 2, 9, 0, 0, 0, 3, 1 is
// kind 2, a count of nine, and flags 0, 1 and 8.
std::string Text(std::vector<uint8_t> bytes) {
    return Base64Encode(bytes);
}

// Positions in the set must be below n, since the vector does not check them.
std::vector<bool> Flags(int n, std::initializer_list<int> set) {
    std::vector<bool> f(static_cast<size_t>(n), false);
    for (int i : set) f[static_cast<size_t>(i)] = true;
    return f;
}

// Counts just the error lines that speak of a repair, so other errors logged about the same damage
// do not disturb the count.
int RepairLines(const LogCapture& log) {
    int n = 0;
    for (const LogLine& l : log.Lines())
        if (l.level == LogLevel::Error && l.text.find("repaired") != std::string::npos) ++n;
    return n;
}

class FlagList : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so each has its own store world.
    StoreWorld store;
};

TEST_F(FlagList, TheTwoKnownTextsRoundTrip) {
    struct Row {
        const char* text;
        std::vector<bool> flags;
    } rows[] = {
        {.text = "AgkAAAABAA==", .flags = Flags(9, {0})},
        {.text = "AgkAAAADAQ==", .flags = Flags(9, {0, 1, 8})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(EncodeFlagList(r.flags), r.text) << "wrong byte order or bit order";
        Store().SetString(kKey, r.text);
        LogCapture log;
        EXPECT_EQ(ReadFlagList(kKey, false, 9), r.flags);
        EXPECT_EQ(ReadOwnedFlags(kKey, 9), r.flags);
        EXPECT_EQ(log.ErrorCount(), 0);
        EXPECT_EQ(Store().GetString(kKey), r.text) << "a sound list must not be rewritten";
    }
}

TEST_F(FlagList, AbsentKeyGivesTheDefaultAndWritesNothing) {
    // Asks for four true flags, so a reader with a fixed length of nine or a fixed default of
    // false would fail.
    EXPECT_EQ(ReadFlagList(kKey, true, 4), std::vector<bool>(4, true));
    EXPECT_EQ(ReadOwnedFlags(kKey, 9), std::vector<bool>(9, false));
    EXPECT_FALSE(Store().HasKey(kKey));
}

// The caller's nine is a default for an absent key, not a limit. In the second row 0x05 is binary
// 101, so flags 0 and 2 are set, and flags 8 to 15 have no byte and read as false. In the third,
// 0xFF sets eight bits but the count admits three.
TEST_F(FlagList, TheStoredCountWins) {
    struct Row {
        const char* fault;
        std::string text;
        std::vector<bool> expected;
    } rows[] = {
        {.fault = "twelve stored flags cut to the default nine",
         .text = EncodeFlagList(Flags(12, {0, 11})),
         .expected = Flags(12, {0, 11})},
        {.fault = "flags past the stored bytes not read as false",
         .text = Text({2, 16, 0, 0, 0, 0x05}),
         .expected = Flags(16, {0, 2})},
        {.fault = "stored bits past the count read as flags",
         .text = Text({2, 3, 0, 0, 0, 0xFF}),
         .expected = Flags(3, {0, 1, 2})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        Store().SetString(kKey, r.text);
        EXPECT_EQ(ReadFlagList(kKey, false, 9), r.expected);
    }
}

TEST_F(FlagList, RejectedListsAreEmptyAndNamedInTheLog) {
    struct Row {
        const char* fault;
        std::string text;
        std::string line;
    } rows[] = {
        {.fault = "a kind tag of 1 read as flags",
         .text = Text({1, 9, 0, 0, 0, 1, 0}),
         .line = "vehicleBought is not a boolean array"},
        {.fault = "a text shorter than the header read",
         .text = Text({2, 9, 0}),
         .line = "Corrupt preference file for vehicleBought"},
        {.fault = "an empty text read",
         .text = "",
         .line = "Corrupt preference file for vehicleBought"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        Store().SetString(kKey, r.text);
        LogCapture log;
        // An empty list, not nine false flags, is how a caller can tell a rejected list from a
        // player who owns nothing.
        EXPECT_TRUE(ReadFlagList(kKey, false, 9).empty());
        EXPECT_EQ(log.Count(r.line), 1);
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_EQ(Store().GetString(kKey), r.text) << "the plain read must not write";
    }
}

TEST_F(FlagList, DamagedOwnedListsAreRepairedWithoutLosingAFish) {
    struct Row {
        const char* damage;
        std::function<void()> store;
        std::vector<int> owned;  // fish that must still be owned after the repair
    } rows[] = {
        {.damage = "a line break in the text",
         .store = [] { Store().SetString(kKey, "AgkAAAADAQ==\n"); },
         .owned = {0, 1, 8}},
        {.damage = "stray characters in the text",
         .store = [] { Store().SetString(kKey, "Agk*AAAADAQ"); },
         .owned = {0, 1, 8}},
        {.damage = "a wrong kind tag",
         .store =
             [] {
                 // Only the kind byte is wrong; the flag bytes 3 and 1 still give fish 0, 1 and 8.
                 Store().SetString(kKey, Text({1, 9, 0, 0, 0, 3, 1}));
             },
         .owned = {0, 1, 8}},
        {.damage = "a negative count",
         .store =
             [] {
                 // Four 0xFF bytes read as a signed count are -1, so the count is no guide to how
                 // many flags follow; the two flag bytes are.
                 Store().SetString(kKey, Text({2, 0xFF, 0xFF, 0xFF, 0xFF, 3, 1}));
             },
         .owned = {0, 1, 8}},
        {.damage = "a huge count",
         .store =
             [] {
                 // The count reads as 2147483647, with one flag byte behind it. 0x22 has bits 1
                 // and 5 set, and fish 0 is expected on top of them.
                 Store().SetString(kKey, Text({2, 0xFF, 0xFF, 0xFF, 0x7F, 0x22}));
             },
         .owned = {0, 1, 5}},
        {.damage = "four flags only",
         .store =
             [] {
                 // 0x0B is binary 1011, so fish 0, 1 and 3 are owned; the list must grow to nine
                 // without losing them.
                 Store().SetString(kKey, Text({2, 4, 0, 0, 0, 0x0B}));
             },
         .owned = {0, 1, 3}},
        {.damage = "flag 0 cleared in a short list",
         .store =
             [] {
                 // The value 2 sets bit 1 alone, so fish 0 has to come from the repair.
                 Store().SetString(kKey, Text({2, 2, 0, 0, 0, 2}));
             },
         .owned = {0, 1}},
        {.damage = "an empty text", .store = [] { Store().SetString(kKey, ""); }, .owned = {0}},
        {.damage = "a header cut short",
         .store =
             [] {
                 Store().SetString(kKey, Text({2, 9}));
             },
         .owned = {0}},
        {.damage = "an integer under the key",
         .store = [] { Store().SetInt(kKey.name, 7); },
         .owned = {0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.damage);
        // Clears what the row before wrote back, including a value stored under the key as another
        // type.
        Store().DeleteAll();
        r.store();
        LogCapture log;
        std::vector<bool> flags = ReadOwnedFlags(kKey, 9);
        // Stops the test here if the list is short, because the loop below indexes it unchecked.
        ASSERT_GE(flags.size(), 9u);
        for (int fish : r.owned)
            EXPECT_TRUE(flags[static_cast<size_t>(fish)]) << "lost fish " << fish;
        EXPECT_EQ(RepairLines(log), 1) << "one line says a repair happened";

        // Written back: the next read is clean, silent and the same.
        log.Clear();
        EXPECT_EQ(ReadOwnedFlags(kKey, 9), flags);
        EXPECT_EQ(ReadFlagList(kKey, false, 9), flags);
        EXPECT_EQ(log.ErrorCount(), 0);
    }
}

TEST_F(FlagList, TheShopReadsRepairedFlagsAndTheTilesFollow) {
    // Four stored flags: fish 0, 1 and 3.
    EconomyScene s({[] { Store().SetString(kKey, Text({2, 4, 0, 0, 0, 0x0B})); }});
    EXPECT_EQ(UpgradeHandler::unlocked.size(), 9u);
    EXPECT_EQ(s.TilePrice(1), "Select");
    EXPECT_EQ(s.TilePrice(2), "3000");
    EXPECT_EQ(s.TilePrice(3), "Select");
    EXPECT_EQ(s.TilePrice(8), "13000");
    // The plain reader keeps the stored count and repairs nothing, so nine flags here mean that
    // loading the shop wrote the longer list back.
    EXPECT_EQ(ReadFlagList(kKey, false, 9), Flags(9, {0, 1, 3}));
}

}  // namespace
}  // namespace fc::test

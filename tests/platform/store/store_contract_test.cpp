// What every store promises, run against each backend. The file backend runs twice: reading
// back from its cache, and reading back from a second store opened on the same file, which
// checks that every value survives the trip through the file unchanged.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "tests/platform/store/store_test_files.h"

namespace fc {
namespace {

using testing_files::TempDir;
using Value = KeyValueStore::Value;

// Runs one set of tests against each row of kBackends, which pairs a name with a function that
// opens a store for a path. The fixture opens that store before a test, and tests write through
// store() and then read through Reread(), which may close the store and open the path again. Write
// and ExpectHolds take a Value, an int or a string, to the setter and getters of its type, so one
// table can mix both. The fault text of a table row names the failure that row would reveal, not
// the expected behaviour. A reference from store() must not be used after Reread(), because the
// object behind it may be gone.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const std::string& path)> open;
    // Only fits a backend that keeps its data at the path. A MemoryStore opened a second time is a
    // new, empty object, so its row says false.
    bool reopenToRead;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Backend. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

class StoreContract : public ::testing::TestWithParam<Backend> {
protected:
    // The file name has to match the one in Reread(), or the second store would open another file
    // and find nothing.
    void SetUp() override { store_ = GetParam().open(dir_.File("progress.db")); }
    // The order matters: Notice() needs a living store, while errors are counted after the reset
    // so that those logged during closing count too.
    void TearDown() override {
        EXPECT_EQ(store_->Notice(), "") << "a store that works tells the player of a fault";
        store_.reset();
        EXPECT_EQ(log_.ErrorCount(), 0);
    }

    KeyValueStore& store() { return *store_; }

    // The store as a later reader sees it.
    KeyValueStore& Reread() {
        // The reset comes first because a plain assignment would open the second store while the
        // first was still alive. Without reopenToRead the same object answers.
        if (GetParam().reopenToRead) {
            store_.reset();
            store_ = GetParam().open(dir_.File("progress.db"));
        }
        return *store_;
    }

    TempDir dir_;
    // Built with the fixture, before SetUp() runs, so errors logged while opening the store also
    // fail the test. Members are destroyed in reverse order, so a store still open goes before
    // this and before dir_.
    LogCapture log_;
    std::unique_ptr<KeyValueStore> store_;
};

// Writes value under key with the setter of its type.
void Write(KeyValueStore& store, const std::string& key, const Value& value) {
    // get_if gives null when the value holds the other type. A third type added to Value would
    // land in the else branch, where std::get throws.
    if (const int* number = std::get_if<int>(&value)) {
        store.SetInt(key, *number);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

// Expects key to read as value through both getters: the matching one gives the value, the
// other one gives its default (or, for a text that is a number, that number).
void ExpectHolds(const KeyValueStore& store, const std::string& key, const Value& value,
                 std::optional<int> textAsNumber = std::nullopt) {
    EXPECT_TRUE(store.HasKey(key));
    if (const int* number = std::get_if<int>(&value)) {
        // 12345 is stored by no row, so getting it back can only mean the default was used.
        EXPECT_EQ(store.GetInt(key, 12345), *number);
        EXPECT_EQ(store.GetString(key, "default"), "default");
        EXPECT_EQ(store.GetString(key), "");
    } else {
        EXPECT_EQ(store.GetString(key, "default"), std::get<std::string>(value));
        // For the text "123" with textAsNumber 123 both calls must give 123. For a text such as
        // "seven" this one gives 12345 and the next gives 0.
        EXPECT_EQ(store.GetInt(key, 12345), textAsNumber.value_or(12345));
        EXPECT_EQ(store.GetInt(key), textAsNumber.value_or(0));
    }
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string text;
    // The cast keeps the bit pattern of values above 0x7f even where char is signed. Appending one
    // by one keeps zero bytes, which building from a C string would stop at.
    for (int b : bytes) text.push_back(static_cast<char>(b));
    return text;
}

TEST_P(StoreContract, AbsentKeysReadAsTheirDefaults) {
    // The near-miss keys below are variations of this name. In an empty store they would all be
    // absent anyway and prove nothing.
    store().SetInt("LevelsFinished", 3);
    store().SetString("IsRated", "true");
    KeyValueStore& s = Reread();

    struct Row {
        const char* fault;
        std::string key;
    };
    const Row rows[] = {
        {"a key never written reads as present", "HighScore"},
        {"keys are matched without regard to case", "levelsfinished"},
        {"a key matches a longer stored key it is a prefix of", "Levels"},
        {"a key matches a stored key it extends", "LevelsFinishedX"},
        {"trailing spaces are trimmed from keys", "LevelsFinished "},
        {"the empty key matches something", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_FALSE(s.HasKey(row.key));
        // Two different defaults show that the argument is passed through and not replaced by a
        // fixed value.
        EXPECT_EQ(s.GetInt(row.key, 42), 42);
        EXPECT_EQ(s.GetInt(row.key, -7), -7);
        EXPECT_EQ(s.GetInt(row.key), 0);
        EXPECT_EQ(s.GetString(row.key, "false"), "false");
        EXPECT_EQ(s.GetString(row.key, ""), "");
        EXPECT_EQ(s.GetString(row.key), "");
    }
}

TEST_P(StoreContract, ValuesComeBackExactly) {
    struct Row {
        const char* fault;
        std::string key;
        Value value;
        std::optional<int> textAsNumber = std::nullopt;
    };
    // Texts with NUL bytes pass their length, since std::string("a\0b\0") without the 4 would hold
    // just "a". The literal ending in \x9f is split before "e" because e is a hex digit and would
    // be read as part of the escape.
    const std::vector<Row> rows = {
        {"zero is treated as absent", "zero", 0},
        {"the sign is lost", "Token", -1},
        {"the largest int overflows", "totalCoins", INT_MAX},
        {"the smallest int overflows", "min", INT_MIN},
        {"ints are narrowed below 32 bits", "wide", 1 << 30},
        {"the empty text is stored as nothing", "emptyText", std::string()},
        {"a text is cut at a NUL byte", "withNul", std::string("a\0b\0", 4)},
        {"bytes that are not UTF-8 are re-encoded", "vehicleBought",
         Bytes({0x00, 0x01, 0x7f, 0x80, 0xc3, 0xff, 0xfe, 0x00})},
        {"spaces and line breaks around a text are trimmed", "padded", std::string("  x \r\n")},
        {"a text that looks like a number turns into an int", "IsRated", std::string("123"), 123},
        {"a long text is truncated", "long", std::string(200'000, 'q') + "end"},
        {"keys are built into SQL text", "it's \"quoted\"; DROP TABLE kv; --", 5},
        {"keys beyond ASCII are mangled",
         "Fisch-gr\xc3\xb6\xc3\x9f"
         "e",
         std::string("\xf0\x9f\x90\x9f")},
        {"a key is cut at a NUL byte", std::string("key\0tail", 8), 9},
        {"the empty key cannot be used", "", std::string("nameless")},
    };
    // Every row is written before the first is read, so a key that lands on another row's entry
    // shows up. Keys in the table must therefore differ.
    for (const Row& row : rows) Write(store(), row.key, row.value);
    KeyValueStore& s = Reread();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        ExpectHolds(s, row.key, row.value, row.textAsNumber);
    }
    EXPECT_FALSE(s.HasKey("key")) << "a key with a NUL byte also answers for its first part";
}

TEST_P(StoreContract, TheLastWriteWinsAndSetsTheType) {
    struct Row {
        const char* fault;
        // Applied in order to one key. The list must not be empty, because the last element is
        // taken as the expected value.
        std::vector<Value> writes;
        std::optional<int> textAsNumber = std::nullopt;
    };
    // The writes 5, 6, 5 catch a store that skips a write after comparing it with an outdated
    // value: the last 5 equals the first but not what is stored by then.
    const std::vector<Row> rows = {
        {"an overwrite of an int is ignored", {1, 2}},
        {"an old value comes back after writing it, another, and it again", {5, 6, 5}},
        {"a shorter text keeps the tail of the longer one",
         {std::string("long long text"), std::string("s")}},
        {"writing the empty text is skipped", {std::string("something"), std::string()}},
        {"an int key keeps its type when written as text", {7, std::string("seven")}},
        {"a text key keeps its type when written as int", {std::string("seven"), 7}},
        {"a text equal to the int's digits does not change the type", {7, std::string("7")}, 7},
        {"an int equal to the text does not change the type", {std::string("0"), 0}},
        {"changing the type twice leaves the first type", {1, std::string("1"), 2}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const Value& value : rows[i].writes) Write(store(), "key" + std::to_string(i), value);
    }
    KeyValueStore& s = Reread();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].fault);
        // After 7 and then "7", GetInt gives 7 whichever type is stored. The GetString checks in
        // ExpectHolds tell them apart, as an int entry would give "default".
        ExpectHolds(s, "key" + std::to_string(i), rows[i].writes.back(), rows[i].textAsNumber);
    }
    EXPECT_EQ(s.Entries().size(), rows.size()) << "an overwrite adds a second entry";
}

// A level number or a coin count stored as text keeps its meaning where the int is asked for.
TEST_P(StoreContract, ANumberStoredAsTextReadsAsThatNumber) {
    struct Row {
        const char* fault;
        std::string text;
        int asInt;  // GetInt with the default -5
    };
    // Out-of-range numbers stop at the nearest limit: "3000000000" gives 2147483647, where
    // wrapping to 32 bits would give -1294967296. The whole text must be an optional sign and
    // decimal digits, so "7a" gives the default and not 7.
    const std::vector<Row> rows = {
        {"the text of a level number reads as the first level", "7", 7},
        {"a negative number reads as the default", "-12", -12},
        {"a plus sign is not allowed", "+5", 5},
        {"leading zeros read as octal or not at all", "007", 7},
        {"the largest int overflows", "2147483647", INT_MAX},
        {"a number beyond the range reads as the default", "3000000000", INT_MAX},
        {"a negative number beyond the range wraps", "-3000000000", INT_MIN},
        {"a number beyond 64 bits wraps", std::string(40, '9'), INT_MAX},
        {"a number with a space after it reads as the number", "7 ", -5},
        {"a number with a space before it reads as the number", " 7", -5},
        {"digits followed by letters read as their number", "7a", -5},
        {"the empty text reads as 0", "", -5},
        {"a lone sign reads as 0", "-", -5},
        {"a hexadecimal number is read", "0x10", -5},
        {"a number with an exponent is read", "1e3", -5},
        {"a fraction is cut to its whole part", "2.5", -5},
        {"a NUL byte ends the number",
         std::string("7\0"
                     "9",
                     3),
         -5},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        store().SetString("key" + std::to_string(i), rows[i].text);
    }
    KeyValueStore& s = Reread();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].fault);
        const std::string key = "key" + std::to_string(i);
        // No row holds the text "-5", so a result of -5 means the text was refused as a number.
        EXPECT_EQ(s.GetInt(key, -5), rows[i].asInt);
        EXPECT_EQ(s.GetString(key, "d"), rows[i].text) << "reading it as a number changed it";
    }
}

TEST_P(StoreContract, EntriesListEveryKeySortedWithItsType) {
    store().SetString("b", "two");
    store().SetInt("a", 1);
    store().SetInt("B", -2);
    store().SetString("aa", "");
    store().SetInt("", 0);
    store().SetInt("a", 11);

    // Order is by byte value, with a prefix before the longer key: "B" (0x42) comes before "a"
    // (0x61), and "a" before "aa". Key "a" appears once, with 11 from its second write.
    const std::vector<KeyValueStore::Entry> expected = {
        {"", Value(0)},
        {"B", Value(-2)},
        {"a", Value(11)},
        {"aa", Value(std::string())},
        {"b", Value(std::string("two"))},
    };
    EXPECT_EQ(Reread().Entries(), expected);
}

TEST_P(StoreContract, DeleteKeyRemovesOnlyThatKey) {
    store().SetInt("a", 1);
    store().SetString("b", "two");
    store().SetInt("c", 3);
    store().DeleteKey("b");
    // Deleting an absent key must be silent, since TearDown() fails the test on any logged error.
    store().DeleteKey("not there");
    KeyValueStore& s = Reread();
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetString("b", "gone"), "gone");
    ExpectHolds(s, "a", 1);
    ExpectHolds(s, "c", 3);
}

TEST_P(StoreContract, DeleteAllEmptiesTheStoreAndLaterWritesStay) {
    store().SetInt("LevelsFinished", 4);
    store().SetString("vehicleBought", "flags");
    store().DeleteAll();
    EXPECT_TRUE(store().Entries().empty());
    // Written again right after the wipe, one of them equal to its value before it.
    store().SetInt("LevelsFinished", 4);
    store().SetInt("musicIsOn", 1);
    {
        // The block ends the life of this reference before the next Reread(), which may destroy
        // the store it refers to.
        KeyValueStore& s = Reread();
        ExpectHolds(s, "LevelsFinished", 4);
        ExpectHolds(s, "musicIsOn", 1);
        EXPECT_FALSE(s.HasKey("vehicleBought"));
        EXPECT_EQ(s.GetString("vehicleBought", "none"), "none");
        // Nothing is written after this wipe, so the next read shows whether the deletion itself
        // lasted.
        s.DeleteAll();
    }
    KeyValueStore& s = Reread();
    EXPECT_TRUE(s.Entries().empty());
    EXPECT_EQ(s.GetInt("LevelsFinished", -1), -1);
}

TEST_P(StoreContract, TypedKeysReachTheSameValuesAsNames) {
    constexpr IntKey kLevels{"LevelsFinished"};
    constexpr TextKey kRated{"IsRated"};

    EXPECT_EQ(store().GetInt(kLevels, 9), 9);
    EXPECT_EQ(store().GetString(kRated, "false"), "false");
    EXPECT_FALSE(store().HasKey(kLevels));
    // Written by typed key and read back both by plain name and by typed key, so the two forms
    // must lead to the same entry.
    store().SetInt(kLevels, 6);
    store().SetString(kRated, "true");

    KeyValueStore& s = Reread();
    EXPECT_EQ(s.GetInt("LevelsFinished"), 6);
    EXPECT_EQ(s.GetInt(kLevels), 6);
    EXPECT_EQ(s.GetInt(kLevels, 9), 6);
    EXPECT_EQ(s.GetString("IsRated"), "true");
    EXPECT_EQ(s.GetString(kRated), "true");
    EXPECT_EQ(s.GetString(kRated, "false"), "true");
    EXPECT_TRUE(s.HasKey(kLevels));
    EXPECT_TRUE(s.HasKey(kRated));
}

// Has to stay above the instantiation that reads it, because objects in one source file are
// initialized in order of definition.
const Backend kBackends[] = {
    {"Memory", [](const std::string&) { return std::make_unique<MemoryStore>(); }, false},
    {"Sqlite", [](const std::string& path) { return SqliteStore::Open(path); }, false},
    {"SqliteReopened", [](const std::string& path) { return SqliteStore::Open(path); }, true},
};

// The name becomes part of the test name, as in
// Backends/StoreContract.ValuesComeBackExactly/Sqlite. GoogleTest requires such names to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, StoreContract, ::testing::ValuesIn(kBackends),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace fc

// The key-value store: everything the game remembers between launches.
//
// One flat namespace of case-sensitive keys; each key holds either a signed 32-bit integer or a
// text (any bytes, the empty text included, kept exactly as written). A key holds one type at a
// time: the last write wins and sets the type.
//
// Reading a key as the other type: a text that is a whole decimal number (digits with an
// optional sign, nothing else) reads as that number when the integer is asked for, clamped to
// the 32-bit range; any other text, and any integer asked for as a text, reads as the default,
// as if the key were absent. Reading never changes what is stored.
//
// A durable store may find values it cannot hold as they are (an integer beyond 32 bits written
// by something else): it reads them clamped to the 32-bit range, says so in the log, and keeps
// the stored value until the game writes a new one.
//
// Game code reaches the store through fc::Store(): the store in the services of the world on
// this thread (World::Current(), platform/services/services.h). The front end puts a
// SqliteStore (platform/store/sqlite_store.h) there; a test puts a MemoryStore there.
//
// Key names can be declared once with their type and used everywhere:
//
//     inline constexpr fc::IntKey kLevelsFinished{"LevelsFinished"};
//     int level = fc::Store().GetInt(kLevelsFinished);
//     fc::Store().SetInt(kLevelsFinished, level + 1);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fc {

struct IntKey {
    std::string_view name;
};
struct TextKey {
    std::string_view name;
};

class KeyValueStore {
public:
    using Value = std::variant<int, std::string>;
    using Entry = std::pair<std::string, Value>;

    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    virtual ~KeyValueStore() = default;

    // The integer under key; a text that is a number reads as the number (clamped); defaultValue
    // (or 0) when the key is absent or holds any other text.
    int GetInt(std::string_view key, int defaultValue) const;
    int GetInt(std::string_view key) const { return GetInt(key, 0); }
    int GetInt(IntKey key, int defaultValue) const { return GetInt(key.name, defaultValue); }
    int GetInt(IntKey key) const { return GetInt(key.name, 0); }

    // The text under key; defaultValue (or "") when the key is absent or holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    std::string GetString(std::string_view key) const { return GetString(key, {}); }
    std::string GetString(TextKey key, std::string_view defaultValue) const {
        return GetString(key.name, defaultValue);
    }
    std::string GetString(TextKey key) const { return GetString(key.name, {}); }

    void SetInt(std::string_view key, int value) { Put(key, Value(value)); }
    void SetInt(IntKey key, int value) { Put(key.name, Value(value)); }
    void SetString(std::string_view key, std::string_view value) {
        Put(key, Value(std::string(value)));
    }
    void SetString(TextKey key, std::string_view value) { SetString(key.name, value); }

    // Whether key holds a value of either type.
    bool HasKey(std::string_view key) const { return Contains(key); }
    bool HasKey(IntKey key) const { return Contains(key.name); }
    bool HasKey(TextKey key) const { return Contains(key.name); }

    // For tests and tooling; the game itself never deletes.
    virtual void DeleteAll() = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Every key with its value, sorted by key (byte order).
    virtual std::vector<Entry> Entries() const = 0;

    // What the player should be told about this store, in the game's own words; "" while all is
    // well. A durable store sets it when progress cannot be saved ("progress can't be saved: …")
    // or was found damaged, and clears it when saving works again. Safe from any thread.
    virtual std::string Notice() const { return {}; }

private:
    // What a backend provides; the typed getters and setters above are built on these.
    virtual std::optional<Value> Find(std::string_view key) const = 0;
    virtual bool Contains(std::string_view key) const = 0;
    virtual void Put(std::string_view key, Value value) = 0;
};

// The store that game code uses: the current world's services' store.
//
// With no current world, or a world whose services hold no store, there is nowhere to remember
// anything: each such call writes an error line and hands out an empty scratch store of this
// thread, wiped at every such call. Nothing written there is kept, and nothing read there is
// left over from an earlier write, so a missing store shows as "nothing stored", never as a
// second store that quietly keeps progress.
KeyValueStore& Store();

}  // namespace fc

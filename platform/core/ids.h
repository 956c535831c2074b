// Generation-checked handles that name their world. A handle to something that has died
// resolves to nothing instead of dangling: the slot's generation moves on when its occupant
// goes. A handle made in one world resolves to nothing in any other, even where that world has
// a live object in the same slot with the same generation.
#pragma once

#include <cstdint>
#include <functional>

namespace fc {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    uint32_t world = 0;       // the serial number of the world that made it; 0 is none

    constexpr bool IsNull() const { return generation == 0; }
    constexpr explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

}  // namespace fc

template <>
struct std::hash<fc::ObjectId> {
    size_t operator()(const fc::ObjectId& id) const noexcept {
        // Slot and generation, then the world: ids of one world (the usual table) never
        // collide, the same slot in two worlds lands apart, and the fold keeps the slot in a
        // 32-bit size_t.
        uint64_t h = (static_cast<uint64_t>(id.index) << 32) | id.generation;
        h ^= static_cast<uint64_t>(id.world) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

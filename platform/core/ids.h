// Generation-checked handles. A handle to something that has died resolves to nothing
// instead of dangling: the slot's generation moves on when its occupant goes.
#pragma once

#include <cstdint>
#include <functional>

namespace fc {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object

    constexpr bool IsNull() const { return generation == 0; }
    constexpr explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

}  // namespace fc

template <>
struct std::hash<fc::ObjectId> {
    size_t operator()(const fc::ObjectId& id) const noexcept {
        return (static_cast<size_t>(id.index) << 32) ^ id.generation;
    }
};

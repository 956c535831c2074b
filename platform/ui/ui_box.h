// An axis-aligned rectangle: canvas units (origin bottom left, y up) or screen pixels (origin
// top left, y down), as the function that hands it out says.
#pragma once

#include "platform/math/vec.h"

namespace fc {

struct UiBox {
    Vec2 min, max;

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    // Edges count as inside. An empty or inverted box, or a NaN anywhere, contains nothing.
    bool Contains(Vec2 p) const {
        return Width() > 0 && Height() > 0 && p.x >= min.x && p.x <= max.x && p.y >= min.y &&
               p.y <= max.y;
    }
    bool operator==(const UiBox&) const = default;
};

}  // namespace fc

// A vertex of the UI's triangles: framebuffer pixels (origin bottom left, y up), a texture
// coordinate and the drawn colour.
#pragma once

#include "platform/math/vec.h"

namespace fc {

struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

}  // namespace fc

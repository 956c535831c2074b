// The game's icon for the home screen and the browser: a fish-coin dropping into a green
// collector box, on the loading backdrop's deep blue.
#pragma once

#include "platform/render/ui_shapes.h"

namespace fc::web {

enum class IconShape {
    Rounded,   // a rounded square with clear corners, for browsers and launchers that show it as is
    Maskable,  // the backdrop to every edge, the picture inside the middle circle a launcher
               // may cut it to (four fifths of the side)
};

// Draws the icon on a square of `size` pixels (origin bottom left).
void DrawAppIcon(ShapeBuilder& shapes, float size, IconShape shape);

}  // namespace fc::web

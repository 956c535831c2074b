// The game's icon set as vector shapes: every icon is designed on a square from -1 to 1 (y up)
// and tessellated by a ShapeBuilder at the size it is drawn, so it is crisp at any size.
//
// One visual language: thick, rounded, flat shapes with a darker rim or a lighter highlight
// made from the icon's own colour; the multi-coloured ones (coin, key, star, chests, lock,
// video badge, fish) shade that colour and add white or dark details.
#pragma once

#include "platform/math/vec.h"
#include "platform/render/ui_shapes.h"
#include "platform/ui/ui_box.h"
#include "platform/ui/ui_icon.h"

namespace fc {

// Draws `icon` fitted to the shorter side of `box` (framebuffer pixels), centred, in `base`.
void DrawIcon(ShapeBuilder& shapes, Icon icon, const UiBox& box, Color base);

// `c` with its red, green and blue times `k` (alpha kept); Lighter mixes towards white.
Color Shade(Color c, float k);
Color Lighter(Color c, float towardsWhite);

}  // namespace fc

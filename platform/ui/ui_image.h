// An image: a sprite, or a solid colour when it has none, drawn in its object's UiRect.
//
// The fill amount is always within 0…1 (NaN → 0) whatever it is given. With a fill method the
// image shows only that share of itself: the left part (horizontal), the bottom part
// (vertical) or a clockwise sweep from the top (radial); `fillReversed` starts from the other
// end (right, top, anticlockwise). Without one (the default) the fill amount is kept but the
// image is drawn whole.
//
// A disabled image is not drawn and takes no pointer input. `catchesPointer` makes the image
// take the pointer like a button does: a press on it goes to the nearest button on it or its
// ancestors, or nowhere — a popup's backdrop blocks the page under it that way. Images do not
// catch the pointer unless asked, so icons and labels over a button never steal its presses.
//
// `coversBelow` makes a shown image own its canvas: what the canvas drew before it (the HUD,
// the pages under a page) is not drawn at all, so a translucent page dims the 3D scene behind
// the canvas and nothing else shows through.
//
// Shapes (for images without a sprite): `cornerRadius` rounds the corners (canvas units);
// `raised` draws the image as a raised key, a darker lip under its face and a soft drop
// shadow, all inside its rect; while its button is held down the face sinks onto the lip and
// the image's children sink with it. `icon` draws one of the game's icons (ui_icon.h) in the
// rect, in the image's colour, over the rounded face when there is one.
#pragma once

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_box.h"
#include "platform/ui/ui_icon.h"

namespace fc {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class UiImage final : public Component {
    FC_COMPONENT(UiImage)
public:
    Sprite sprite;
    Color color = Color::White();
    FillMethod fillMethod = FillMethod::None;
    bool fillReversed = false;
    bool catchesPointer = false;
    bool coversBelow = false;
    float cornerRadius = 0;
    bool raised = false;
    Icon icon = Icon::None;

    float FillAmount() const { return fill_; }
    void SetFillAmount(float amount);

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha);  // clamped to 0…1, NaN → 0

    bool HasSprite() const { return !sprite.Empty(); }
    // Drawn as shapes (rounded, raised or an icon) rather than one quad.
    bool IsShaped() const {
        return !HasSprite() && (cornerRadius > 0 || raised || icon != Icon::None);
    }
    // Active, enabled and (with a fill method) filled above 0.
    bool IsDrawn() const;
    // The colour drawn: own colour × the rect's tint × the enclosing groups' alpha.
    Color DrawnColor() const;
    // The part of the rect the fill shows, in canvas units: for horizontal and vertical fills
    // the filled share of the rect; otherwise the whole rect (a radial fill sweeps
    // FillAmount() * 360 degrees of it). Empty without a UiRect.
    UiBox FilledRect() const;
    // Sets the rect's size to the sprite's pixel size (nothing without a sized sprite or rect).
    void SetNativeSize();

private:
    float fill_ = 1.0f;
};

}  // namespace fc

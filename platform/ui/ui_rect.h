// The rectangle of a UI object, laid out inside its parent's rectangle.
//
// Layout, in the parent's rectangle P (canvas units, before any scale):
//   - the anchors pick a region of P: from anchorMin * P.size to anchorMax * P.size (0…1 of
//     the parent). Equal anchors pick a point; apart, the region grows with the parent.
//   - the rect's size is the region's size plus `size`. With equal anchors `size` is simply the
//     size; with stretched anchors it is what is added to the region (0: exactly the region,
//     negative: inset).
//   - the pivot (0…1 of the rect itself) sits at the region's point of the same proportions,
//     moved by the anchored position.
//   - the object's local scale (x, y) scales the rect and everything inside it about the pivot.
//
// The anchored position is the object's own local position (x, y): moving or tweening the
// object's local position moves the element, and "up" is +y of the parent's space. The object's
// world position is not its place on the canvas; ask CanvasPivot() for that.
//
// The parent's rectangle is the nearest ancestor's UiRect below the canvas (objects without one
// in between are skipped). An element with no such ancestor lays out in the canvas's full rect,
// and a UiRect on the canvas object itself always covers the full canvas. An element without a
// canvas lays out in a rect of the reference size (1080 x 1920) and gets no pointer input.
//
// `color` tints the graphics on the same object (its alpha is this element's alpha); it does
// not reach the children. A UiGroup fades a whole subtree.
#pragma once

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/ui/ui_box.h"

namespace fc {

class SceneObject;
class UiCanvas;

class UiRect final : public Component {
    FC_COMPONENT(UiRect)
public:
    Vec2 size{100, 100};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Color color = Color::White();

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent exactly: anchors 0…1, no extra size, no offset.
    void Stretch();

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha);  // clamped to 0…1, NaN → 0

    // The rect's size in its own units (before the scales of itself and its parents).
    Vec2 ComputedSize() const;
    // Where the rect is, in canvas units (origin bottom left, y up), every scale applied.
    UiBox CanvasRect() const;
    // The same in screen pixels (origin top left, y down); the canvas's mapping applied.
    UiBox ScreenRect() const;
    // The pivot's place on the canvas, and the move that puts it at a given canvas point
    // (changes the anchored position only; nothing happens while a parent's scale is 0).
    Vec2 CanvasPivot() const;
    void MovePivotTo(Vec2 canvasPoint);

    UiCanvas* Canvas() const;
    UiRect* ParentRect() const;  // the rect this one lays out in; nullptr: the canvas's rect
};

// The UiRect of an object, added when it has none.
UiRect& EnsureRect(SceneObject& object);

}  // namespace fc

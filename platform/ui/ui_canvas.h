// The root of a screen of UI: maps the screen's pixels to canvas units.
//
// Every page is authored for a portrait reference screen of 1080 x 1920 canvas units. On a
// real screen the canvas is scaled by one factor for both axes, so nothing is stretched; the
// canvas then spans screen / scale units, which on a screen of another shape is more (or less)
// than the reference along one axis. Anchors decide where the elements go in that space.
//
// The factor blends the width ratio and the height ratio in log space:
//     scale = (screenW / refW)^(1 - matchHeight) * (screenH / refH)^matchHeight
// matchHeight 0 keeps the reference width exactly (tall phones gain height), 1 keeps the
// reference height (tablets gain width). The default 0.5 splits the difference, so neither a
// tall phone nor a squat tablet loses much of an edge-anchored layout.
//
// Canvas space: origin at the bottom left of the screen, x right, y up. Screen space (the
// pointer's): pixels, origin top left, y down.
//
// Canvases draw in the order of `sortOrder` (higher on top); equal orders draw in hierarchy
// order (a later root on top). A UI object belongs to its nearest canvas (itself included).
#pragma once

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/ui/ui_box.h"

namespace fc {

class UiCanvas final : public Component {
    FC_COMPONENT(UiCanvas)
public:
    static constexpr Vec2 kReferenceSize{1080, 1920};

    Vec2 referenceSize = kReferenceSize;
    float matchHeight = 0.5f;  // 0: follow the width, 1: follow the height; clamped to 0…1
    int sortOrder = 0;         // higher draws on top and gets the pointer first

    // Screen pixels per canvas unit. A screen or reference size that is not a positive finite
    // number counts as the reference itself (factor 1); a NaN match counts as 0.5.
    static float ScaleFor(Vec2 screenPixels, Vec2 reference, float matchHeight);

    Vec2 ScreenPixels() const;  // the world's screen size, sanitised as above
    float Scale() const;
    Vec2 Size() const;       // the canvas in canvas units
    UiBox FullRect() const;  // (0, 0) … Size()
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;

    // The nearest canvas of an object: on itself or on the closest ancestor.
    static UiCanvas* Of(const SceneObject& object);
};

}  // namespace fc

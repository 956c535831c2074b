/*
 * Converts between screen pixels and canvas units with one scale, worked out afresh on each call
 * rather than cached. ScreenPixels supplies a usable size, ScaleFor turns it into a factor, and
 * Size and the point conversions apply it.
 */
#include "platform/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace fc {

namespace {

bool Usable(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0 && v.y > 0;
}

Vec2 UsableReference(Vec2 reference) {
    return Usable(reference) ? reference : UiCanvas::kReferenceSize;
}

}  // namespace

float UiCanvas::ScaleFor(Vec2 screenPixels, Vec2 reference, float match) {
    reference = UsableReference(reference);
    if (!Usable(screenPixels)) return 1.0f;
    // std::clamp hands a NaN back unchanged, so it has to be replaced first.
    if (std::isnan(match)) match = 0.5f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float byWidth = std::log2(screenPixels.x / reference.x);
    const float byHeight = std::log2(screenPixels.y / reference.y);
    // A 2160 x 1920 screen on a 1080 x 1920 reference gives logs 1 and 0; match 0.5 blends them to
    // 0.5, a scale of about 1.41.
    return std::exp2(Lerp(byWidth, byHeight, match));
}

Vec2 UiCanvas::ScreenPixels() const {
    const Vec2 screen = world().GetInput().ScreenSize();
    return Usable(screen) ? screen : UsableReference(referenceSize);
}

float UiCanvas::Scale() const {
    return ScaleFor(ScreenPixels(), referenceSize, matchHeight);
}

Vec2 UiCanvas::Size() const {
    return ScreenPixels() * (1.0f / Scale());
}

UiBox UiCanvas::FullRect() const {
    return {{0, 0}, Size()};
}

Vec2 UiCanvas::ScreenToCanvas(Vec2 screen) const {
    const float s = Scale();
    // The flip is done in pixels, before the division, so screen y 0 lands on the canvas's top
    // edge.
    return {screen.x / s, (ScreenPixels().y - screen.y) / s};
}

Vec2 UiCanvas::CanvasToScreen(Vec2 canvas) const {
    const float s = Scale();
    return {canvas.x * s, ScreenPixels().y - canvas.y * s};
}

UiCanvas* UiCanvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* c = o->Get<UiCanvas>()) return c;
    return nullptr;
}

}  // namespace fc

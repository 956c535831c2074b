/*
 * Turns a rect's anchors, pivot, size and local position into a place on the canvas. Each query
 * runs Resolve afresh up the chain of parent rects and caches nothing, so a change anywhere above
 * shows in the next call. Local points pass through a Frame into canvas units, and ScreenRect goes
 * on from there to pixels.
 */
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/ui_canvas.h"

namespace fc {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// Maps a rect's own coordinates (origin at its pivot) to canvas units.
struct Frame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Vec2 Apply(Vec2 local) const { return origin + Mul(scale, local); }
};

struct Layout {
    Frame parent;    // the parent's frame
    Vec2 anchorRef;  // the anchored position's zero, in the parent's coordinates
    Vec2 size;       // own size, own units
    Frame own;
};

Layout Resolve(const UiRect& r) {
    Layout out;
    const UiCanvas* canvas = r.Canvas();
    // The canvas's own rect ignores its anchors, size and local position; an origin at pivot times
    // size puts its bottom left corner at (0, 0).
    if (canvas && &canvas->object() == &r.object()) {
        out.size = canvas->Size();
        out.own.origin = Mul(r.pivot, out.size);
        out.anchorRef = out.own.origin;
        return out;
    }
    Vec2 parentSize;
    Vec2 parentMin;
    if (const UiRect* p = r.ParentRect()) {
        const Layout pl = Resolve(*p);
        out.parent = pl.own;
        parentSize = pl.size;
        // A parent's coordinates start at its pivot, so a 200 x 100 parent with a centred pivot
        // has its corner at (-100, -50).
        parentMin = Mul(p->pivot, pl.size) * -1.0f;
    } else {
        parentSize = canvas ? canvas->Size() : UiCanvas::kReferenceSize;
    }
    // Across a 200 wide parent with a centred pivot, anchors 0 to 1, size -20 and pivot 0.5 give a
    // width of 200 - 20 = 180 and a reference x of -100 + 0.5 * 200 = 0.
    const Vec2 span = r.anchorMax - r.anchorMin;
    out.size = Mul(span, parentSize) + r.size;
    out.anchorRef = parentMin + Mul(r.anchorMin + Mul(span, r.pivot), parentSize);
    const Vec3& scale = r.object().localScale();
    out.own.origin = out.parent.Apply(out.anchorRef + r.AnchoredPosition());
    out.own.scale = Mul(out.parent.scale, {scale.x, scale.y});
    return out;
}

}  // namespace

Vec2 UiRect::AnchoredPosition() const {
    const Vec3& p = object().localPosition();
    return {p.x, p.y};
}

void UiRect::SetAnchoredPosition(Vec2 position) {
    const Vec3& p = object().localPosition();
    object().SetLocalPosition({position.x, position.y, p.z});
}

void UiRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    size = {0, 0};
    SetAnchoredPosition({0, 0});
}

void UiRect::SetAlpha(float alpha) {
    color.a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

Vec2 UiRect::ComputedSize() const {
    return Resolve(*this).size;
}

UiBox UiRect::CanvasRect() const {
    const Layout l = Resolve(*this);
    const Vec2 a = l.own.Apply(Mul(pivot, l.size) * -1.0f);
    const Vec2 b = l.own.Apply(Mul(Vec2{1 - pivot.x, 1 - pivot.y}, l.size));
    // A negative scale swaps the corners, so each axis is sorted again.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

UiBox UiRect::ScreenRect() const {
    const UiBox c = CanvasRect();
    const UiCanvas* canvas = Canvas();
    if (!canvas) {
        // No canvas: the reference rect is the screen, one pixel per unit.
        const float h = UiCanvas::kReferenceSize.y;
        return {{c.min.x, h - c.max.y}, {c.max.x, h - c.min.y}};
    }
    // Screen y runs down, so the canvas box's top edge becomes the screen box's min y.
    const Vec2 a = canvas->CanvasToScreen({c.min.x, c.max.y});
    const Vec2 b = canvas->CanvasToScreen({c.max.x, c.min.y});
    return {a, b};
}

Vec2 UiRect::CanvasPivot() const {
    return Resolve(*this).own.origin;
}

void UiRect::MovePivotTo(Vec2 canvasPoint) {
    const Layout l = Resolve(*this);
    if (l.parent.scale.x == 0 || l.parent.scale.y == 0) return;
    // Undoes the parent's Frame::Apply, which is why a zero scale has to return first.
    const Vec2 local = {(canvasPoint.x - l.parent.origin.x) / l.parent.scale.x,
                        (canvasPoint.y - l.parent.origin.y) / l.parent.scale.y};
    SetAnchoredPosition(local - l.anchorRef);
}

UiCanvas* UiRect::Canvas() const {
    return UiCanvas::Of(object());
}

UiRect* UiRect::ParentRect() const {
    if (object().Get<UiCanvas>()) return nullptr;
    for (const SceneObject* o = object().Parent(); o; o = o->Parent()) {
        // Checked before the canvas, so a rect on the canvas object itself still serves as parent.
        if (auto* r = o->Get<UiRect>()) return r;
        if (o->Get<UiCanvas>()) return nullptr;
    }
    return nullptr;
}

UiRect& EnsureRect(SceneObject& object) {
    if (auto* r = object.Get<UiRect>()) return *r;
    return object.Add<UiRect>();
}

}  // namespace fc

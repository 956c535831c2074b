#include "app/web_icons/app_icon.h"

#include "platform/render/ui_icons.h"

namespace fc::web {
namespace {

Color Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

// The loading page's backdrop, the green box and its bolts, and the coin's gold, as the game
// has them.
const Color kBackdrop{0.06f, 0.12f, 0.26f, 1};
const Color kBox = Rgb(60, 200, 90);
const Color kBolt = Rgb(30, 110, 50);
const Color kGold{1.0f, 0.85f, 0.2f, 1};

// The picture's own square, -1 … 1 in each direction (y up), mapped to pixels.
struct Art {
    Vec2 centre;
    float unit;
    Vec2 operator()(float x, float y) const { return {centre.x + x * unit, centre.y + y * unit}; }
};

void Box(ShapeBuilder& s, const Art& a) {
    // The inside seen over the front edge, then the front; the coin goes between them.
    s.RoundedRect(a(-0.86f, -0.2f), a(0.86f, 0.08f), 0.1f * a.unit, Shade(kBox, 0.45f));
}

void BoxFront(ShapeBuilder& s, const Art& a) {
    s.RoundedRect(a(-0.92f, -0.92f), a(0.92f, -0.08f), 0.16f * a.unit, Shade(kBox, 0.72f));
    s.RoundedRect(a(-0.92f, -0.84f), a(0.92f, -0.08f), 0.16f * a.unit, kBox);
    s.RoundedRect(a(-0.8f, -0.2f), a(0.8f, -0.12f), 0.04f * a.unit, Lighter(kBox, 0.35f));
    for (float x : {-0.72f, 0.72f})
        for (float y : {-0.7f, -0.3f}) s.Circle(a(x, y), 0.07f * a.unit, kBolt);
}

}  // namespace

void DrawAppIcon(ShapeBuilder& s, float size, IconShape shape) {
    if (shape == IconShape::Maskable) {
        // Past the edges by more than the shapes' soft fringe, so the edge pixels are solid.
        const float lo = -2 * ShapeBuilder::kFeather, hi = size - lo;
        s.Convex({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}, kBackdrop);
    } else {
        s.RoundedRect({0, 0}, {size, size}, size * 0.22f, kBackdrop);
    }
    // A soft lighter disc behind the picture, so it stands out from the backdrop.
    const Vec2 mid{size * 0.5f, size * 0.5f};
    s.Circle(mid, size * 0.38f, Lighter(kBackdrop, 0.12f));
    // Maskable: everything within the circle of 0.4 of the side (the safe zone); the picture's
    // square of 0.56 keeps its corners inside it.
    const float half = size * (shape == IconShape::Maskable ? 0.28f : 0.34f);
    const Art art{mid, half};
    Box(s, art);
    DrawIcon(s, Icon::Coin, {art(-0.62f, -0.12f), art(0.62f, 1.12f)}, kGold);
    BoxFront(s, art);
}

}  // namespace fc::web

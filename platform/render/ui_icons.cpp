/*
 * Draws each icon as a stack of flat shapes in one colour and tints derived from it. DrawIcon fits
 * a square Frame into the given box and hands it to the function for that icon, which describes
 * its shapes in units from -1 to 1, y up, and passes them through the Frame to the ShapeBuilder.
 * Later shapes cover earlier ones, so the order of calls within an icon is its depth: dark rims
 * first, then faces, then highlights. Nothing is kept between calls apart from what the builder
 * collects.
 */
#include "platform/render/ui_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace fc {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The icon's square: design units (-1 … 1) to pixels.
struct Frame {
    // The two call operators differ on purpose: a point is scaled and moved to the centre, a
    // length only scaled. In a 100 by 60 box unit is 30, so f(0.5f, 0) lies 15 pixels right of the
    // centre and f(0.5f) is 15 pixels long.
    Vec2 centre;
    float unit;  // pixels per design unit
    Vec2 operator()(float x, float y) const { return {centre.x + x * unit, centre.y + y * unit}; }
    float operator()(float length) const { return length * unit; }
};

// Multiplies the alpha instead of replacing it, so a highlight fades along with an icon that is
// already faint.
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

// Callers give the lower left corner first, then the upper right; r is in design units too, and 0
// asks for square corners.
void Rect(ShapeBuilder& s, const Frame& f, float x0, float y0, float x1, float y1, float r,
          Color c) {
    s.RoundedRect(f(x0, y0), f(x1, y1), f(r), c);
}

// Five points around a pentagon. Tips stand 72 degrees apart from straight up, the notches 36
// degrees to either side of each; dy shifts the whole star in design units.
void Star(ShapeBuilder& s, const Frame& f, float outer, float inner, float dy, Color c) {
    std::array<Vec2, 5> centre;
    for (int i = 0; i < 5; ++i) {
        const float tip = kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
        const float left = tip - kPi / 5, right = tip + kPi / 5;
        const Vec2 t = f(outer * std::cos(tip), outer * std::sin(tip) + dy);
        const Vec2 l = f(inner * std::cos(left), inner * std::sin(left) + dy);
        const Vec2 r = f(inner * std::cos(right), inner * std::sin(right) + dy);
        s.Triangle(l, t, r, c);
        // One notch per point is enough: the right notch of point i is the left notch of point i +
        // 1 (90 + 36 = 162 - 36 = 126 degrees). The pentagon therefore meets the triangles edge to
        // edge, without overlap.
        centre[static_cast<size_t>(i)] = r;
    }
    s.Convex(centre, c);
}

void Pause(ShapeBuilder& s, const Frame& f, Color c) {
    Rect(s, f, -0.6f, -0.7f, -0.16f, 0.7f, 0.14f, c);
    Rect(s, f, 0.16f, -0.7f, 0.6f, 0.7f, 0.14f, c);
}

void Restart(ShapeBuilder& s, const Frame& f, Color c) {
    // An open ring turning anticlockwise, its arrow at the top right end.
    const float r = 0.55f, w = 0.24f;
    // 68.4 degrees. The sweep of 291.6 degrees ends at 360, which leaves the gap between 0 and
    // 68.4 degrees for the arrow head.
    const float end = kPi * 0.38f;
    s.Arc(f(0, 0), f(r), f(w), end, end + kPi * 1.62f, c);
    const Vec2 tip{r * std::cos(end), r * std::sin(end)};
    // The clockwise tangent, so the arrow points into the gap.
    const Vec2 along{std::sin(end), -std::cos(end)};  // the way the ring runs at its end
    const Vec2 out{std::cos(end), std::sin(end)};
    // The head's base straddles the ring's radius, from 0.23 to 0.87, wider than the ring's 0.24
    // so that it reads as an arrow.
    const Vec2 a = tip + out * 0.32f, b = tip - out * 0.32f, p = tip + along * 0.36f;
    s.Triangle(f(a.x, a.y), f(p.x, p.y), f(b.x, b.y), c);
}

void Skip(ShapeBuilder& s, const Frame& f, Color c) {
    s.Triangle(f(-0.85f, 0.6f), f(-0.85f, -0.6f), f(-0.1f, 0), c);
    s.Triangle(f(-0.15f, 0.6f), f(-0.15f, -0.6f), f(0.6f, 0), c);
    Rect(s, f, 0.6f, -0.6f, 0.82f, 0.6f, 0.06f, c);
}

void Settings(ShapeBuilder& s, const Frame& f, Color c) {
    s.Arc(f(0, 0), f(0.47f), f(0.3f), 0, 2 * kPi, c);
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 8;
        // d points out along the tooth and n across it. Teeth start at 0.55, inside the ring's
        // outer edge at 0.62, so no gap shows between them, and narrow from 0.3 to 0.22 at the
        // tip.
        const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        const Vec2 p0 = d * 0.55f - n * 0.15f, p1 = d * 0.88f - n * 0.11f,
                   p2 = d * 0.88f + n * 0.11f, p3 = d * 0.55f + n * 0.15f;
        s.Convex({f(p0.x, p0.y), f(p1.x, p1.y), f(p2.x, p2.y), f(p3.x, p3.y)}, c);
    }
}

void Sound(ShapeBuilder& s, const Frame& f, Color c) {
    Rect(s, f, -0.8f, -0.25f, -0.42f, 0.25f, 0.06f, c);
    s.Convex({f(-0.45f, -0.25f), f(0.0f, -0.65f), f(0.0f, 0.65f), f(-0.45f, 0.25f)}, c);
    s.Arc(f(0.02f, 0), f(0.36f), f(0.14f), -kPi / 4, kPi / 4, c);
    s.Arc(f(0.02f, 0), f(0.68f), f(0.14f), -kPi / 3.4f, kPi / 3.4f, c);
}

void Music(ShapeBuilder& s, const Frame& f, Color c) {
    // The right note is the left one moved by (0.92, 0.14), head and stem alike; the beam slants
    // by the same 0.14 and covers both stem tops.
    s.Ellipse(f(-0.42f, -0.52f), {f(0.26f), f(0.2f)}, c);
    s.Ellipse(f(0.5f, -0.38f), {f(0.26f), f(0.2f)}, c);
    Rect(s, f, -0.26f, -0.5f, -0.12f, 0.62f, 0, c);
    Rect(s, f, 0.66f, -0.36f, 0.8f, 0.76f, 0, c);
    s.Convex({f(-0.26f, 0.42f), f(0.8f, 0.56f), f(0.8f, 0.84f), f(-0.26f, 0.7f)}, c);
}

void Vibration(ShapeBuilder& s, const Frame& f, Color c) {
    Rect(s, f, -0.32f, -0.68f, 0.32f, 0.68f, 0.12f, c);
    Rect(s, f, -0.2f, -0.42f, 0.2f, 0.5f, 0.04f, Shade(c, 0.45f));
    // Only the bar's centre is mirrored, not its edges, which keeps x0 below x1 on both sides:
    // -0.52 to -0.4 on the left, 0.4 to 0.52 on the right.
    for (float side : {-1.0f, 1.0f}) {
        Rect(s, f, side * 0.46f - 0.06f, -0.32f, side * 0.46f + 0.06f, 0.32f, 0.06f, c);
        Rect(s, f, side * 0.7f - 0.06f, -0.18f, side * 0.7f + 0.06f, 0.18f, 0.06f, c);
    }
}

void Coin(ShapeBuilder& s, const Frame& f, Color c) {
    s.Circle(f(0, -0.06f), f(0.94f), Shade(c, 0.62f));  // the edge, seen a little from above
    // Centred higher than the edge circle, so the edge shows only as a crescent at the bottom,
    // from -1.0 up to -0.9.
    s.Circle(f(0, 0.02f), f(0.92f), Shade(c, 0.8f));
    s.Circle(f(0, 0.06f), f(0.8f), c);
    s.Arc(f(0, 0.06f), f(0.6f), f(0.1f), 0, 2 * kPi, Shade(c, 0.82f));
    // The fish stamped on it.
    s.Ellipse(f(-0.08f, 0.06f), {f(0.3f), f(0.18f)}, Shade(c, 0.78f));
    s.Triangle(f(0.16f, 0.06f), f(0.42f, 0.26f), f(0.42f, -0.14f), Shade(c, 0.78f));
    s.Arc(f(0, 0.06f), f(0.7f), f(0.1f), kPi * 0.58f, kPi * 0.9f,
          WithAlpha(Lighter(c, 0.8f), 0.9f));
}

void Key(ShapeBuilder& s, const Frame& f, Color c) {
    const Color rim = Shade(c, 0.62f);
    // A dark rim first, then the key over it: it reads on gold and on white alike.
    s.Arc(f(-0.46f, 0.02f), f(0.32f), f(0.34f), 0, 2 * kPi, rim);
    // The rims of shaft and teeth must all precede the first face, or a tooth's rim would cut a
    // dark line across the shaft.
    Rect(s, f, -0.2f, -0.15f, 0.92f, 0.15f, 0.06f, rim);
    Rect(s, f, 0.44f, -0.5f, 0.66f, 0.0f, 0.05f, rim);
    Rect(s, f, 0.7f, -0.42f, 0.92f, 0.0f, 0.05f, rim);
    s.Arc(f(-0.46f, 0.02f), f(0.32f), f(0.2f), 0, 2 * kPi, c);
    Rect(s, f, -0.16f, -0.07f, 0.86f, 0.09f, 0.03f, c);
    Rect(s, f, 0.5f, -0.42f, 0.6f, 0.0f, 0.02f, c);
    Rect(s, f, 0.76f, -0.34f, 0.86f, 0.0f, 0.02f, c);
    s.Arc(f(-0.46f, 0.02f), f(0.32f), f(0.07f), kPi * 0.55f, kPi * 0.95f, Lighter(c, 0.7f));
}

void StarIcon(ShapeBuilder& s, const Frame& f, Color c) {
    // The rim sits 0.06 lower than the face, which makes it thicker below than above.
    Star(s, f, 1.0f, 0.47f, -0.06f, Shade(c, 0.62f));
    Star(s, f, 0.8f, 0.38f, 0.0f, c);
    Star(s, f, 0.34f, 0.16f, 0.2f, WithAlpha(Lighter(c, 0.6f), 0.8f));
}

void Chest(ShapeBuilder& s, const Frame& f, Color wood, bool open) {
    const Color dark = Shade(wood, 0.55f), light = Lighter(wood, 0.18f);
    // Takes the wood's alpha, so the fittings fade with the chest.
    const Color gold{1.0f, 0.8f, 0.2f, wood.a}, goldDark = Shade(gold, 0.65f);
    if (open) {
        // The lid swung back, its inside dark; coins heaped in the body.
        s.Convex({f(-0.82f, 0.26f), f(0.82f, 0.26f), f(0.7f, 0.9f), f(-0.7f, 0.9f)}, dark);
        Rect(s, f, -0.78f, 0.3f, 0.78f, 0.38f, 0, goldDark);
        for (float x : {-0.45f, 0.0f, 0.45f}) s.Circle(f(x, 0.22f), f(0.26f), gold);
        for (float x : {-0.22f, 0.22f}) s.Circle(f(x, 0.36f), f(0.22f), Lighter(gold, 0.3f));
    }
    // Drawn after the coins when open: the body hides their lower parts and they seem to lie
    // inside. When closed, the lid follows the body and overlaps it slightly, from 0.16 to 0.2,
    // closing the seam.
    Rect(s, f, -0.9f, -0.78f, 0.9f, open ? 0.24f : 0.2f, 0.1f, dark);
    Rect(s, f, -0.82f, -0.7f, 0.82f, open ? 0.16f : 0.12f, 0.06f, wood);
    if (!open) {
        Rect(s, f, -0.9f, 0.16f, 0.9f, 0.68f, 0.3f, dark);
        Rect(s, f, -0.82f, 0.22f, 0.82f, 0.6f, 0.24f, light);
    }
    // The bands run up to the top of what is drawn: the body's rim when open, the lid's when
    // closed.
    const float top = open ? 0.24f : 0.68f;
    for (float x : {-0.56f, 0.56f}) Rect(s, f, x - 0.09f, -0.78f, x + 0.09f, top, 0.03f, gold);
    Rect(s, f, -0.18f, -0.12f, 0.18f, 0.3f, 0.06f, goldDark);
    Rect(s, f, -0.13f, -0.07f, 0.13f, 0.25f, 0.04f, gold);
    s.Circle(f(0, 0.12f), f(0.05f), Shade(wood, 0.3f));
}

void Lock(ShapeBuilder& s, const Frame& f, Color c) {
    const Color rim = Shade(c, 0.6f);
    s.Arc(f(0, 0.18f), f(0.38f), f(0.2f), 0, kPi, rim);
    // The posts continue the arch's ends: radius 0.38 with half the width, 0.1, to either side
    // gives 0.28 to 0.48. Their feet go behind the lock's body, drawn next.
    Rect(s, f, -0.48f, -0.05f, -0.28f, 0.2f, 0, rim);
    Rect(s, f, 0.28f, -0.05f, 0.48f, 0.2f, 0, rim);
    Rect(s, f, -0.68f, -0.82f, 0.68f, 0.12f, 0.16f, rim);
    Rect(s, f, -0.6f, -0.74f, 0.6f, 0.04f, 0.12f, c);
    s.Circle(f(0, -0.28f), f(0.13f), Shade(c, 0.35f));
    s.Triangle(f(-0.08f, -0.3f), f(0.08f, -0.3f), f(0, -0.58f), Shade(c, 0.35f));
}

void Video(ShapeBuilder& s, const Frame& f, Color c) {
    Rect(s, f, -0.95f, -0.66f, 0.95f, 0.66f, 0.26f, Shade(c, 0.7f));
    Rect(s, f, -0.88f, -0.56f, 0.88f, 0.62f, 0.22f, c);
    const Color white{1, 1, 1, c.a};
    s.Triangle(f(-0.24f, 0.36f), f(-0.24f, -0.3f), f(0.38f, 0.03f), white);
}

void Fish(ShapeBuilder& s, const Frame& f, Color c) {
    const Color rim = Shade(c, 0.6f);
    s.Triangle(f(0.38f, 0), f(0.98f, 0.48f), f(0.98f, -0.48f), rim);
    s.Triangle(f(0.42f, 0), f(0.9f, 0.36f), f(0.9f, -0.36f), c);
    // The body's rim comes after the tail's face, so it outlines the body where the tail joins it.
    s.Ellipse(f(-0.1f, 0), {f(0.66f), f(0.44f)}, rim);
    s.Ellipse(f(-0.1f, 0), {f(0.58f), f(0.36f)}, c);
    s.Ellipse(f(-0.05f, -0.12f), {f(0.4f), f(0.14f)}, Lighter(c, 0.35f));
    s.Triangle(f(-0.2f, 0.3f), f(0.15f, 0.3f), f(0.05f, 0.56f), rim);
    s.Circle(f(-0.42f, 0.1f), f(0.12f), {1, 1, 1, c.a});
    s.Circle(f(-0.44f, 0.1f), f(0.06f), {0.05f, 0.05f, 0.1f, c.a});
}

void Close(ShapeBuilder& s, const Frame& f, Color c) {
    s.Segment(f(-0.55f, -0.55f), f(0.55f, 0.55f), f(0.26f), c);
    s.Segment(f(-0.55f, 0.55f), f(0.55f, -0.55f), f(0.26f), c);
}

void Check(ShapeBuilder& s, const Frame& f, Color c) {
    s.Segment(f(-0.62f, 0.02f), f(-0.16f, -0.46f), f(0.26f), c);
    // Starts left of where the short stroke ends, so the two overlap at the corner.
    s.Segment(f(-0.25f, -0.46f), f(0.66f, 0.5f), f(0.26f), c);
}

}  // namespace

// Scales towards black and leaves alpha alone. Nothing is clamped, so k should stay between 0 and
// 1.
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Color Lighter(Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

void DrawIcon(ShapeBuilder& s, Icon icon, const UiBox& box, Color c) {
    const float side = std::min(box.Width(), box.Height());
    // Written as a negated comparison so that a NaN side is refused along with zero and negative
    // ones; a fully transparent icon adds no shapes.
    if (!(side > 0) || c.a <= 0) return;
    const Frame f{box.Center(), side * 0.5f};
    switch (icon) {
        case Icon::Pause:
            Pause(s, f, c);
            break;
        case Icon::Restart:
            Restart(s, f, c);
            break;
        case Icon::Skip:
            Skip(s, f, c);
            break;
        case Icon::Settings:
            Settings(s, f, c);
            break;
        case Icon::Sound:
            Sound(s, f, c);
            break;
        case Icon::Music:
            Music(s, f, c);
            break;
        case Icon::Vibration:
            Vibration(s, f, c);
            break;
        case Icon::Coin:
            Coin(s, f, c);
            break;
        case Icon::Key:
            Key(s, f, c);
            break;
        case Icon::Star:
            StarIcon(s, f, c);
            break;
        case Icon::ChestClosed:
            Chest(s, f, c, false);
            break;
        case Icon::ChestOpen:
            Chest(s, f, c, true);
            break;
        case Icon::Lock:
            Lock(s, f, c);
            break;
        case Icon::Video:
            Video(s, f, c);
            break;
        case Icon::Fish:
            Fish(s, f, c);
            break;
        case Icon::Close:
            Close(s, f, c);
            break;
        case Icon::Play:
            s.Triangle(f(-0.5f, 0.7f), f(-0.5f, -0.7f), f(0.7f, 0), c);
            break;
        case Icon::Check:
            Check(s, f, c);
            break;
        case Icon::None:
        case Icon::kCount:
            break;
    }
}

}  // namespace fc

/*
 * Tessellates flat shapes into triangles appended to the caller's vertex list. Ellipse,
 * RoundedRect and Segment only work out an outline and pass it to Convex, which fills it and adds
 * the fading fringe; Arc emits its own bands, as a ring is not convex. Convex copies its input
 * into points_ before working on it, so the outline has to live in a separate buffer, outline_.
 */
#include "platform/render/ui_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fc {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRoundness = 0.25f;  // pixels a side may stray from the true circle

float Len(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
Vec2 Unit(Vec2 v) {
    const float l = Len(v);
    return l > 1e-6f ? v * (1.0f / l) : Vec2{0, 0};
}
Vec2 Polar(float a) {
    return {std::cos(a), std::sin(a)};
}
Color Clear(Color c) {
    return {c.r, c.g, c.b, 0};
}

}  // namespace

int ShapeBuilder::CircleSides(float radius) {
    // Past this test 1 - kRoundness / radius lies between 0 and 1, where acos is defined; a NaN
    // radius ends here too.
    if (!(radius > kRoundness)) return 8;
    // A chord over the angle step strays radius * (1 - cos(step / 2)) from the circle, solved here
    // for kRoundness. Radius 50 gives acos(0.995), about 0.1, so a step of 0.2 and 31.4 sides,
    // rounded up to 32.
    const float step = 2 * std::acos(1 - kRoundness / radius);
    return std::clamp(static_cast<int>(std::ceil(2 * kPi / step)), 8, 128);
}

void ShapeBuilder::Emit(Vec2 p, Color c) {
    out_.push_back({p, uv_, c});
}

void ShapeBuilder::Convex(std::span<const Vec2> input, Color c) {
    const size_t n = input.size();
    if (n < 3 || c.a <= 0) return;
    // Anticlockwise, so the outward normal of an edge a→b is (dy, -dx).
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = input[i], b = input[(i + 1) % n];
        // The sum is twice the signed area, positive when the points run anticlockwise.
        area += a.x * b.y - b.x * a.y;
    }
    // Points on one line or all in one place enclose nothing and are dropped.
    if (std::fabs(area) < 1e-6f) return;
    points_.assign(input.begin(), input.end());
    if (area < 0) std::reverse(points_.begin(), points_.end());
    // Each corner moves half a fringe in and half out along its mitred normal, so the fade
    // straddles the true edge and the shape keeps its area.
    inner_.resize(n);
    outer_.resize(n);
    std::vector<Vec2>& inner = inner_;
    std::vector<Vec2>& outer = outer_;
    const float half = kFeather * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 prev = points_[(i + n - 1) % n], p = points_[i], next = points_[(i + 1) % n];
        const Vec2 e0 = Unit(p - prev), e1 = Unit(next - p);
        const Vec2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
        Vec2 m = Unit(n0 + n1);
        // Dividing the unit mitre by this cosine moves both edges by the full half fringe. At a
        // square corner it is 0.707, so the corner itself moves 1.414 times as far.
        const float cosHalf = m.x * n0.x + m.y * n0.y;
        // Sharp corners would mitre far out: cap the reach at twice the fringe.
        m = m * (1.0f / std::max(cosHalf, 0.5f));
        inner[i] = p - m * half;
        outer[i] = p + m * half;
    }
    const Color edge = Clear(c);
    // A fan from the first corner covers the inside only because the polygon is convex.
    for (size_t i = 1; i + 1 < n; ++i) {
        Emit(inner[0], c);
        Emit(inner[i], c);
        Emit(inner[i + 1], c);
    }
    // One quad per side, solid at the inner edge and clear at the outer; neighbours share their
    // corner points, so the fringe has no gaps.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        Emit(inner[i], c);
        Emit(outer[i], edge);
        Emit(outer[j], edge);
        Emit(inner[i], c);
        Emit(outer[j], edge);
        Emit(inner[j], c);
    }
}

void ShapeBuilder::Ellipse(Vec2 centre, Vec2 radii, Color c) {
    const int sides = CircleSides(std::max(radii.x, radii.y));
    outline_.clear();
    for (int i = 0; i < sides; ++i) {
        const Vec2 d = Polar(2 * kPi * static_cast<float>(i) / static_cast<float>(sides));
        outline_.push_back({centre.x + d.x * radii.x, centre.y + d.y * radii.y});
    }
    Convex(outline_, c);
}

void ShapeBuilder::Circle(Vec2 centre, float radius, Color c) {
    Ellipse(centre, {radius, radius}, c);
}

void ShapeBuilder::RoundedRect(Vec2 min, Vec2 max, float radius, Color c) {
    const float w = max.x - min.x, h = max.y - min.y;
    if (w <= 0 || h <= 0) return;
    const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    if (r < 0.5f) {
        Convex({min, {max.x, min.y}, max, {min.x, max.y}}, c);
        return;
    }
    // A quarter of the circle's sides, rounded up: 32 sides give 8 per corner.
    const int perCorner = std::max(3, (CircleSides(r) + 3) / 4);
    const Vec2 centres[4] = {{max.x - r, min.y + r},
                             {max.x - r, max.y - r},
                             {min.x + r, max.y - r},
                             {min.x + r, min.y + r}};
    outline_.clear();
    for (int k = 0; k < 4; ++k) {
        // Corners run anticlockwise from the bottom right, each starting where the one before
        // ended, in the order of centres. Both end angles are included, so the straight sides
        // arise between the last point of one corner and the first of the next.
        const float start = -kPi / 2 + static_cast<float>(k) * kPi / 2;
        for (int i = 0; i <= perCorner; ++i) {
            const float a = start + kPi / 2 * static_cast<float>(i) / static_cast<float>(perCorner);
            outline_.push_back(centres[k] + Polar(a) * r);
        }
    }
    Convex(outline_, c);
}

void ShapeBuilder::Arc(Vec2 centre, float radius, float width, float a0, float a1, Color c) {
    if (c.a <= 0 || width <= 0 || radius <= 0) return;
    if (a1 < a0) std::swap(a0, a1);
    const float outerR = radius + width * 0.5f, innerR = std::max(0.0f, radius - width * 0.5f);
    const int sides = CircleSides(outerR);
    // The arc gets its share of the full circle's sides: a third of a 32-sided circle is 10.7, so
    // 11 steps.
    const int steps =
        std::max(2, static_cast<int>(std::ceil(static_cast<float>(sides) * (a1 - a0) / (2 * kPi))));
    const float half = kFeather * 0.5f;
    const Color edge = Clear(c);
    // Rows from the outside in: clear, solid, solid, clear.
    const float radii[4] = {outerR + half, outerR - half, innerR + half,
                            std::max(0.0f, innerR - half)};
    const Color colours[4] = {edge, c, c, edge};
    for (int i = 0; i < steps; ++i) {
        const Vec2 d0 = Polar(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
        const Vec2 d1 =
            Polar(a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(steps));
        for (int row = 0; row < 3; ++row) {
            const Vec2 p00 = centre + d0 * radii[row], p01 = centre + d0 * radii[row + 1];
            const Vec2 p10 = centre + d1 * radii[row], p11 = centre + d1 * radii[row + 1];
            Emit(p00, colours[row]);
            Emit(p10, colours[row]);
            Emit(p11, colours[row + 1]);
            Emit(p00, colours[row]);
            Emit(p11, colours[row + 1]);
            Emit(p01, colours[row + 1]);
        }
    }
}

void ShapeBuilder::Segment(Vec2 a, Vec2 b, float width, Color c) {
    // When a and b coincide the direction is zero, all four corners fall together and Convex drops
    // the stroke.
    const Vec2 d = Unit(b - a);
    const Vec2 n = Vec2{-d.y, d.x} * (width * 0.5f);
    Convex({a - n, b - n, b + n, a + n}, c);
}

}  // namespace fc

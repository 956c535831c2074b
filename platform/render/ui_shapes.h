// Flat shapes as triangles for the UI: convex polygons, circles, rounded rectangles, arcs and
// strokes, tessellated in framebuffer pixels at the size they are drawn, so they stay crisp
// at any size (a circle gets as many sides as keep it within a quarter pixel of round).
//
// There is no multisampling: every outer edge gets a one-pixel fringe that fades to clear,
// so edges are smooth. Shapes of one colour may overlap: where one's fringe lies over another
// of the same colour it does not show. All vertices read the font atlas's solid texel.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/ui_vertex.h"

namespace fc {

class ShapeBuilder {
public:
    static constexpr float kFeather = 1.0f;  // pixels of fade at an edge

    // Appends to `out`; `solidUv` is the texture coordinate of a covered texel. A builder kept
    // from frame to frame keeps its working storage too, and so allocates nothing once warm.
    ShapeBuilder(std::vector<UiVertex>& out, Vec2 solidUv) : out_(out), uv_(solidUv) {}
    void SetSolidUv(Vec2 solidUv) { uv_ = solidUv; }

    // A convex polygon, its points in either winding.
    void Convex(std::span<const Vec2> points, Color c);
    void Convex(std::initializer_list<Vec2> points, Color c) {
        Convex(std::span<const Vec2>(points.begin(), points.size()), c);
    }
    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) { Convex({a, b, c}, color); }
    void Circle(Vec2 centre, float radius, Color c);
    void Ellipse(Vec2 centre, Vec2 radii, Color c);
    // Corners of `radius` (clamped to half the shorter side).
    void RoundedRect(Vec2 min, Vec2 max, float radius, Color c);
    // A band `width` wide centred on the circle of `radius`, from angle a0 to a1 (radians,
    // anticlockwise from +x).
    void Arc(Vec2 centre, float radius, float width, float a0, float a1, Color c);
    // A straight stroke with square ends.
    void Segment(Vec2 a, Vec2 b, float width, Color c);

    // The number of sides a circle of `radius` pixels gets.
    static int CircleSides(float radius);

    size_t VertexCount() const { return out_.size(); }

private:
    void Emit(Vec2 p, Color c);

    std::vector<UiVertex>& out_;
    Vec2 uv_;
    std::vector<Vec2> points_, inner_, outer_;  // Convex's working storage
    std::vector<Vec2> outline_;                 // the round shapes' points
};

}  // namespace fc

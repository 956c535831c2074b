// The pieces the game's shapes are made of: flat triangles (each with its own face normal, so
// everything reads flat-shaded), boxes, lofts of cross-sections, bars between two points.
//
// Winding: a triangle a, b, c faces the side its normal (b − a) × (c − a) points to; seen from
// that side it runs clockwise. The renderer culls the other side, so a piece seen from both
// sides (a fin) is made of two triangles back to back.
#pragma once

#include <cmath>
#include <vector>

#include "platform/render/material.h"

namespace fc::content::build {

inline void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {1, 0},
                Vec2 uc = {0, 1}) {
    const Vec3 n = Normalized(Cross(b - a, c - a));
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, ua});
    m.vertices.push_back({b, n, ub});
    m.vertices.push_back({c, n, uc});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// a, b, c, d in order around the face, clockwise as seen from the side it faces.
inline void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Tri(m, a, b, c, {0, 0}, {1, 0}, {1, 1});
    Tri(m, a, c, d, {0, 0}, {1, 1}, {0, 1});
}

// Both sides of a flat triangle.
inline void TwoSided(Mesh& m, Vec3 a, Vec3 b, Vec3 c) {
    Tri(m, a, b, c);
    Tri(m, a, c, b);
}

// A six-sided block through eight corners, ordered as a box's: the -z face's corners (low x
// low y, high x low y, high x high y, low x high y), then the +z face's the same way. The
// faces must be flat and the block convex.
inline void AddBlock(Mesh& m, const Vec3 (&p)[8]) {
    Quad(m, p[0], p[3], p[2], p[1]);  // -z
    Quad(m, p[4], p[5], p[6], p[7]);  // +z
    Quad(m, p[0], p[4], p[7], p[3]);  // -x
    Quad(m, p[1], p[2], p[6], p[5]);  // +x
    Quad(m, p[3], p[7], p[6], p[2]);  // +y
    Quad(m, p[0], p[1], p[5], p[4]);  // -y
}

inline void AddBox(Mesh& m, Vec3 lo, Vec3 hi) {
    const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                       {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                       {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    AddBlock(m, p);
}

// A ring of n points about the z axis at depth z, anticlockwise from +x seen from -z.
inline std::vector<Vec3> Ring(float z, float rx, float ry, int n, float yShift = 0,
                              float turn = 0) {
    std::vector<Vec3> ring;
    for (int i = 0; i < n; ++i) {
        const float a = turn + 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
        ring.push_back({rx * std::cos(a), yShift + ry * std::sin(a), z});
    }
    return ring;
}

// A closed body through cross-sections of equal size, given from -z to +z; the first and
// last are capped. A section of radius 0 makes a point.
inline void Loft(Mesh& m, const std::vector<std::vector<Vec3>>& rings, bool capEnds = true) {
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const auto& a = rings[r];
        const auto& b = rings[r + 1];
        const size_t n = a.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            if (Distance(b[i], b[j]) < 1e-6f)
                Tri(m, a[i], a[j], b[j]);
            else if (Distance(a[i], a[j]) < 1e-6f)
                Tri(m, a[i], b[j], b[i]);
            else
                Quad(m, a[i], a[j], b[j], b[i]);
        }
    }
    if (!capEnds) return;
    auto cap = [&](const std::vector<Vec3>& ring, bool back) {
        Vec3 c{};
        for (Vec3 p : ring) c += p;
        c = c / static_cast<float>(ring.size());
        for (size_t i = 0; i < ring.size(); ++i) {
            const size_t j = (i + 1) % ring.size();
            if (Distance(ring[i], ring[j]) < 1e-6f) continue;
            if (back)
                Tri(m, c, ring[j], ring[i]);  // faces -z
            else
                Tri(m, c, ring[i], ring[j]);  // faces +z
        }
    };
    cap(rings.front(), true);
    cap(rings.back(), false);
}

// A square bar of `thickness` from a to b.
inline void Bar(Mesh& m, Vec3 a, Vec3 b, float thickness) {
    const Vec3 f = Normalized(b - a);
    const Vec3 helper = std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    const Vec3 r = Normalized(Cross(helper, f)) * (thickness * 0.5f);
    const Vec3 u = Normalized(Cross(f, r)) * (thickness * 0.5f);
    const Vec3 corners[4] = {r, u, -r, -u};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        Quad(m, a + corners[i], a + corners[j], b + corners[j], b + corners[i]);
    }
    Tri(m, a, a + corners[1], a + corners[0]);
    Tri(m, a, a + corners[2], a + corners[1]);
    Tri(m, a, a + corners[3], a + corners[2]);
    Tri(m, a, a + corners[0], a + corners[3]);
    Tri(m, b, b + corners[0], b + corners[1]);
    Tri(m, b, b + corners[1], b + corners[2]);
    Tri(m, b, b + corners[2], b + corners[3]);
    Tri(m, b, b + corners[3], b + corners[0]);
}

// Turns the vertices from `first` on by `q` about the origin, then moves them by `offset`.
inline void Place(Mesh& m, size_t first, Quat q, Vec3 offset = {}) {
    for (size_t i = first; i < m.vertices.size(); ++i) {
        m.vertices[i].position = q * m.vertices[i].position + offset;
        m.vertices[i].normal = q * m.vertices[i].normal;
    }
}

}  // namespace fc::content::build

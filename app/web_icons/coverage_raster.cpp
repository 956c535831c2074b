/*
 * Paints triangles into a float buffer of 4 by 4 samples per pixel and then averages it down to
 * bytes. Fill hands each triple of vertices to Triangle, which blends into samples_ at once, so
 * the order of the list decides what lies on top. Rgba8 only reads samples_, so it can be called
 * between fills.
 */
#include "app/web_icons/coverage_raster.h"

#include <algorithm>
#include <cmath>

namespace fc::web {
namespace {

constexpr int kGrid = 4;  // samples per pixel along each axis

// Twice the signed area of a, b, p: positive when p lies left of the line from a to b. For (0,0),
// (4,0), (0,4) it is 4 * 4 - 0 = 16.
float Edge(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A sample on an edge shared by two triangles belongs to one of them only: the edge's owner is
// the triangle for which it is a left edge or a horizontal top edge (anticlockwise winding).
bool Owns(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    // Two anticlockwise triangles run along their shared edge in opposite directions, so d changes
    // sign between them and exactly one passes.
    return d.y < 0 || (d.y == 0 && d.x > 0);
}

}  // namespace

// Sizes below 1 become 1, so the buffer is never empty. It starts fully transparent.
CoverageRaster::CoverageRaster(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      samples_(static_cast<size_t>(width_) * height_ * kGrid * kGrid * 4, 0.0f) {}

void CoverageRaster::Fill(const std::vector<UiVertex>& tris) {
    // One or two vertices left over at the end are ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) Triangle(tris[i], tris[i + 1], tris[i + 2]);
}

void CoverageRaster::Triangle(const UiVertex& va, const UiVertex& vb0, const UiVertex& vc0) {
    // Anticlockwise, so every inside sample has all three edge values positive.
    const UiVertex* vb = &vb0;
    const UiVertex* vc = &vc0;
    float area = Edge(va.position, vb->position, vc->position);
    // Swapping the vertex pointers turns a clockwise triangle round and keeps each colour with its
    // corner.
    if (area < 0) {
        std::swap(vb, vc);
        area = -area;
    }
    // Written as a negation so that a NaN area is rejected too, along with slivers that would make
    // the divisions below blow up.
    if (!(area > 1e-8f)) return;
    const Vec2 a = va.position, b = vb->position, c = vc->position;
    const bool ownAb = Owns(a, b), ownBc = Owns(b, c), ownCa = Owns(c, a);
    // The bounding box is clamped to the picture; a triangle wholly outside gives an empty range
    // and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    const int rowSamples = width_ * kGrid;
    for (int y = y0; y <= y1; ++y)
        for (int sy = 0; sy < kGrid; ++sy)
            for (int x = x0; x <= x1; ++x)
                for (int sx = 0; sx < kGrid; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 within the pixel.
                    const Vec2 p{x + (sx + 0.5f) / kGrid, y + (sy + 0.5f) / kGrid};
                    // Each value belongs to the corner opposite its edge. The three add up to
                    // area, so dividing by it gives the corners' weights.
                    const float wa = Edge(b, c, p), wb = Edge(c, a, p), wc = Edge(a, b, p);
                    if (wa < 0 || wb < 0 || wc < 0) continue;
                    if ((wa == 0 && !ownBc) || (wb == 0 && !ownCa) || (wc == 0 && !ownAb)) continue;
                    const float ka = wa / area, kb = wb / area, kc = wc / area;
                    const Color& ca = va.color;
                    const Color& cb = vb->color;
                    const Color& cc = vc->color;
                    const float alpha = ka * ca.a + kb * cb.a + kc * cc.a;
                    // Example: in a picture 2 pixels wide, rowSamples is 8, so pixel (1, 0) with
                    // sx 2, sy 1 starts at (8 + 4 + 2) * 4 = 56.
                    const size_t at =
                        (static_cast<size_t>(y * kGrid + sy) * rowSamples + x * kGrid + sx) * 4;
                    float* d = &samples_[at];
                    const float keep = 1 - alpha;
                    // Vertex colours are straight, so they are multiplied by alpha here. White at
                    // alpha 0.5 over opaque black gives 0.5, with alpha 0.5 + 1 * 0.5 = 1.
                    d[0] = alpha * (ka * ca.r + kb * cb.r + kc * cc.r) + d[0] * keep;
                    d[1] = alpha * (ka * ca.g + kb * cb.g + kc * cc.g) + d[1] * keep;
                    d[2] = alpha * (ka * ca.b + kb * cb.b + kc * cc.b) + d[2] * keep;
                    d[3] = alpha + d[3] * keep;
                }
}

std::vector<std::uint8_t> CoverageRaster::Rgba8() const {
    std::vector<std::uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    const int rowSamples = width_ * kGrid;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx) {
                    const float* p = &samples_[(static_cast<size_t>(y * kGrid + sy) * rowSamples +
                                                x * kGrid + sx) *
                                               4];
                    for (int i = 0; i < 4; ++i) sum[i] += p[i];
                }
            const float a = sum[3] / (kGrid * kGrid);
            // Dividing by the summed alpha undoes the premultiplication: 8 opaque red samples of
            // 16 give red 255 with alpha 128, not a darkened red. An untouched pixel gets k = 0
            // and comes out as clear black.
            const float k = sum[3] > 1e-6f ? 1.0f / sum[3] : 0.0f;
            // Framebuffer rows count up from the bottom; the picture's from the top.
            std::uint8_t* o = &out[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
            o[0] = byte(sum[0] * k);
            o[1] = byte(sum[1] * k);
            o[2] = byte(sum[2] * k);
            o[3] = byte(a);
        }
    return out;
}

}  // namespace fc::web

// A small software rasteriser for the UI's triangles: each pixel holds 4 x 4 samples, each
// triangle blends its colour over the samples it covers as the renderer's blending does, and a
// pixel is the mean of its samples, so an edge's pixel shows the share of it a shape covers.
// Blending per sample, not per pixel, keeps the edges between two triangles of one shape
// invisible.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/ui_vertex.h"

namespace fc::web {

class CoverageRaster {
public:
    CoverageRaster(int width, int height);

    // Triangles (three vertices each, framebuffer pixels with the origin bottom left, y up, as
    // a ShapeBuilder makes them), drawn in order over the picture.
    void Fill(const std::vector<UiVertex>& triangles);

    // Straight (not premultiplied) 8-bit RGBA, row 0 at the top.
    std::vector<std::uint8_t> Rgba8() const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);

    int width_, height_;
    std::vector<float> samples_;  // premultiplied r, g, b, a per sample, row 0 at the bottom
};

}  // namespace fc::web

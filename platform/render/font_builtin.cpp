// The built-in face: the segment glyphs of stb_easy_font drawn into an atlas, so that text
// stays readable on a machine without the UI font.
#include <algorithm>
#include <cmath>

#include "platform/render/font_atlas.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace fc {
namespace {

constexpr int kScale = 5;       // atlas pixels per segment unit
constexpr int kCell = 16;       // segment units per cell side
constexpr int kColumns = 12;    // cells per atlas row
constexpr float kBaseline = 7;  // segment units from the top of a line to its baseline

struct Quad {
    float x0, y0, x1, y1;
};

// The segments of one character, in segment units (y down from the top of the line).
std::vector<Quad> Segments(char c) {
    char text[2] = {c, 0};
    struct V {
        float x, y, z;
        unsigned char rgba[4];
    };
    V buffer[4 * 64];
    const int quads = stb_easy_font_print(0, 0, text, nullptr, buffer, sizeof buffer);
    std::vector<Quad> out;
    for (int q = 0; q < quads; ++q) {
        const V* v = &buffer[q * 4];
        out.push_back({std::min({v[0].x, v[1].x, v[2].x, v[3].x}),
                       std::min({v[0].y, v[1].y, v[2].y, v[3].y}),
                       std::max({v[0].x, v[1].x, v[2].x, v[3].x}),
                       std::max({v[0].y, v[1].y, v[2].y, v[3].y})});
    }
    return out;
}

}  // namespace

FontAtlas BuiltInFontAtlas() {
    FontAtlas atlas;
    atlas.source = "built-in";
    const int cellPx = kCell * kScale;
    const int chars = 127 - 32;
    const int rows = (chars + kColumns - 1) / kColumns;
    atlas.width = 1024;
    atlas.height = 1024;
    static_assert(kColumns * kCell * kScale <= 1024);
    atlas.coverage.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
    // The face's em: a line of 12 units; caps stand 7 high.
    atlas.emPixels = 10.0f * kScale;
    atlas.ascent = kBaseline * kScale + kScale;
    atlas.descent = -3.0f * kScale;
    atlas.lineGap = 1.0f * kScale;
    const float w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
    for (int i = 0; i < chars; ++i) {
        const char c = static_cast<char>(32 + i);
        const int ox = (i % kColumns) * cellPx, oy = (i / kColumns) * cellPx;
        for (const Quad& q : Segments(c)) {
            const int x0 = ox + static_cast<int>(std::lround(q.x0 * kScale));
            const int x1 = ox + static_cast<int>(std::lround(q.x1 * kScale));
            const int y0 = oy + static_cast<int>(std::lround((q.y0 + 1) * kScale));
            const int y1 = oy + static_cast<int>(std::lround((q.y1 + 1) * kScale));
            for (int y = std::max(y0, oy); y < std::min(y1, oy + cellPx); ++y)
                for (int x = std::max(x0, ox); x < std::min(x1, ox + cellPx); ++x)
                    atlas.coverage[static_cast<size_t>(y) * atlas.width + x] = 255;
        }
        char text[2] = {c, 0};
        Glyph g;
        g.uvMin = {static_cast<float>(ox) / w, static_cast<float>(oy) / h};
        g.uvMax = {static_cast<float>(ox + cellPx) / w, static_cast<float>(oy + cellPx) / h};
        // The cell's top is one unit above the line's top; the baseline kBaseline below that.
        g.offsetMin = {0, -(kBaseline + 1) * kScale};
        g.offsetMax = {static_cast<float>(cellPx),
                       static_cast<float>(cellPx) - (kBaseline + 1) * kScale};
        g.advance = static_cast<float>(stb_easy_font_width(text) + 1) * kScale;
        atlas.glyphs[static_cast<uint32_t>(c)] = g;
    }
    const int solidY = rows * cellPx;
    for (int y = solidY; y < solidY + 4; ++y)
        for (int x = 0; x < 4; ++x) atlas.coverage[static_cast<size_t>(y) * atlas.width + x] = 255;
    atlas.solidUv = {2.0f / w, (static_cast<float>(solidY) + 2.0f) / h};
    return atlas;
}

}  // namespace fc

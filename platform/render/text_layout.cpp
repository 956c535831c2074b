#include "platform/render/text_layout.h"

#include <algorithm>

namespace fc {
namespace {

struct Item {
    uint32_t cp;
    const Glyph* glyph;  // null: nothing to draw (a space, a missing character)
    float advance;
    float size;
    const TextStyle* style;
};

struct Line {
    size_t begin, end;
};

bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

float Horizontal(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft:
        case TextAlign::Left:
        case TextAlign::BottomLeft:
            return 0.0f;
        case TextAlign::TopRight:
        case TextAlign::Right:
        case TextAlign::BottomRight:
            return 1.0f;
        default:
            return 0.5f;
    }
}

float Vertical(TextAlign a) {  // 1 top, 0.5 middle, 0 bottom
    switch (a) {
        case TextAlign::TopLeft:
        case TextAlign::Top:
        case TextAlign::TopRight:
            return 1.0f;
        case TextAlign::BottomLeft:
        case TextAlign::Bottom:
        case TextAlign::BottomRight:
            return 0.0f;
        default:
            return 0.5f;
    }
}

}  // namespace

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void LayOutText(const FontAtlas& font, const std::vector<TextRun>& runs, const UiBox& box,
                TextAlign align, float scale, TextLayout& out) {
    out.glyphs.clear();
    out.lines = 0;
    out.width = out.height = 0;
    if (font.Empty() || font.emPixels <= 0 || runs.empty() || !(scale > 0)) return;

    // Working storage kept from call to call (the UI lays out on one thread): a label that
    // changes every frame, a counter counting up, lays out without allocating.
    static thread_local std::vector<Item> items;
    static thread_local std::vector<Line> lines;
    items.clear();
    lines.clear();
    for (const TextRun& run : runs) {
        const float size = std::max(0.0f, run.style.size) * scale;
        const float k = size / font.emPixels;
        for (size_t i = 0; i < run.text.size();) {
            const uint32_t cp = NextCodepoint(run.text, i);
            if (cp == '\r') continue;
            const Glyph* g = cp == '\n' ? nullptr : font.Find(cp);
            const Glyph* space = font.Find(' ');
            float advance = 0;
            if (cp == '\t')
                advance = (space ? space->advance : font.emPixels * 0.3f) * 4 * k;
            else if (g)
                advance = g->advance * k;
            else if (cp != '\n')
                advance = (space ? space->advance : font.emPixels * 0.3f) * k;  // a missing one
            items.push_back({cp, g && !IsSpace(cp) ? g : nullptr, advance, size, &run.style});
        }
    }

    // Lines: break at the last space before the width runs out.
    const float limit = box.Width() > 0 ? box.Width() + 0.01f : 1e30f;
    size_t start = 0, lastSpace = SIZE_MAX;
    float x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.cp == '\n') {
            lines.push_back({start, i});
            start = i + 1;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (IsSpace(it.cp)) lastSpace = i;
        if (!IsSpace(it.cp) && x + it.advance > limit && i > start && lastSpace != SIZE_MAX &&
            lastSpace >= start) {
            lines.push_back({start, lastSpace});
            start = lastSpace + 1;
            lastSpace = SIZE_MAX;
            x = 0;
            for (size_t k = start; k < i; ++k) x += items[k].advance;
        }
        x += it.advance;
    }
    lines.push_back({start, items.size()});

    const float baseSize = std::max(0.0f, runs.front().style.size) * scale;
    struct Metrics {
        float width, ascent, height;
    };
    static thread_local std::vector<Metrics> metrics;
    metrics.clear();
    for (const Line& l : lines) {
        size_t end = l.end;
        while (end > l.begin && IsSpace(items[end - 1].cp)) --end;  // trailing spaces don't count
        float w = 0, size = 0;
        for (size_t i = l.begin; i < end; ++i) w += items[i].advance;
        for (size_t i = l.begin; i < l.end; ++i) size = std::max(size, items[i].size);
        if (size == 0) size = baseSize;
        const float k = size / font.emPixels;
        metrics.push_back({w, font.ascent * k, font.LineHeight() * k});
        out.width = std::max(out.width, w);
        out.height += metrics.back().height;
    }
    out.lines = static_cast<int>(lines.size());

    const float v = Vertical(align), h = Horizontal(align);
    float top = box.min.y + (box.Height() - out.height) * v + out.height;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        const Metrics& m = metrics[li];
        const float baseline = top - m.ascent;
        float pen = box.min.x + (box.Width() - m.width) * h;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Item& it = items[i];
            if (it.glyph) {
                const float k = it.size / font.emPixels;
                const Glyph& g = *it.glyph;
                GlyphQuad q;
                q.min = {pen + g.offsetMin.x * k, baseline - g.offsetMax.y * k};
                q.max = {pen + g.offsetMax.x * k, baseline - g.offsetMin.y * k};
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                q.color = it.style->color;
                if (it.style->italic) q.shear = 0.2f * (q.max.y - q.min.y);
                out.glyphs.push_back(q);
            }
            pen += it.advance;
        }
        top -= m.height;
    }
}

}  // namespace fc

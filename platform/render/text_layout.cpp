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

// Breaks items [begin, end) (no '\n' among them) at the last space before `limit` runs out;
// appends the lines and returns how many.
size_t BreakGreedy(const std::vector<Item>& items, size_t begin, size_t end, float limit,
                   std::vector<Line>& lines) {
    const size_t before = lines.size();
    size_t start = begin, lastSpace = SIZE_MAX;
    float x = 0;
    for (size_t i = begin; i < end; ++i) {
        const Item& it = items[i];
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
    lines.push_back({start, end});
    return lines.size() - before;
}

// A paragraph that wraps keeps the line count the width gives it, and among the ways to break
// it into that many lines that fit takes the one whose lines are most even (least summed square
// of what each line leaves of the width, the last line counted too), so no short word is left
// alone on the last line.
void BreakBalanced(const std::vector<Item>& items, size_t begin, size_t end, float limit,
                   std::vector<Line>& lines) {
    constexpr size_t kMostWords = 200;  // longer text keeps the first fit
    const size_t count = BreakGreedy(items, begin, end, limit, lines);
    if (count < 2) return;
    // The words: where each starts, and the pen at its start and end.
    struct Word {
        size_t start;
        double from, to;
    };
    std::vector<Word> words;
    double x = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!IsSpace(items[i].cp) && (i == begin || IsSpace(items[i - 1].cp)))
            words.push_back({i, x, x});
        x += items[i].advance;
        if (!IsSpace(items[i].cp)) words.back().to = x;
    }
    const size_t n = words.size();
    if (n < count || n > kMostWords) return;
    words[0].from = 0;  // the first line keeps the paragraph's leading spaces
    // best[k][w]: the least cost of words [0, w) in k lines; from[k][w]: where the last starts.
    constexpr double kNone = 1e300;
    std::vector<std::vector<double>> best(count + 1, std::vector<double>(n + 1, kNone));
    std::vector<std::vector<size_t>> from(count + 1, std::vector<size_t>(n + 1, 0));
    best[0][0] = 0;
    for (size_t k = 1; k <= count; ++k)
        for (size_t w = 1; w <= n; ++w)
            for (size_t first = w; first-- > 0;) {
                const double width = words[w - 1].to - words[first].from;
                if (width > limit && first + 1 < w) break;  // only a lone word may run over
                if (best[k - 1][first] >= kNone) continue;
                const double slack = std::max(0.0, limit - width);
                const double cost = best[k - 1][first] + slack * slack;
                if (cost < best[k][w] - 1e-6) {  // a tie keeps the earlier lines full
                    best[k][w] = cost;
                    from[k][w] = first;
                }
            }
    if (best[count][n] >= kNone) return;
    std::vector<size_t> starts(count);
    for (size_t k = count, w = n; k > 0; --k) w = starts[k - 1] = from[k][w];
    lines.resize(lines.size() - count);
    for (size_t k = 0; k < count; ++k) {
        const size_t lineBegin = k == 0 ? begin : words[starts[k]].start;
        const size_t lineEnd = k + 1 < count ? words[starts[k + 1]].start - 1 : end;
        lines.push_back({lineBegin, lineEnd});
    }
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

    // Lines: each paragraph (ended by '\n') broken to fit, then balanced.
    const float limit = box.Width() > 0 ? box.Width() + 0.01f : 1e30f;
    for (size_t begin = 0;;) {
        size_t end = begin;
        while (end < items.size() && items[end].cp != '\n') ++end;
        BreakBalanced(items, begin, end, limit, lines);
        if (end == items.size()) break;
        begin = end + 1;
    }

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

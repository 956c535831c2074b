/*
 * Writes a baked font as a compact byte string and reads it back. The two functions mirror each
 * other field by field, so a change of order or type in one must be made in the other. Unpacking
 * checks sizes, floats and runs before it uses them, and builds a local font that reaches the
 * caller only once everything has passed. The smaller coverage levels are not stored, so a font
 * read back needs MakeCoverageMips again if they are wanted.
 */
#include "platform/render/font_pack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fc {
namespace {

constexpr char kMagic[4] = {'F', 'C', 'F', '1'};
// Bounds what a damaged header can make the reader allocate: at most 8192 * 8192 bytes, or 64 MiB,
// of bitmap.
constexpr uint32_t kMaxSide = 8192;
constexpr uint32_t kMaxGlyphs = 1 << 16;
// Runs of zeros shorter than this are written out with the bytes around them.
constexpr size_t kMinZeroRun = 8;

class Writer {
public:
    // Shifting fixes the byte order whatever the machine's own: 1024 is written as 00 04 00 00.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    // Seven bits go into each byte, lowest first, and a set top bit says another byte follows. 300
    // becomes AC 02: its low seven bits, 2C, with the top bit set, then 300 >> 7 = 2.
    void Varint(size_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    std::vector<uint8_t> out;
};

// Reads from the front of a span it does not own, so the bytes must outlive it. at_ never passes
// the end, which is why the methods can subtract it from the size without wrapping; a sum such as
// at_ + n could overflow instead.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : bytes_(b) {}
    bool U32(uint32_t& v) {
        if (bytes_.size() - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
        at_ += 4;
        return true;
    }
    // Also fails on infinities and NaN, so no such value gets into the metrics or the glyph table.
    bool F32(float& v) {
        uint32_t bits = 0;
        if (!U32(bits)) return false;
        std::memcpy(&v, &bits, sizeof v);
        return std::isfinite(v);
    }
    // Stops after five bytes, so an endless chain of continuation bytes is refused. The longest
    // run the size limit allows needs four.
    bool Varint(size_t& v) {
        v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at_ >= bytes_.size()) return false;
            const uint8_t b = bytes_[at_++];
            v |= static_cast<size_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Bytes(size_t n, std::span<const uint8_t>& out) {
        if (bytes_.size() - at_ < n) return false;
        out = bytes_.subspan(at_, n);
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> PackFontAtlas(const FontAtlas& font) {
    Writer w;
    w.out.assign(kMagic, kMagic + 4);
    w.U32(static_cast<uint32_t>(font.width));
    w.U32(static_cast<uint32_t>(font.height));
    w.U32(static_cast<uint32_t>(font.glyphs.size()));
    for (float v :
         {font.emPixels, font.ascent, font.descent, font.lineGap, font.solidUv.x, font.solidUv.y})
        w.F32(v);
    // In codepoint order, so the same font packs to the same bytes.
    std::vector<uint32_t> codepoints;
    for (const auto& [cp, g] : font.glyphs) codepoints.push_back(cp);
    std::sort(codepoints.begin(), codepoints.end());
    for (uint32_t cp : codepoints) {
        const Glyph& g = font.glyphs.at(cp);
        w.U32(cp);
        for (float v : {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y, g.offsetMin.x, g.offsetMin.y,
                        g.offsetMax.x, g.offsetMax.y, g.advance})
            w.F32(v);
    }
    const std::vector<uint8_t>& c = font.coverage;
    size_t i = 0;
    // Each pass writes one pair of counts and moves i forward, so a pair is never 0, 0. For twenty
    // zeros, then 5 0 0 7, then ten zeros to the end, the first pass writes 20, 4 and the four
    // bytes, and the second writes 10, 0: eight bytes in place of 34.
    while (i < c.size()) {
        const size_t zeroStart = i;
        while (i < c.size() && c[i] == 0) ++i;
        const size_t zeros = i - zeroStart;
        // The written stretch ends at the next run of zeros long enough to be worth a skip.
        const size_t litStart = i;
        size_t litEnd = i;
        while (litEnd < c.size()) {
            if (c[litEnd] != 0) {
                ++litEnd;
                continue;
            }
            // Counting stops at kMinZeroRun, as a longer run changes nothing here. A shorter run
            // is taken into the written stretch, unless it reaches the end of the bitmap, where
            // the next pass writes it as zeros alone.
            size_t run = litEnd;
            while (run < c.size() && c[run] == 0 && run - litEnd < kMinZeroRun) ++run;
            if (run - litEnd >= kMinZeroRun || run == c.size()) break;
            litEnd = run;
        }
        w.Varint(zeros);
        w.Varint(litEnd - litStart);
        w.out.insert(w.out.end(), c.begin() + static_cast<std::ptrdiff_t>(litStart),
                     c.begin() + static_cast<std::ptrdiff_t>(litEnd));
        i = litEnd;
    }
    // The vector is a member of w, not a local, so without the move it would be copied.
    return std::move(w.out);
}

bool UnpackFontAtlas(std::span<const uint8_t> bytes, FontAtlas* out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return fail("not a packed font");
    Reader r(bytes.subspan(4));
    uint32_t width = 0, height = 0, count = 0;
    if (!r.U32(width) || !r.U32(height) || !r.U32(count)) return fail("packed font cut short");
    // Must come before the bitmap is allocated and before the sizes are cast to int.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || count > kMaxGlyphs)
        return fail("packed font has impossible sizes");
    FontAtlas font;
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    if (!r.F32(font.emPixels) || !r.F32(font.ascent) || !r.F32(font.descent) ||
        !r.F32(font.lineGap) || !r.F32(font.solidUv.x) || !r.F32(font.solidUv.y))
        return fail("packed font's metrics are cut short or not numbers");
    if (!(font.emPixels > 0)) return fail("packed font has no size");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t cp = 0;
        Glyph g;
        if (!r.U32(cp) || !r.F32(g.uvMin.x) || !r.F32(g.uvMin.y) || !r.F32(g.uvMax.x) ||
            !r.F32(g.uvMax.y) || !r.F32(g.offsetMin.x) || !r.F32(g.offsetMin.y) ||
            !r.F32(g.offsetMax.x) || !r.F32(g.offsetMax.y) || !r.F32(g.advance))
            return fail("packed font's glyphs are cut short or not numbers");
        // emplace leaves an existing entry alone and reports false, which is how a repeated
        // codepoint shows.
        if (!font.glyphs.emplace(cp, g).second) return fail("packed font repeats a glyph");
    }
    const size_t total = static_cast<size_t>(width) * height;
    font.coverage.assign(total, 0);
    size_t at = 0;
    while (at < total) {
        size_t zeros = 0, written = 0;
        std::span<const uint8_t> run;
        if (!r.Varint(zeros) || !r.Varint(written)) return fail("packed font's bitmap cut short");
        // Written as subtractions so that huge counts cannot wrap, and zeros is checked first so
        // that the second one stays in range. With 100 bytes in all, 90 done and 4 zeros, at most
        // 6 written bytes are accepted.
        if (zeros > total - at || written > total - at - zeros)
            return fail("packed font's bitmap runs past its size");
        // With such pairs refused, every pass brings `at` nearer to the total.
        if (zeros == 0 && written == 0) return fail("packed font's bitmap has an empty run");
        // Skipping is enough, because the bitmap was filled with zeros beforehand.
        at += zeros;
        if (!r.Bytes(written, run)) return fail("packed font's bitmap cut short");
        std::copy(run.begin(), run.end(), font.coverage.begin() + static_cast<std::ptrdiff_t>(at));
        at += written;
    }
    if (!r.AtEnd()) return fail("packed font has bytes after its bitmap");
    font.source = "baked";
    *out = std::move(font);
    return true;
}

}  // namespace fc

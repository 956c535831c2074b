/*
 * Bakes a TrueType font into one coverage bitmap and a glyph table measured in bake pixels.
 * LoadUiFont drives the whole path: it finds a file, reads it, bakes it at 64 pixels per em, and
 * turns to the built-in face if a step fails. BakeFontAtlas signals failure with an atlas that has
 * no glyphs, which is what LoadUiFont tests. MakeCoverageMips is a separate step that needs the
 * bitmap still in memory.
 */
#include "platform/render/font_atlas.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/render/mip_chain.h"

namespace fc {
namespace {

constexpr int kAtlasSize = 1024;
constexpr int kSolidBlock = 4;  // the solid block sits in the bottom left corner
constexpr int kPadding = 3;     // keeps neighbours apart in the smaller mip levels

}  // namespace

// The two ranges skip the control codes 127 to 159, which have nothing to draw. The listed extras
// are all above 255 and ascending, so the result stays in codepoint order; keep that when adding
// one.
std::vector<uint32_t> UiFontCodepoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (uint32_t c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u,
          0x2191u, 0x2192u, 0x2193u, 0x25B6u, 0x2605u, 0x2606u, 0x2665u, 0x2713u, 0x2714u, 0x2716u})
        cps.push_back(c);
    return cps;
}

namespace {

const char* const kUsualPlaces[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
};

// Tries to open the file, so one that is there but cannot be read counts as absent and the search
// moves on.
bool Exists(const std::string& path) {
    return std::ifstream(path, std::ios::binary).good();
}

}  // namespace

FontAtlas BakeFontAtlas(const std::vector<uint8_t>& ttf, float emPixels, std::string* error) {
    return BakeFontAtlas(ttf, emPixels, UiFontCodepoints(), error);
}

FontAtlas BakeFontAtlas(const std::vector<uint8_t>& ttf, float emPixels,
                        const std::vector<uint32_t>& wanted, std::string* error) {
    FontAtlas atlas;
    stbtt_fontinfo info;
    const unsigned char* data = ttf.data();
    // The length is checked before the library looks at the bytes, since it takes no size and
    // would read past a short buffer. Twelve bytes is the length of a TrueType file's leading
    // table.
    if (ttf.size() < 12 || stbtt_GetFontOffsetForIndex(data, 0) < 0 ||
        !stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        if (error) *error = "not a TrueType font";
        return {};
    }
    // Only the characters the font has: a missing one would bake as the font's empty box.
    std::vector<int> codepoints;
    // Space is kept whatever the font says, so that it gets an entry with an advance.
    for (uint32_t c : wanted)
        if (c == 32 || stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0)
            codepoints.push_back(static_cast<int>(c));

    atlas.width = atlas.height = kAtlasSize;
    atlas.coverage.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    // The macro makes the packer read the size as pixels per em instead of ascent-to-descent
    // height. The metrics below use the matching em scale; changing only one of them would put
    // glyphs and line spacing at different sizes.
    range.font_size = STBTT_POINT_SIZE(emPixels);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    stbtt_pack_context pc;
    // The rows below the packing area hold the solid block.
    if (!stbtt_PackBegin(&pc, atlas.coverage.data(), kAtlasSize, kAtlasSize - kSolidBlock,
                         kAtlasSize, kPadding, nullptr)) {
        if (error) *error = "cannot start packing the glyphs";
        return {};
    }
    // Returns zero when even one glyph finds no room, so a partly filled atlas is given up as a
    // whole. The packing context is ended before that result is looked at, which frees it on both
    // paths.
    const int ok = stbtt_PackFontRanges(&pc, data, 0, &range, 1);
    stbtt_PackEnd(&pc);
    if (!ok) {
        if (error) *error = "the glyphs do not fit in the atlas";
        return {};
    }

    const float scale = stbtt_ScaleForMappingEmToPixels(&info, emPixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    atlas.emPixels = emPixels;
    atlas.ascent = static_cast<float>(ascent) * scale;
    atlas.descent = static_cast<float>(descent) * scale;
    atlas.lineGap = static_cast<float>(gap) * scale;
    const float w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
    for (size_t i = 0; i < codepoints.size(); ++i) {
        // The packer fills its results in the order of the codepoints it was given, so index i
        // means the same character in both lists.
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        g.uvMin = {static_cast<float>(p.x0) / w, static_cast<float>(p.y0) / h};
        g.uvMax = {static_cast<float>(p.x1) / w, static_cast<float>(p.y1) / h};
        g.offsetMin = {p.xoff, p.yoff};
        g.offsetMax = {p.xoff2, p.yoff2};
        g.advance = p.xadvance;
        atlas.glyphs[static_cast<uint32_t>(codepoints[i])] = g;
    }
    // Rows 1020 to 1023 were kept from the packer, so no glyph can lie under this block.
    for (int y = kAtlasSize - kSolidBlock; y < kAtlasSize; ++y)
        for (int x = 0; x < kSolidBlock; ++x)
            atlas.coverage[static_cast<size_t>(y) * kAtlasSize + x] = 255;
    // The middle of the block, (2/1024, 1022/1024), so that a filtered sample there blends only
    // fully covered texels.
    atlas.solidUv = {kSolidBlock * 0.5f / w, (h - kSolidBlock * 0.5f) / h};
    return atlas;
}

// A path from the environment is returned without a check that it exists. If it is wrong,
// LoadUiFont reports that path and uses the built-in face; the usual places are not tried. A
// variable set to an empty string counts as unset.
std::string FindUiFontFile(const char* overrideVariable) {
    if (const char* p = overrideVariable ? std::getenv(overrideVariable) : nullptr; p && *p)
        return p;
    for (const char* place : kUsualPlaces)
        if (Exists(place)) return place;
    return "";
}

FontAtlas LoadUiFont(const char* overrideVariable, std::string* notice) {
    auto fallback = [&](const std::string& why) {
        if (notice)
            *notice = why +
                      "; text is drawn in the plain built-in face (the fonts-dejavu-core "
                      "package has the proper one)";
        return BuiltInFontAtlas();
    };
    const std::string path = FindUiFontFile(overrideVariable);
    if (path.empty()) return fallback("font: DejaVuSans-Bold.ttf was not found");
    std::ifstream in(path, std::ios::binary);
    // A file that failed to open gives no characters either, so the empty test below covers both a
    // missing and an empty file.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.empty()) return fallback("font: cannot read " + path);
    std::string error;
    FontAtlas atlas = BakeFontAtlas(bytes, 64.0f, &error);
    if (atlas.Empty()) return fallback("font: " + path + ": " + error);
    atlas.source = path;
    if (notice) notice->clear();
    return atlas;
}

// The old levels are dropped first, so a bitmap refused here ends with none instead of stale ones.
// The size test also turns away a font whose bitmap has already been released.
void MakeCoverageMips(FontAtlas& font) {
    // A power of two shares no bit with the number below it: 1024 & 1023 is 0, while 1000 & 999 is
    // 992.
    const auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    font.coverageMips.clear();
    if (!powerOfTwo(font.width) || !powerOfTwo(font.height) ||
        font.coverage.size() != static_cast<size_t>(font.width) * font.height)
        return;
    font.coverageMips = MipChain(font.coverage.data(), font.width, font.height, 1);
}

}  // namespace fc

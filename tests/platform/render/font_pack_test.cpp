/*
 * Packs a font atlas to bytes, unpacks it again and checks that nothing was lost, then gives the
 * unpacker damaged bytes and checks that it turns them down. ExpectSame does the comparing for the
 * first test, once on the built-in atlas and once on one baked from a real TTF file. The second
 * test makes most of its bad inputs by cutting or editing one good pack, so those differ from a
 * readable pack in a known way.
 */
#include "platform/render/font_pack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fc {
namespace {

bool SameGlyph(const Glyph& a, const Glyph& b) {
    return a.uvMin.x == b.uvMin.x && a.uvMin.y == b.uvMin.y && a.uvMax.x == b.uvMax.x &&
           a.uvMax.y == b.uvMax.y && a.offsetMin.x == b.offsetMin.x &&
           a.offsetMin.y == b.offsetMin.y && a.offsetMax.x == b.offsetMax.x &&
           a.offsetMax.y == b.offsetMax.y && a.advance == b.advance;
}

void ExpectSame(const FontAtlas& a, const FontAtlas& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.coverage, b.coverage) << "every texel, the solid block and the gaps";
    EXPECT_EQ(a.emPixels, b.emPixels);
    EXPECT_EQ(a.ascent, b.ascent);
    EXPECT_EQ(a.descent, b.descent);
    EXPECT_EQ(a.lineGap, b.lineGap);
    EXPECT_EQ(a.solidUv.x, b.solidUv.x);
    EXPECT_EQ(a.solidUv.y, b.solidUv.y);
    // The loop below looks up only a's code points in b; with equal counts that also rules out
    // extra ones in b.
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    for (const auto& [cp, g] : a.glyphs) {
        const Glyph* other = b.Find(cp);
        ASSERT_NE(other, nullptr) << cp;
        EXPECT_TRUE(SameGlyph(g, *other)) << cp;
    }
}

TEST(FontPack, TheBakedFontComesBackTexelForTexel) {
    const FontAtlas builtIn = BuiltInFontAtlas();
    FontAtlas back;
    std::string error;
    ASSERT_TRUE(UnpackFontAtlas(PackFontAtlas(builtIn), &back, &error)) << error;
    ExpectSame(builtIn, back);
    EXPECT_EQ(back.source, "baked");

    const std::string path = FindUiFontFile(nullptr);
    // The checks above have run by now, so the built-in atlas is tested even where the font is
    // missing.
    if (path.empty()) GTEST_SKIP() << "DejaVuSans-Bold.ttf is not installed";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> ttf((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    const FontAtlas real = BakeFontAtlas(ttf, 64, {'A', 'g', '?', 0xE9}, &error);
    ASSERT_FALSE(real.Empty()) << error;
    const std::vector<uint8_t> packed = PackFontAtlas(real);
    EXPECT_LT(packed.size(), real.coverage.size() / 20) << "the empty atlas is left out";
    // back still holds the built-in font here, so an extra glyph left over from it would upset the
    // count in ExpectSame.
    ASSERT_TRUE(UnpackFontAtlas(packed, &back, &error)) << error;
    ExpectSame(real, back);
}

TEST(FontPack, DamagedBytesAreRefusedAndLeaveTheFontAlone) {
    const std::vector<uint8_t> good = PackFontAtlas(BuiltInFontAtlas());
    struct Case {
        std::vector<uint8_t> bytes;
        const char* catches;
    };
    std::vector<Case> cases;
    cases.push_back({{}, "no bytes"});
    cases.push_back({{'F', 'C', 'F', '2'}, "another format's mark"});
    cases.push_back({{good.begin(), good.begin() + 10}, "cut inside the sizes"});
    cases.push_back({{good.begin(), good.begin() + 60}, "cut inside the glyph table"});
    cases.push_back({{good.begin(), good.end() - 1}, "cut inside the bitmap"});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    cases.push_back({longer, "bytes after the bitmap"});
    std::vector<uint8_t> huge = good;
    // Lowest byte first these make 0x7fffffff, or 2147483647, the largest signed 32-bit value.
    huge[4] = 0xff, huge[5] = 0xff, huge[6] = 0xff, huge[7] = 0x7f;  // width
    cases.push_back({huge, "a width no atlas has, before any memory is taken for it"});
    std::vector<uint8_t> nan = good;
    // Lowest byte first these make 0x7fc00000, a NaN as an IEEE float. A check such as x <= 0 is
    // false for NaN and does not catch it.
    nan[16] = 0, nan[17] = 0, nan[18] = 0xc0, nan[19] = 0x7f;  // emPixels
    cases.push_back({nan, "a size that is not a number"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catches);
        FontAtlas out;
        // A mark to be found again after the refusal.
        out.emPixels = 7;
        std::string error;
        EXPECT_FALSE(UnpackFontAtlas(c.bytes, &out, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.emPixels, 7) << "a refused font leaves the one given alone";
    }
}

}  // namespace
}  // namespace fc

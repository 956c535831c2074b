/*
 * Checks font atlases from three sources: baked from a font file, built in, and loaded with a
 * fallback. Two helpers read the coverage bitmap itself, so a glyph must have ink in its rectangle
 * as well as an entry in the table. The baking test depends on an installed font and is skipped
 * without one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/render/font_atlas.h"

namespace fc {
namespace {

// Counts texels above half coverage in the glyph's rectangle, after scaling its UVs back to
// texels. The upper edges are exclusive, so a rectangle of no size counts 0.
int Covered(const FontAtlas& f, const Glyph& g) {
    int n = 0;
    const int x0 = static_cast<int>(g.uvMin.x * f.width),
              x1 = static_cast<int>(g.uvMax.x * f.width);
    const int y0 = static_cast<int>(g.uvMin.y * f.height),
              y1 = static_cast<int>(g.uvMax.y * f.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += f.coverage[static_cast<size_t>(y) * f.width + x] > 128;
    return n;
}

// Solid quads sample this one texel, so it must be fully 255. The atlas must not be empty, or the
// index would run past the bitmap.
bool SolidTexelCovered(const FontAtlas& f) {
    const int x = static_cast<int>(f.solidUv.x * f.width),
              y = static_cast<int>(f.solidUv.y * f.height);
    return f.coverage[static_cast<size_t>(y) * f.width + x] == 255;
}

TEST(FontAtlas, TheUiFontBakesWhatTheGameWrites) {
    const std::string path = FindUiFontFile(nullptr);
    if (path.empty()) GTEST_SKIP() << "DejaVuSans-Bold.ttf is not installed";
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::string error;
    const FontAtlas f = BakeFontAtlas(bytes, 64, &error);
    // Stops the test here on failure, since the lookups and bitmap reads below need a filled
    // atlas.
    ASSERT_FALSE(f.Empty()) << error;
    for (char c : std::string("Level: 0/17 LEVEL COMPLETE! WRONG COLOUR? >> FISH")) {
        SCOPED_TRACE(std::string(1, c));
        const Glyph* g = f.Find(static_cast<unsigned char>(c));
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->advance, 0);
        if (c != ' ') {
            EXPECT_GT(Covered(f, *g), 20) << "a baked letter has ink";
        }
    }
    EXPECT_NE(f.Find(0xE9), nullptr) << "accented Latin letters are in";
    EXPECT_EQ(f.Find(0x4E00), nullptr) << "a character never asked for is not there";
    EXPECT_TRUE(SolidTexelCovered(f)) << "solid quads would draw see-through";
    EXPECT_GT(f.ascent, 0);
    EXPECT_LT(f.descent, 0);
    // Accepts advances from about 42.2 to 67.8 pixels, which catches a bake at a clearly different
    // scale.
    EXPECT_NEAR(f.Find('M')->advance, 64 * 0.86f, 64 * 0.2f) << "the em was not baked at 64";
}

TEST(FontAtlas, BytesThatAreNoFontBakeNothing) {
    std::string error;
    EXPECT_TRUE(BakeFontAtlas({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 64, &error).Empty());
    // Checked before the next call, which reuses the same string.
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(BakeFontAtlas({}, 64, &error).Empty());
}

TEST(FontAtlas, TheBuiltInFaceCoversPrintableAscii) {
    const FontAtlas f = BuiltInFontAtlas();
    // Runs from '!' to '~'; space, 32, is left out because it must have no ink, as checked after
    // the loop.
    for (uint32_t c = 33; c < 127; ++c) {
        SCOPED_TRACE(static_cast<char>(c));
        const Glyph* g = f.Find(c);
        ASSERT_NE(g, nullptr);
        EXPECT_GT(Covered(f, *g), 0) << "every printable character shows something";
        EXPECT_GT(g->advance, 0);
    }
    EXPECT_EQ(Covered(f, *f.Find(' ')), 0);
    EXPECT_TRUE(SolidTexelCovered(f));
    EXPECT_EQ(f.Find(0xE9), nullptr) << "no boxes for what the face lacks";
}

TEST(FontAtlas, AMissingFontFallsBackToTheBuiltInFaceAndSaysSo) {
    setenv("FC_TEST_UI_FONT", "/nonexistent/font.ttf", 1);
    std::string notice;
    const FontAtlas f = LoadUiFont("FC_TEST_UI_FONT", &notice);
    // Cleared straight after the load so that the setting cannot leak into later tests in this
    // process.
    unsetenv("FC_TEST_UI_FONT");
    EXPECT_EQ(f.source, "built-in");
    EXPECT_NE(notice.find("/nonexistent/font.ttf"), std::string::npos) << notice;
    EXPECT_NE(f.Find('A'), nullptr);
}

}  // namespace
}  // namespace fc

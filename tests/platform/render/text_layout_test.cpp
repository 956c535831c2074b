/*
 * Lays out short texts with LayOutText and reads the resulting glyph quads back to check
 * alignment, wrapping, line balancing, mixed runs and missing characters; the last test feeds raw
 * bytes to NextCodepoint. BoxFont gives glyphs as wide as the font size, so with Plain's default
 * size of 10 and scale 1 the expected positions can be counted in tens. Table tests carry a
 * message naming the fault, which SCOPED_TRACE prints when a row fails. A TextLayout is often
 * reused from call to call, so the exact glyph and line counts also show that a layout replaces
 * the earlier one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw_test_util.h"
#include "platform/render/text_layout.h"

namespace fc::test {
namespace {

// Wraps the text as a single run. The default size of 10 is what the tests' pixel numbers rest on,
// so changing it breaks their expected positions.
std::vector<TextRun> Plain(const std::string& text, float size = 10, Color c = Color::White()) {
    TextStyle s;
    s.size = size;
    s.color = c;
    return {{text, s}};
}

TEST(TextLayout, AlignmentPlacesTheBlockInTheRect) {
    const FontAtlas font = BoxFont("AB");
    const UiBox box{{0, 0}, {100, 50}};
    struct Case {
        const char* fault;
        TextAlign align;
        float left, bottom;  // of the first glyph; a glyph is 10 x 10 on the baseline
    };
    // Two glyphs: 20 wide. A line is 10 high, its baseline 8 below its top.
    const Case cases[] = {
        {"top left is not at the corner", TextAlign::TopLeft, 0, 50 - 8},
        {"centred text is not centred", TextAlign::Center, 40, 25 + 5 - 8},
        {"right-aligned text does not end at the right", TextAlign::Right, 80, 25 + 5 - 8},
        {"bottom text does not sit on the bottom", TextAlign::Bottom, 40, 10 - 8},
    };
    TextLayout out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        LayOutText(font, Plain("AB"), box, c.align, 1, out);
        ASSERT_EQ(out.glyphs.size(), 2u);
        EXPECT_NEAR(out.glyphs[0].min.x, c.left, 1e-3f);
        EXPECT_NEAR(out.glyphs[0].min.y, c.bottom, 1e-3f);
        EXPECT_NEAR(out.glyphs[1].min.x - out.glyphs[0].min.x, 10, 1e-3f);
    }
}

TEST(TextLayout, LinesBreakAtSpacesToFitTheWidth) {
    const FontAtlas font = BoxFont("AB");
    TextLayout out;
    // "AA BB" is 20 + 10 + 20 = 50 wide and fits in 55; with another space and "AA" it would be
    // 80. Spaces produce no quad, so the three words give six glyphs and glyphs[4] is the first of
    // the last word.
    LayOutText(font, Plain("AA BB AA"), {{0, 0}, {55, 100}}, TextAlign::TopLeft, 1, out);
    EXPECT_EQ(out.lines, 2) << "AA BB fits in 55, AA goes on the next line";
    ASSERT_EQ(out.glyphs.size(), 6u);
    EXPECT_EQ(out.glyphs[4].min.x, 0) << "the second line starts at the left";
    EXPECT_LT(out.glyphs[4].min.y, out.glyphs[0].min.y);
    EXPECT_NEAR(out.width, 50, 1e-3f) << "the space the line ended on does not count";

    LayOutText(font, Plain("AAAAAAAAAA"), {{0, 0}, {30, 100}}, TextAlign::TopLeft, 1, out);
    EXPECT_EQ(out.lines, 1) << "a word wider than the rect stays whole";
    LayOutText(font, Plain("A\n\nB"), {{0, 0}, {300, 100}}, TextAlign::TopLeft, 1, out);
    EXPECT_EQ(out.lines, 3) << "each newline starts a line, an empty one too";
    // The empty line between has no glyph, so "B" is glyph 1 and stands two line heights of 10
    // below "A".
    EXPECT_NEAR(out.glyphs[0].min.y - out.glyphs[1].min.y, 20, 1e-3f);
}

// The lines of a laid-out text of "A"s and spaces, top first, read back from where its glyphs
// stand (a glyph and a space are both 10 wide in the box font).
std::vector<std::string> LinesOf(const TextLayout& out) {
    // Relies on glyphs coming line by line from the top and on the text starting at x = 0. The
    // huge starting y makes the first glyph open a line. An empty line has no glyphs and so would
    // be missing from the result.
    std::vector<std::string> lines;
    float y = 1e30f;
    for (const GlyphQuad& g : out.glyphs) {
        if (g.min.y < y - 1) {
            lines.emplace_back();
            y = g.min.y;
        }
        // The x position gives the column: a glyph at 50 after "AAAA" has column 5, so the line of
        // 4 is padded with one space before the "A" is added.
        const auto at = static_cast<size_t>(std::lround(g.min.x / 10));
        if (lines.back().size() < at) lines.back().resize(at, ' ');
        lines.back() += 'A';
    }
    return lines;
}

TEST(TextLayout, WrappedLinesAreBalanced) {
    const FontAtlas font = BoxFont("A");
    struct Case {
        const char* fault;
        const char* text;
        float width;
        std::vector<std::string> want;
    };
    // Filling each line as far as it goes would give different breaks. In the first row "AAAA AAAA
    // AAAA" is 140 and fits in 150, leaving "A" alone; balanced, the lines are 90 and 60 wide. In
    // the second, 20 columns fill the 200 exactly and leave "AAA" behind; balanced, the last two
    // lines are 110 and 120. The number of lines stays the same. The rows with width 90 also show
    // that a line exactly as wide as the rect fits.
    const Case cases[] = {
        {.fault = "a short last word stands alone under two full lines",
         .text = "AAAA AAAA AAAA A",
         .width = 150,
         .want = {"AAAA AAAA", "AAAA A"}},
        {.fault = "a three-line text leaves its last word alone",
         .text = "AAAAAAAA AAAAAAAAA AAAA AA AAA AAA AAAA AAA",
         .width = 200,
         .want = {"AAAAAAAA AAAAAAAAA", "AAAA AA AAA", "AAA AAAA AAA"}},
        {.fault = "balancing adds a line to text that fits on one",
         .text = "AA AA AA",
         .width = 100,
         .want = {"AA AA AA"}},
        {.fault = "even lines are broken again",
         .text = "AAAA AAAA AAAA AAAA",
         .width = 90,
         .want = {"AAAA AAAA", "AAAA AAAA"}},
        {.fault = "a newline's paragraphs are not balanced one by one",
         .text = "AAAA AAAA A\nAA",
         .width = 90,
         .want = {"AAAA", "AAAA A", "AA"}},
        {.fault = "a word wider than the box loses its line or drags others over",
         .text = "AAAAAAAAAAAA AA A",
         .width = 50,
         .want = {"AAAAAAAAAAAA", "AA A"}},
    };
    TextLayout out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // TopLeft with the rect's corner at 0 is what lets LinesOf turn x positions into columns.
        LayOutText(font, Plain(c.text), {{0, 0}, {c.width, 200}}, TextAlign::TopLeft, 1, out);
        EXPECT_EQ(LinesOf(out), c.want);
        EXPECT_EQ(out.lines, static_cast<int>(c.want.size()));
    }
}

TEST(TextLayout, RunsKeepTheirSizeAndColourAndTheLabelsScale) {
    const FontAtlas font = BoxFont("AB");
    TextStyle small, big;
    small.size = 10;
    big.size = 20;
    big.color = {1, 0, 0, 1};
    big.italic = true;
    TextLayout out;
    LayOutText(font, {{"A", small}, {"B", big}}, {{0, 0}, {300, 100}}, TextAlign::BottomLeft, 2,
               out);
    ASSERT_EQ(out.glyphs.size(), 2u);
    EXPECT_NEAR(out.glyphs[0].max.x - out.glyphs[0].min.x, 20, 1e-3f) << "scale 2 doubles size 10";
    EXPECT_NEAR(out.glyphs[1].max.x - out.glyphs[1].min.x, 40, 1e-3f);
    EXPECT_EQ(out.glyphs[1].color, big.color);
    EXPECT_GT(out.glyphs[1].shear, 0) << "italics lean";
    EXPECT_EQ(out.glyphs[0].shear, 0);
    // A box glyph's bottom edge is on the baseline, so equal bottoms mean equal baselines although
    // the second glyph is twice as large.
    EXPECT_EQ(out.glyphs[0].min.y, out.glyphs[1].min.y) << "runs share the baseline";
}

// The string literal is split after \xA9 because a hex escape takes in all hex digits that follow,
// and "B" is one.
TEST(TextLayout, CharactersTheFontLacksLeaveAGapNotABox) {
    const FontAtlas font = BoxFont("AB");
    TextLayout out;
    // "A" then U+00E9 (not in this font) then "B".
    LayOutText(font,
               Plain("A\xC3\xA9"
                     "B"),
               {{0, 0}, {300, 100}}, TextAlign::TopLeft, 1, out);
    ASSERT_EQ(out.glyphs.size(), 2u);
    // "A" takes 0 to 10 and the missing character keeps an advance of 10 without a quad, so "B"
    // starts at 20.
    EXPECT_NEAR(out.glyphs[1].min.x, 20, 1e-3f);
}

TEST(TextLayout, Utf8IsReadOneCharacterAtATime) {
    struct Case {
        const char* fault;
        std::string text;
        std::vector<uint32_t> want;
    };
    // The two-byte row is (0x03 << 6) | 0x29 = 0xE9. A broken sequence gives U+FFFD for one byte
    // and reading goes on at the next, so the two bytes of the cut-off symbol give two of them,
    // and the "A" after a stray byte is still read.
    const Case cases[] = {
        {"ASCII misread", "Ab", {'A', 'b'}},
        {"two-byte letters misread", "\xC3\xA9", {0xE9}},
        {"three-byte symbols misread", "\xE2\x98\x85", {0x2605}},
        {"a cut-off sequence hangs or overruns", "\xE2\x98", {0xFFFD, 0xFFFD}},
        {"a stray continuation byte is not skipped",
         "\x80"
         "A",
         {0xFFFD, 'A'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::vector<uint32_t> got;
        // NextCodepoint moves i itself, so the loop ends only if each call consumes at least one
        // byte, on malformed input too.
        for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.want);
    }
}

}  // namespace
}  // namespace fc::test

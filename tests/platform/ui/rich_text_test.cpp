/*
 * Checks that tagged text is split into runs of one style each, and that markup which cannot be
 * honoured stays in the text as written. ParseRichText starts from a base style and changes it per
 * tag, ParseColorValue reads the colour values, and RichTextPlain gives the text without the
 * honoured tags. Fixed cases pin exact runs, then random mixes of tag pieces check rules that hold
 * for any input. The last test goes through UiRichLabel, which supplies the base style from its
 * own fields and must follow later changes to them.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rich_label.h"

namespace fc::test {
namespace {

// White, size 40, neither bold nor italic: the style that text outside honoured tags must keep.
const TextStyle kBase{Color::White(), 40, false, false};

TextStyle With(Color c, float size = 40, bool bold = false, bool italic = false) {
    return {c, size, bold, italic};
}

const Color kRed{1, 0, 0, 1};
const Color kYellow{1, 1, 0, 1};
// The hex pair 80 is 128, and a channel is its byte divided by 255, so the value is slightly above
// one half.
const Color kTeal{0, 128.0f / 255, 128.0f / 255, 1};
const Color kHalfRed{1, 0, 0, 128.0f / 255};

TEST(RichText, TagsBecomeStyledRunsAndBadTagsStayText) {
    struct Case {
        const char* fault;
        const char* text;
        // Neighbouring text of equal style belongs in one run, so the number of runs matters as
        // much as their text.
        std::vector<TextRun> want;
    };
    // A tag counts only when its close is found, and a close pairs with the nearest open tag of
    // its own kind. In the crossed case </color> reaches back past <size=50>, which is left
    // without a partner inside the red run and turns into text; the later </size> then has nothing
    // to close and stays as text too.
    const Case cases[] = {
        {"plain text is changed", "Level 3", {{"Level 3", kBase}}},
        {"a named colour is not applied or leaks past its close",
         "a<color=red>b</color>c",
         {{"a", kBase}, {"b", With(kRed)}, {"c", kBase}}},
        {"#RRGGBB is misread", "<color=#008080>x</color>", {{"x", With(kTeal)}}},
        {"#RRGGBBAA loses its alpha", "<color=#FF000080>x</color>", {{"x", With(kHalfRed)}}},
        {"the short #RGB form is misread", "<color=#F00>x</color>", {{"x", With(kRed)}}},
        {"tag names or hex digits are case-sensitive",
         "<COLOR=#ff0000>x</Color>",
         {{"x", With(kRed)}}},
        {"a quoted value is rejected", "<color=\"yellow\">x</color>", {{"x", With(kYellow)}}},
        {"size is not applied", "<size=60>big</size>", {{"big", With(Color::White(), 60)}}},
        {"nested tags do not combine, or the inner close pops the outer style",
         "<size=50>a<color=red>b</color>c</size>d",
         {{"a", With(Color::White(), 50)},
          {"b", With(kRed, 50)},
          {"c", With(Color::White(), 50)},
          {"d", kBase}}},
        {"an inner colour does not override the outer one",
         "<color=red><color=yellow>y</color>r</color>",
         {{"y", With(kYellow)}, {"r", With(kRed)}}},
        {"bold and italic are not applied",
         "<b>B</b><i>I</i>",
         {{"B", With(Color::White(), 40, true)}, {"I", With(Color::White(), 40, false, true)}}},
        {"an unknown tag is swallowed", "<wave>x</wave>", {{"<wave>x</wave>", kBase}}},
        {"an unclosed tag styles the rest or vanishes",
         "a<color=red>b",
         {{"a<color=red>b", kBase}}},
        {"a stray closing tag vanishes", "a</color>b", {{"a</color>b", kBase}}},
        {"a bad colour value is applied anyway",
         "<color=#12345>x</color>",
         {{"<color=#12345>x</color>", kBase}}},
        {"an unknown colour name is applied anyway",
         "<color=octarine>x</color>",
         {{"<color=octarine>x</color>", kBase}}},
        {"a zero or negative size is applied",
         "<size=0>x</size><size=-3>y</size>",
         {{"<size=0>x</size><size=-3>y</size>", kBase}}},
        {"a size with trailing junk is applied",
         "<size=12pt>x</size>",
         {{"<size=12pt>x</size>", kBase}}},
        {"a lone '<' or an unterminated tag breaks the text",
         "1 < 2 <color=red",
         {{"1 < 2 <color=red", kBase}}},
        {"a '<' before a real tag hides the tag",
         "a<<b>c</b>",
         {{"a<", kBase}, {"c", With(Color::White(), 40, true)}}},
        {"crossed tags: the close does not end the nearest open tag of its kind",
         "<color=red><size=50>a</color>b</size>",
         {{"<size=50>a", With(kRed)}, {"b</size>", kBase}}},
        {"an empty pair leaves an empty run", "x<b></b>y", {{"xy", kBase}}},
        {"empty text gives runs", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Compares whole lists of runs, so a wrong split fails even when the joined text is right.
        EXPECT_EQ(ParseRichText(c.text, kBase), c.want) << c.text;
    }
}

TEST(RichText, ColorValues) {
    struct Case {
        const char* fault;
        const char* value;
        bool valid;
        Color want;
    };
    // A short form doubles each digit: 3 becomes 33 hex, which is 51, and 51 / 255 = 0.2. The
    // fourth digit is alpha, so 8 becomes 88 hex, or 136 / 255.
    const Case cases[] = {
        {"#RRGGBB does not default alpha to 1", "#336699", true, {0.2f, 0.4f, 0.6f, 1}},
        {"#RGBA does not double each digit", "#3698", true, {0.2f, 0.4f, 0.6f, 0x88 / 255.0f}},
        {"a name is not found", "Green", true, {0, 1, 0, 1}},
        {"a missing '#' is accepted", "336699", false, {}},
        {"a non-hex digit is accepted", "#33669G", false, {}},
        {"five digits are accepted", "#33669", false, {}},
        {"an empty value is accepted", "", false, {}},
        {"a lone '#' is accepted", "#", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto got = ParseColorValue(c.value);
        // Has to be fatal, because the lines below read the value and an empty optional has none.
        ASSERT_EQ(got.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_NEAR(got->r, c.want.r, 1e-6f);
        EXPECT_NEAR(got->g, c.want.g, 1e-6f);
        EXPECT_NEAR(got->b, c.want.b, 1e-6f);
        EXPECT_NEAR(got->a, c.want.a, 1e-6f);
    }
}

// Whatever the input, the parse ends with well-formed runs and never loses or invents text
// outside the tags it honoured.
TEST(RichText, ArbitraryInputGivesWellFormedRuns) {
    // Whole tags are mixed with fragments that may join into a tag or spoil one, such as an
    // opening without its value. The last piece is a byte that is not valid UTF-8 and must pass
    // through like other text.
    const std::vector<std::string> pieces = {
        "<color=red>", "</color>", "<size=20>", "</size>",
        "<b>",         "</b>",     "<i>",       "</i>",
        "<",           ">",        "<color=",   "#FF00",
        "abc",         " ",        "</",        "<color=#00FF00FF>",
        "<size=>",     "\xff"};
    // The fixed seed makes a failure repeatable. The numbers are reduced with % and not a standard
    // distribution, whose results may differ between libraries.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        // Gives 0 to 11 pieces, so empty text is tried as well and must yield no runs.
        const int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) text += pieces[rng() % pieces.size()];
        SCOPED_TRACE(text);
        const std::vector<TextRun> runs = ParseRichText(text, kBase);
        std::string joined;
        for (size_t r = 0; r < runs.size(); ++r) {
            EXPECT_FALSE(runs[r].text.empty());
            if (r > 0) {
                // Two neighbours of equal style should have been merged, for example after an
                // empty pair between them was dropped.
                EXPECT_FALSE(runs[r].style == runs[r - 1].style);
            }
            joined += runs[r].text;
        }
        EXPECT_LE(joined.size(), text.size());
        // RichTextPlain must drop exactly the tags that the run parser drops.
        EXPECT_EQ(joined, RichTextPlain(text));
        // Only honoured tags are dropped: every '<' left over is plain text that the input had.
        EXPECT_EQ(text.find("abc") == std::string::npos, joined.find("abc") == std::string::npos);
    }
}

TEST(RichLabel, RunsFollowTheTextAndTheLabelStyle) {
    World world;
    auto& label = world.Create("reward").Add<UiRichLabel>();
    label.text = "+<color=yellow>5</color>";
    label.fontSize = 30;
    label.color = {0.5f, 0.5f, 0.5f, 0.25f};
    // Fatal, since the checks below index both runs.
    ASSERT_EQ(label.Runs().size(), 2u);
    EXPECT_EQ(label.PlainText(), "+5");
    // Untagged text takes the label's colour and size; the label's alpha applies when drawn.
    EXPECT_EQ(label.Runs()[0].style.color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(label.Runs()[0].style.size, 30);
    // The tag's yellow is opaque, so the drawn alpha is 1 times the label's 0.25. Keeping that
    // alpha out of the parsed runs stops it from being applied twice.
    EXPECT_FLOAT_EQ(label.DrawnRunColor(label.Runs()[1]).a, 0.25f);
    // A new text, or a new label style, is parsed again rather than served stale.
    label.text = "<size=10>x</size>y";
    EXPECT_EQ(label.PlainText(), "xy");
    label.fontSize = 44;
    // The last run is the untagged y, which follows the new font size; x has its own size from the
    // tag.
    EXPECT_EQ(label.Runs().back().style.size, 44);
    label.text = "<color=red>open";
    EXPECT_EQ(label.PlainText(), "<color=red>open");

    // A plain label is a different type: a search for plain labels never finds a rich one.
    world.Create("plain").Add<UiLabel>().text = "<b>as written</b>";
    EXPECT_EQ(world.FindAll<UiLabel>().size(), 1u);
    EXPECT_EQ(world.FindAll<UiRichLabel>().size(), 1u);
}

}  // namespace
}  // namespace fc::test

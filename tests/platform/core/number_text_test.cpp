/*
 * Checks the two readers that turn text into a double and a float. One table runs both over
 * spellings they must take and spellings they must refuse, and separate tests cover the float's
 * narrower range, the words for infinity and NaN, and a process locale whose point is a comma. A
 * reader answers by its return value and writes the number through the reference it is given.
 */
#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace fc {
namespace {

// Both readers must give the same verdict on a row, so text that fits a double but not a float
// belongs in the range test further down.
struct Case {
    const char* text;
    bool ok;
    double value = 0;     // when ok (and finite)
    const char* catches;  // the fault the row is there for
};

const Case kCases[] = {
    {.text = "12", .ok = true, .value = 12, .catches = "a plain whole number"},
    {.text = "-0.25", .ok = true, .value = -0.25, .catches = "the sign and the fraction"},
    {.text = ".5", .ok = true, .value = 0.5, .catches = "no digit before the point"},
    {.text = "5.", .ok = true, .value = 5, .catches = "no digit after the point"},
    {.text = "1.5e3", .ok = true, .value = 1500, .catches = "an exponent"},
    {.text = "25E-1", .ok = true, .value = 2.5, .catches = "a capital exponent with a sign"},
    {.text = "", .ok = false, .catches = "empty text read as zero"},
    {.text = "-", .ok = false, .catches = "a sign alone"},
    {.text = ".", .ok = false, .catches = "a point alone"},
    {.text = "+1", .ok = false, .catches = "a '+' the other readers refuse"},
    {.text = " 1", .ok = false, .catches = "leading space skipped by the C library"},
    {.text = "1 ", .ok = false, .catches = "trailing space"},
    {.text = "1x", .ok = false, .catches = "text after the number"},
    {.text = "0x10", .ok = false, .catches = "hexadecimal taken by the C library"},
    {.text = "1,5", .ok = false, .catches = "a comma for the point"},
    {.text = "1e", .ok = false, .catches = "an exponent without digits"},
    {.text = "1e+", .ok = false, .catches = "an exponent with a sign only"},
    {.text = "--1", .ok = false, .catches = "two signs"},
    {.text = "1e999", .ok = false, .catches = "beyond the range read as infinity"},
    {.text = "1e-999", .ok = false, .catches = "too small, read as zero"},
};

TEST(NumberText, ReadsTheGamesNumbersAndRefusesTheRest) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + ": " + c.catches);
        // No row expects -7, so a reader that wrote zero or half a number before refusing shows up
        // in the else branch.
        double d = -7;
        float f = -7;
        EXPECT_EQ(ParseDoubleText(c.text, d), c.ok);
        EXPECT_EQ(ParseFloatText(c.text, f), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.value);
            EXPECT_FLOAT_EQ(f, static_cast<float>(c.value));
        } else {
            EXPECT_EQ(d, -7) << "a refused text leaves the value alone";
            EXPECT_EQ(f, -7);
        }
    }
}

TEST(NumberText, FloatRangeIsTheFloatsOwn) {
    float f = 0;
    double d = 0;
    // The largest float is about 3.4e38 and the largest double about 1.8e308. Reading as a double
    // and then narrowing would turn 1e39 into infinity.
    EXPECT_FALSE(ParseFloatText("1e39", f)) << "fits a double, not a float";
    EXPECT_TRUE(ParseDoubleText("1e39", d));
    EXPECT_DOUBLE_EQ(d, 1e39);
}

TEST(NumberText, InfinityAndNanAreLeftToTheCallersFiniteCheck) {
    float f = 0;
    // Text that spells infinity is accepted, while 1e999 in the table, which overflows to it, is
    // refused.
    EXPECT_TRUE(ParseFloatText("inf", f));
    EXPECT_TRUE(std::isinf(f));
    EXPECT_TRUE(ParseFloatText("-Infinity", f));
    EXPECT_TRUE(std::isinf(f) && f < 0);
    EXPECT_TRUE(ParseFloatText("NaN", f));
    EXPECT_TRUE(std::isnan(f));
    EXPECT_FALSE(ParseFloatText("infx", f));
}

TEST(NumberText, ThePointIsAPointInEveryLocale) {
    // A locale whose point is a comma, where one is installed: "1.5" still reads as 1.5.
    const char* names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    // Called with null, setlocale only reports. Its text belongs to the C library and a later call
    // may overwrite it, hence the copy.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool changed = false;
    for (const char* name : names)
        if (std::setlocale(LC_NUMERIC, name)) {
            changed = true;
            break;
        }
    if (!changed) GTEST_SKIP() << "no locale with a comma for the point on this machine";
    float f = 0;
    // Both answers are kept and the locale put back before the checks, because the locale is
    // process-wide and would reach later tests.
    const bool ok = ParseFloatText("1.5", f);
    const bool comma = ParseFloatText("1,5", f);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_TRUE(ok);
    // Still 1.5 after the refused "1,5"; a reader that stopped at the comma would have left 1
    // here.
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_FALSE(comma);
}

}  // namespace
}  // namespace fc

/*
 * Checks that FitGameArea gives the largest centred 9:16 area of a window, in whole pixels and
 * inside its edges.
 */
#include "app/shared/letterbox.h"

#include <gtest/gtest.h>

namespace fc::app {
namespace {

// At 960 x 540 the width is 540 * 9 / 16 = 303.75, rounded to 304, and x is (960 - 304) / 2 = 328.
// At 541 x 960 the exact width is 540, but the odd pixel joins the area.
TEST(Letterbox, ThePortraitGameFitsWholeAndCentredInAnyWindow) {
    struct Case {
        const char* fault;
        int w, h;
        GameArea want;
    } cases[] = {
        {"the default window is all game", 540, 960, {0, 0, 540, 960}},
        {"a landscape window is pillarboxed, not cut", 960, 540, {328, 0, 304, 540}},
        {"a tall window is letterboxed", 540, 1200, {0, 120, 540, 960}},
        {"a high-DPI full screen keeps the shape", 3840, 2160, {1312, 0, 1215, 2160}},
        {"a pixel off the shape leaves no hairline bar", 541, 960, {0, 0, 541, 960}},
        {"a degenerate size still has a pixel", 0, -5, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const GameArea a = FitGameArea(c.w, c.h);
        EXPECT_EQ(a.x, c.want.x);
        EXPECT_EQ(a.y, c.want.y);
        EXPECT_EQ(a.width, c.want.width);
        EXPECT_EQ(a.height, c.want.height);
        // The bound is raised to 1 because a window of no size still gets a 1 x 1 area.
        EXPECT_LE(a.x + a.width, std::max(1, c.w)) << "the area leaves the window";
        EXPECT_LE(a.y + a.height, std::max(1, c.h));
    }
}

}  // namespace
}  // namespace fc::app

/*
 * Checks how a canvas turns a window size into a scale and a size in its own units, and how points
 * and boxes are converted between the two spaces. Screen points have their origin at the top left
 * and canvas points at the bottom left, so every conversion scales and also flips y. The first two
 * tests use a new world for each row, and the last resizes the window of a living canvas to show
 * that nothing is kept from the old size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/world.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "ui_test_util.h"

namespace fc::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Canvas, ScaleAndSizeAtSeveralScreens) {
    struct Case {
        const char* fault;
        Vec2 screen;
        // 0 follows the width ratio and 1 the height ratio. Values between them blend the two.
        float match;
        float scale;
        Vec2 size;
    };
    const float blendTall = std::sqrt(1.25f);  // 1080 x 2400: width 1, height 1.25
    // The width ratio is 1536 / 1080 = 1.422 and the height ratio 2048 / 1920 = 1.067. The root of
    // their product is about 1.232, which gives a canvas of about 1247 by 1663 units.
    const float blendTablet = std::sqrt(1536.0f / 1080.0f * 2048.0f / 1920.0f);
    // The canvas size is the screen divided by the scale: at 1.25, 1080 by 2400 pixels become 864
    // by 1920 units. A screen that is empty or NaN falls back to scale 1 and the reference size,
    // so nothing divides by zero.
    const Case cases[] = {
        {"the reference screen is not one unit per pixel", {1080, 1920}, 0.5f, 1, {1080, 1920}},
        {"a half-size screen does not halve the scale", {540, 960}, 0.5f, 0.5f, {1080, 1920}},
        {"a double-size screen does not double the scale", {2160, 3840}, 0.5f, 2, {1080, 1920}},
        {"matching the width does not keep the reference width", {1080, 2400}, 0, 1, {1080, 2400}},
        {"matching the height does not keep the reference height",
         {1080, 2400},
         1,
         1.25f,
         {864, 1920}},
        {"the blend is not the geometric mean of the two ratios",
         {1080, 2400},
         0.5f,
         blendTall,
         {1080 / blendTall, 2400 / blendTall}},
        {"a squat tablet does not blend",
         {1536, 2048},
         0.5f,
         blendTablet,
         {1536 / blendTablet, 2048 / blendTablet}},
        {"a match above 1 is not clamped", {1080, 2400}, 7, 1.25f, {864, 1920}},
        {"a NaN match is not taken as the even blend",
         {1080, 2400},
         kNaN,
         blendTall,
         {1080 / blendTall, 2400 / blendTall}},
        {"an empty screen gives a zero or infinite scale", {0, 0}, 0.5f, 1, {1080, 1920}},
        {"a NaN screen poisons the canvas", {kNaN, 1920}, 0.5f, 1, {1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        World world;
        world.GetInput().SetScreenSize(c.screen);
        SceneObject& root = world.Create("canvas");
        auto& canvas = root.Add<UiCanvas>();
        canvas.matchHeight = c.match;
        EXPECT_NEAR(canvas.Scale(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas.Size().x, c.size.x, 1e-2f);
        EXPECT_NEAR(canvas.Size().y, c.size.y, 1e-2f);
    }
}

TEST(Canvas, ScreenAndCanvasPointsMapBothWays) {
    struct Case {
        const char* fault;
        Vec2 screen;  // window size
        Vec2 pixel;   // a screen point (origin top left)
        Vec2 unit;    // the same point on the canvas (origin bottom left)
    };
    // x is divided by the scale, and y is measured from the bottom first. Pixel (135, 240) in a
    // window 960 high at scale 0.5 gives 135 / 0.5 = 270 and (960 - 240) / 0.5 = 1440.
    const Case cases[] = {
        {"y is not flipped: the screen's top left is the canvas's top left",
         {540, 960},
         {0, 0},
         {0, 1920}},
        {"the bottom right corner does not map to the canvas's width and 0",
         {540, 960},
         {540, 960},
         {1080, 0}},
        {"a point in the middle is not scaled", {540, 960}, {135, 240}, {270, 1440}},
        {"a tall screen maps with the blended scale",
         {1080, 2400},
         {1080, 0},
         {1080 / std::sqrt(1.25f), 2400 / std::sqrt(1.25f)}},
        {"a large screen does not divide by its scale", {2160, 3840}, {216, 384}, {108, 1728}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        World world;
        world.GetInput().SetScreenSize(c.screen);
        auto& canvas = world.Create("canvas").Add<UiCanvas>();
        const Vec2 u = canvas.ScreenToCanvas(c.pixel);
        EXPECT_NEAR(u.x, c.unit.x, 1e-2f);
        EXPECT_NEAR(u.y, c.unit.y, 1e-2f);
        // The way back has to undo the first mapping, so an error in just one direction shows up
        // here.
        const Vec2 back = canvas.CanvasToScreen(u);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-2f);
    }
}

TEST(Canvas, ScreenRectFollowsAResizedWindow) {
    World world;
    world.GetInput().SetScreenSize({1080, 1920});
    SceneObject& root = MakeCanvas(world);
    UiRect& box = MakeBox(world, root, "box", {100, 200}, {300, 400});
    UiBox s = box.ScreenRect();
    // The box covers y 200 to 600 on the canvas. Flipped in a window 1920 high, its top edge is at
    // 1920 - 600 = 1320 and its bottom edge at 1920 - 200 = 1720.
    EXPECT_EQ(s, (UiBox{{100, 1320}, {400, 1720}}));
    // The window halves: the same layout lands on half the pixels, read afresh.
    world.GetInput().SetScreenSize({540, 960});
    s = box.ScreenRect();
    EXPECT_EQ(s, (UiBox{{50, 660}, {200, 860}}));
    EXPECT_EQ(UiCanvas::Of(box.object()), root.Get<UiCanvas>());
}

}  // namespace
}  // namespace fc::test

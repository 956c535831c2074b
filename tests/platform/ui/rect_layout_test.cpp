/*
 * Checks how a rect's box in canvas units follows from its anchors, pivot, size, offset and scale,
 * and from the parent it is laid out in. Each test builds its own World, sets up objects with
 * UiRect components and reads the outcome through CanvasRect. No test ticks the world, so a
 * changed field or local position has to show in the very next read. The y axis points up: a bar
 * on the top edge of a 2400 high canvas ends at 2400. MovePivotTo runs the same sums backwards,
 * from a wanted canvas point to an anchored position.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "ui_test_util.h"

namespace fc::test {
namespace {

// Compares the four edges one by one with non-fatal checks, so a wrong box reports every edge that
// is off. The tolerance is a thousandth of a canvas unit, enough for float rounding through nested
// scales.
void ExpectBox(const UiBox& got, const UiBox& want) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f);
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f);
    EXPECT_NEAR(got.max.x, want.max.x, 1e-3f);
    EXPECT_NEAR(got.max.y, want.max.y, 1e-3f);
}

// The screen matches the reference, so canvas units are pixels: the canvas is 1080 x 1920 and
// the parent panel (400 x 200, centred) spans (340, 860) … (740, 1060).
TEST(RectLayout, AnchorsPivotsSizesAndScalesPlaceTheRectInItsParent) {
    struct Case {
        // Says what is broken if the case fails, not what the case does; it is printed through
        // SCOPED_TRACE.
        const char* fault;
        // Where the two anchors of an axis are equal, size is the full extent. Where they differ,
        // size is added to the span between them: anchors 0 and 1 in the 400 wide parent with a
        // size of -20 give a width of 380.
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 scale{1, 1};
        Vec2 parentScale{1, 1};
        UiBox want;
    };
    // The offset leads from the anchor point to the pivot, and the box is then laid around the
    // pivot. For the top-right case the anchor is (740, 1060), the offset (-10, -20) puts the
    // pivot at (730, 1040), and the 100 x 50 box reaches back to (630, 990).
    const Case cases[] = {
        {"a centred rect is not centred on the parent",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {1, 1},
         {1, 1},
         {{490, 935}, {590, 985}}},
        {"a corner anchor ignores the parent's corner or the offset",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {1, 1},
         {1, 1},
         {{350, 880}, {450, 930}}},
        {"a top-right anchor with a top-right pivot measures from the wrong corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {1, 1},
         {1, 1},
         {{630, 990}, {730, 1040}}},
        {"the pivot does not decide which point of the rect sits on the anchor",
         {.5f, .5f},
         {.5f, .5f},
         {1, 0},
         {0, 0},
         {100, 50},
         {1, 1},
         {1, 1},
         {{440, 960}, {540, 1010}}},
        {"stretched anchors do not follow the parent's size",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {1, 1},
         {1, 1},
         {{340, 860}, {740, 1060}}},
        {"a stretched rect's size is taken as absolute instead of added to the span",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {1, 1},
         {1, 1},
         {{350, 880}, {730, 1040}}},
        {"a stretched rect's offset is not measured from its pivot's point of the span",
         {0, 0},
         {1, 1},
         {0, 0},
         {5, 5},
         {-20, -20},
         {1, 1},
         {1, 1},
         {{345, 865}, {725, 1045}}},
        {"stretching one axis leaks into the other",
         {0, .5f},
         {1, .5f},
         {.5f, .5f},
         {0, 0},
         {0, 50},
         {1, 1},
         {1, 1},
         {{340, 935}, {740, 985}}},
        {"the rect's own scale does not grow it about its pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {2, 2},
         {1, 1},
         {{440, 910}, {640, 1010}}},
        {"a parent's scale does not shrink the child's offset and size",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {1, 1},
         {.5f, .5f},
         {{445, 920}, {495, 945}}},
        {"a zero scale leaves a rect that is not empty",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {0, 0},
         {1, 1},
         {{540, 960}, {540, 960}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        World world;
        world.GetInput().SetScreenSize({1080, 1920});
        SceneObject& root = MakeCanvas(world);
        SceneObject& panel = world.Create("panel", &root);
        auto& pr = panel.Add<UiRect>();
        // Only the size is set: the panel counts on the default anchors and pivot being the
        // middle, and every expected box depends on that.
        pr.size = {400, 200};
        // The parent's scale applies to the child's offset as well as its size. At one half the
        // panel shrinks about its centre to start at (440, 910), the offset (10, 20) becomes (5,
        // 10), and the 100 x 50 child spans (445, 920) to (495, 945).
        panel.SetLocalScale({c.parentScale.x, c.parentScale.y, 1});
        SceneObject& child = world.Create("child", &panel);
        auto& r = child.Add<UiRect>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.size = c.size;
        r.SetAnchoredPosition(c.position);
        // The child's own scale works about its pivot and leaves the pivot in place: doubled, 100
        // x 50 around (540, 960) starts at (440, 910). A scale of zero folds both corners onto the
        // pivot.
        child.SetLocalScale({c.scale.x, c.scale.y, 1});
        ExpectBox(r.CanvasRect(), c.want);
    }
}

TEST(RectLayout, TheCanvasAndPlainObjectsInBetweenGiveTheParentRect) {
    World world;
    world.GetInput().SetScreenSize({1080, 2400});  // taller than the reference
    SceneObject& root = world.Create("canvas");
    auto& canvas = root.Add<UiCanvas>();
    canvas.matchHeight = 0;  // width kept: the canvas is 1080 x 2400 units
    auto& rootRect = root.Add<UiRect>();
    rootRect.size = {10, 10};  // ignored: the canvas's own rect is the whole canvas
    ExpectBox(rootRect.CanvasRect(), {{0, 0}, {1080, 2400}});

    // A top bar anchored to the top edge follows the taller screen.
    SceneObject& bar = world.Create("bar", &root);
    auto& br = bar.Add<UiRect>();
    br.anchorMin = {0, 1};
    br.anchorMax = {1, 1};
    br.pivot = {0.5f, 1};
    br.size = {0, 200};
    // Both y anchors and the pivot sit at the top, so the bar hangs down from 2400 by its height
    // of 200. Its width comes from the anchors alone, as its x size is 0.
    ExpectBox(br.CanvasRect(), {{0, 2200}, {1080, 2400}});

    // An object without a rect between two rects adds nothing, not even its position.
    SceneObject& plain = world.Create("plain", &bar);
    plain.SetLocalPosition({300, 300, 0});
    SceneObject& icon = world.Create("icon", &plain);
    auto& ir = icon.Add<UiRect>();
    ir.size = {100, 100};
    EXPECT_EQ(ir.ParentRect(), &br);
    // The icon is centred on the bar's middle, (540, 2300). Had the plain object's position
    // counted, the box would be 300 units further along both axes.
    ExpectBox(ir.CanvasRect(), {{490, 2250}, {590, 2350}});

    // Without a rect on the canvas object, a child lays out in the canvas's full rect.
    World other;
    other.GetInput().SetScreenSize({1080, 1920});
    SceneObject& bare = other.Create("canvas");
    bare.Add<UiCanvas>();
    SceneObject& full = other.Create("full", &bare);
    auto& fr = full.Add<UiRect>();
    fr.Stretch();
    // A null parent rect is a valid answer here: it means that the canvas itself supplies the
    // space to lay out in.
    EXPECT_EQ(fr.ParentRect(), nullptr);
    ExpectBox(fr.CanvasRect(), {{0, 0}, {1080, 1920}});
}

// The panel's uneven scale and the coin's off-centre pivot and half-stretched anchors keep an
// error in one axis or factor from cancelling out. The panel spans (680, 200) to (880, 600), so
// the coin's offset starts at (730, 350); reaching (0, 0) takes an anchored position of (-1460,
// -175) once the scale is divided out.
TEST(RectLayout, PivotPlacementInverseOfLayout) {
    World world;
    world.GetInput().SetScreenSize({1080, 1920});
    SceneObject& root = MakeCanvas(world);
    SceneObject& panel = world.Create("panel", &root);
    auto& pr = panel.Add<UiRect>();
    pr.size = {400, 200};
    pr.anchorMin = pr.anchorMax = {1, 0};
    pr.SetAnchoredPosition({-300, 400});
    panel.SetLocalScale({0.5f, 2.0f, 1});
    SceneObject& coin = world.Create("coin", &panel);
    auto& cr = coin.Add<UiRect>();
    cr.anchorMin = {0, 0};
    cr.anchorMax = {1, 0.5f};
    cr.pivot = {0.25f, 0.75f};
    for (Vec2 target : {Vec2{0, 0}, Vec2{123.5f, 1500}, Vec2{1080, 1920}}) {
        SCOPED_TRACE(Cat("target ", target.x, ",", target.y));
        cr.MovePivotTo(target);
        EXPECT_NEAR(cr.CanvasPivot().x, target.x, 1e-3f);
        EXPECT_NEAR(cr.CanvasPivot().y, target.y, 1e-3f);
        const UiBox box = cr.CanvasRect();
        // Finds the pivot again from the box's corners, so CanvasPivot and CanvasRect must agree
        // with each other and not just with the target. This holds for whatever size the coin has.
        EXPECT_NEAR(box.min.x + 0.25f * box.Width(), target.x, 1e-3f);
        EXPECT_NEAR(box.min.y + 0.75f * box.Height(), target.y, 1e-3f);
    }
    // A parent squashed to nothing gives no solution; the rect stays where it was.
    const Vec2 before = cr.AnchoredPosition();
    // One flat axis is enough: with x scaled to 0 the division has no answer, and y must stay put
    // too, although it could still be solved.
    panel.SetLocalScale({0, 1, 1});
    cr.MovePivotTo({5, 5});
    EXPECT_EQ(cr.AnchoredPosition(), before);
}

TEST(RectLayout, TheAnchoredPositionIsTheObjectsLocalPosition) {
    World world;
    SceneObject& root = MakeCanvas(world);
    // The box has its anchors and pivot at the bottom left, so its lower edge equals its local y:
    // 20 + 500 = 520, whatever the canvas height.
    UiRect& r = MakeBox(world, root, "box", {10, 20}, {50, 50});
    // A move of the object's local position (what page transitions tween) moves the rect.
    r.object().SetLocalPosition(r.object().localPosition() + Vec3{0, 500, 0});
    EXPECT_FLOAT_EQ(r.CanvasRect().min.y, 520);
    EXPECT_FLOAT_EQ(r.AnchoredPosition().y, 520);
}

TEST(RectLayout, WithoutACanvasTheReferenceRectIsTheParent) {
    World world;
    world.GetInput().SetScreenSize({540, 960});  // no canvas: the screen plays no part
    SceneObject& loose = world.Create("loose");
    auto& r = loose.Add<UiRect>();
    r.Stretch();
    EXPECT_EQ(r.Canvas(), nullptr);
    ExpectBox(r.CanvasRect(), {{0, 0}, {1080, 1920}});
    // EnsureRect must hand back a rect that is already there, and add one only to an object
    // without it.
    EXPECT_EQ(&EnsureRect(loose), &r);
    SceneObject& bare = world.Create("bare");
    UiRect& added = EnsureRect(bare);
    EXPECT_EQ(bare.Get<UiRect>(), &added);
}

}  // namespace
}  // namespace fc::test

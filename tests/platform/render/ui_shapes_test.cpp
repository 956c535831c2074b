// The UI's shapes and icons as triangles: their size, their smooth edges and that they stay
// crisp at any size.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "../ui/ui_test_util.h"
#include "draw_test_util.h"
#include "platform/render/ui_draw_list.h"
#include "platform/render/ui_icons.h"
#include "platform/render/ui_shapes.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace fc::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The area the triangles cover, each counted by its mean alpha (the colour interpolates
// linearly across a triangle, so this is the exact integral of the alpha).
float Coverage(const std::vector<UiVertex>& v) {
    float sum = 0;
    // Three vertices in a row make a triangle, with no index list. Writing the bound as i + 2 <
    // size keeps an empty list from wrapping round, as size - 2 would.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        // Half the cross product of two sides, taken without its sign so that either winding
        // counts. Triangles that overlap are therefore counted twice, and a shape that draws over
        // itself comes out too large.
        const float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        sum += area * (v[i].color.a + v[i + 1].color.a + v[i + 2].color.a) / 3;
    }
    return sum;
}

TEST(UiShapes, ShapesCoverTheirTrueAreaAtEverySize) {
    for (float r : {12.0f, 40.0f, 400.0f}) {
        SCOPED_TRACE(r);
        std::vector<UiVertex> v;
        ShapeBuilder s(v, {0, 0});
        s.Circle({500, 500}, r, {1, 1, 1, 1});
        // The slack is 1% of the area, for a circle made of straight sides, plus a tenth of a
        // pixel along the rim for the soft edge. At radius 12 that is about 4.5 + 7.5 on an area
        // of 452.
        EXPECT_NEAR(Coverage(v), kPi * r * r, kPi * r * r * 0.01f + 2 * kPi * r * 0.1f);
        // The builder adds to the vector it was given, so the vector is emptied before each new
        // shape; otherwise the areas would sum up.
        v.clear();
        s.RoundedRect({0, 0}, {r * 3, r * 2}, r * 0.5f, {1, 1, 1, 1});
        const float rr = r * 0.5f;
        // Four rounded corners together lose a square of side 2 * rr less the circle inside it.
        // For r = 40 that is 9600 - 0.858 * 400, about 9257.
        EXPECT_NEAR(Coverage(v), 6 * r * r - (4 - kPi) * rr * rr, 6 * r * r * 0.01f);
        v.clear();
        s.Arc({0, 0}, r, r * 0.2f, 0, kPi, {1, 1, 1, 1});
        // The stroke lies half on each side of the radius, and an angle from 0 to pi keeps half
        // the ring. For r = 40 it runs from 36 to 44: pi * (1936 - 1296) / 2, about 1005.
        const float ring = kPi * ((r * 1.1f) * (r * 1.1f) - (r * 0.9f) * (r * 0.9f)) / 2;
        EXPECT_NEAR(Coverage(v), ring, ring * 0.02f + 1);
    }
}

TEST(UiShapes, ACircleGetsMoreSidesTheLargerItIsDrawnAndStaysWithinAQuarterPixel) {
    int last = 0;
    for (float r : {2.0f, 20.0f, 200.0f, 2000.0f}) {
        const int sides = ShapeBuilder::CircleSides(r);
        EXPECT_GE(sides, last) << r;
        // A side's middle lies r * (1 - cos(pi / sides)) inside the true circle. At radius 200 a
        // quarter pixel takes 63 sides, but at 2000 it would take 199, so a circle that already
        // has 128 or more is not held to the bound.
        if (sides < 128) {
            EXPECT_LE(r * (1 - std::cos(kPi / static_cast<float>(sides))), 0.25f + 1e-4f) << r;
        }
        last = sides;
    }
    EXPECT_GT(ShapeBuilder::CircleSides(200), ShapeBuilder::CircleSides(20));
}

TEST(UiShapes, EdgesFadeToClearWithinAPixelOfTheTrueEdge) {
    std::vector<UiVertex> v;
    ShapeBuilder s(v, {0.25f, 0.5f});
    s.Convex({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {1, 0, 0, 1});
    ASSERT_FALSE(v.empty());
    int clear = 0;
    for (const UiVertex& p : v) {
        EXPECT_EQ(p.uv, (Vec2{0.25f, 0.5f})) << "every vertex reads the solid texel";
        // The comparison is strict, so a faded vertex may lie on the true edge or beyond it, while
        // a solid one has to lie strictly within.
        const bool inside =
            p.position.x > 0 && p.position.x < 100 && p.position.y > 0 && p.position.y < 50;
        if (p.color.a == 0) {
            ++clear;
            EXPECT_FALSE(inside) << "a faded vertex inside the shape";
        } else {
            EXPECT_TRUE(inside) << "a solid vertex outside the shape";
        }
        EXPECT_GE(p.position.x, -ShapeBuilder::kFeather * 1.5f);
        EXPECT_LE(p.position.y, 50 + ShapeBuilder::kFeather * 1.5f);
    }
    // Without this a shape with hard edges and no faded vertices could get through the loop.
    EXPECT_GT(clear, 0);
    v.clear();
    // The same rectangle with its corners listed the other way round. If the winding were not
    // handled, the soft edge would grow to the wrong side and the area would miss 100 * 50.
    s.Convex({{0, 0}, {0, 50}, {100, 50}, {100, 0}}, {1, 0, 0, 1});
    EXPECT_NEAR(Coverage(v), 5000, 1) << "either winding";
}

TEST(UiIcons, EveryIconDrawsInsideItsSquareAndIsTessellatedForItsSize) {
    // Value 0 is left out and kCount ends the list, so an icon added between them is tested
    // without a change here.
    for (int i = 1; i < static_cast<int>(Icon::kCount); ++i) {
        const Icon icon = static_cast<Icon>(i);
        SCOPED_TRACE(IconName(icon));
        size_t counts[2] = {};
        int n = 0;
        for (float side : {24.0f, 480.0f}) {
            std::vector<UiVertex> v;
            ShapeBuilder s(v, {0, 0});
            // A wide box: the icon fits its height, centred.
            const UiBox box{{100, 100}, {100 + side * 2, 100 + side}};
            DrawIcon(s, icon, box, {0.4f, 0.6f, 0.9f, 1});
            ASSERT_GE(v.size(), 9u) << "hardly a shape";
            // The box is twice as wide as it is high, so the icon's square begins half a side in:
            // for side 24 the box runs from 100 to 148 and the icon from 112 to 136.
            const float slack = ShapeBuilder::kFeather * 1.5f;
            for (const UiVertex& p : v) {
                EXPECT_GE(p.position.x, 100 + side * 0.5f - slack);
                EXPECT_LE(p.position.x, 100 + side * 1.5f + slack);
                EXPECT_GE(p.position.y, 100 - slack);
                EXPECT_LE(p.position.y, 100 + side + slack);
            }
            EXPECT_GT(Coverage(v), side * side * 0.08f) << "too faint to read";
            counts[n++] = v.size();
        }
        EXPECT_GE(counts[1], counts[0]) << "a big icon has no fewer triangles than a small one";
    }
    std::vector<UiVertex> v;
    ShapeBuilder s(v, {0, 0});
    // The first box has no width and the second call no alpha. Both write to one vector, so a
    // single vertex from either fails the check.
    DrawIcon(s, Icon::Star, {{0, 0}, {0, 100}}, Color::White());
    DrawIcon(s, Icon::Star, {{0, 0}, {100, 100}}, Color::Clear());
    EXPECT_TRUE(v.empty()) << "an empty box or a clear colour draws nothing";
}

class RaisedButtons : public ::testing::Test {
protected:
    World world;
    FontAtlas font = BoxFont("A");
    UiDrawList list;
    void SetUp() override { world.GetInput().SetScreenSize({540, 960}); }  // scale 0.5
};

TEST_F(RaisedButtons, AHeldButtonsFaceAndChildrenSinkOntoItsLip) {
    SceneObject& canvas = MakeCanvas(world);
    UiButton& button = MakeButton(world, canvas, "play", {100, 100}, {400, 200});
    auto& face = button.object().Add<UiImage>();
    face.raised = true;
    face.cornerRadius = 40;
    face.color = {1, 0.5f, 0, 1};
    auto& icon =
        MakeBox(world, button.object(), "icon", {150, 50}, {100, 100}).object().Add<UiImage>();
    icon.icon = Icon::Play;
    world.Get<UiSystem>();
    list.Build(world, font);
    // A copy, because the next build replaces the list's vertices and the two states are compared
    // below.
    const std::vector<UiVertex> up = list.Vertices();
    float lowest = 1e9f, highest = -1e9f;
    for (const UiVertex& p : up) {
        lowest = std::min(lowest, p.position.y);
        highest = std::max(highest, p.position.y);
    }
    // The button's 200 units from 100 up become pixels 50 to 150. Y grows upwards here, so the
    // smallest y is the bottom of the lip and its shadow.
    EXPECT_GE(lowest, 50 - ShapeBuilder::kFeather * 2) << "the shadow stays in the rect";
    EXPECT_LE(highest, 150 + ShapeBuilder::kFeather * 2);

    // Pointer y counts from the top and canvas y from the bottom: (960 - 850) / 0.5 = 220. The
    // point lies over the icon too, so the press has to reach the button through its child.
    world.GetInput().FeedPointerDown({150, 850});  // (300, 220) on the canvas: on the button
    world.Tick(1.0f / 60);
    ASSERT_TRUE(button.IsPressed());
    list.Build(world, font);
    const float sink = UiDrawList::Sink(face, 0.5f);
    EXPECT_NEAR(sink, 200 * 0.5f * UiDrawList::kLipShare, 1e-4f);
    // The icon is drawn last: its vertices move down by the sink, and nothing else of it.
    const size_t iconVertices = [&] {
        std::vector<UiVertex> v;
        ShapeBuilder s(v, {0, 0});
        DrawIcon(s, Icon::Play, {{75, 25}, {125, 75}}, Color::White());
        return v.size();
    }();
    // Equal counts let an index stand for the same vertex in both builds, which the comparison
    // from the end of the list relies on.
    ASSERT_EQ(list.Vertices().size(), up.size());
    for (size_t i = up.size() - iconVertices; i < up.size(); ++i) {
        EXPECT_NEAR(list.Vertices()[i].position.y, up[i].position.y - sink, 1e-3f);
        EXPECT_NEAR(list.Vertices()[i].position.x, up[i].position.x, 1e-3f);
    }
}

}  // namespace
}  // namespace fc::test

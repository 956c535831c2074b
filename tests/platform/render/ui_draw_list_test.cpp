/*
 * Builds small scenes of canvases, images, labels and buttons, runs UiDrawList::Build on them and
 * checks the vertices, draws and elements it yields. A plain image or a glyph without outline is
 * six vertices, in drawing order, so vertex 6 * n belongs to the n-th quad and its colour tells
 * which object it came from. The fixture keeps one list for a whole test, so a later Build can
 * reuse what an earlier one made. The last tests check that reuse, by the bookkeeping of elements
 * and draws and by comparison with a list that has no earlier frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../ui/ui_test_util.h"
#include "draw_test_util.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rich_label.h"
#include "platform/ui/ui_system.h"

namespace fc::test {
namespace {

// Makes a box with an image on it under the parent. The corner is the lower left one in canvas
// units, with y up. Tests give each image its own colour so that a quad can be recognised by one
// channel.
UiImage& Image(World& w, SceneObject& parent, const char* name, Vec2 corner, Vec2 size, Color c) {
    auto& img = MakeBox(w, parent, name, corner, size).object().Add<UiImage>();
    img.color = c;
    return img;
}

struct Extent {
    // Starts inside out, so the first point sets both corners. An extent of no vertices stays that
    // way, with min greater than max.
    Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};
// Box around count vertices from first on. The range is not checked against the list, so tests
// assert the vertex count before asking for a fixed range.
Extent Bounds(const UiDrawList& list, size_t first, size_t count) {
    Extent e;
    for (size_t i = first; i < first + count; ++i) {
        const Vec2 p = list.Vertices()[i].position;
        e.min = {std::min(e.min.x, p.x), std::min(e.min.y, p.y)};
        e.max = {std::max(e.max.x, p.x), std::max(e.max.y, p.y)};
    }
    return e;
}

class UiDrawListTest : public ::testing::Test {
protected:
    World world;
    FontAtlas font = BoxFont("0123456789/AB");
    UiDrawList list;
    // Tests give sizes in canvas units and expect pixels, so each expected length is half of what
    // was asked for: 400 units become 200 pixels. Another screen size would change those numbers.
    void SetUp() override { world.GetInput().SetScreenSize({540, 960}); }  // canvas scale 0.5
};

TEST_F(UiDrawListTest, CanvasesDrawBySortOrderThenHierarchy) {
    // The canvas with the highest order is created first on purpose: drawing in creation order
    // would put red at vertex 0 instead of 12.
    SceneObject& top = MakeCanvas(world, "top", 5);
    SceneObject& first = MakeCanvas(world, "first", 0);
    SceneObject& second = MakeCanvas(world, "second", 0);
    Image(world, top, "t", {0, 0}, {10, 10}, {1, 0, 0, 1});
    Image(world, first, "f", {0, 0}, {10, 10}, {0, 1, 0, 1});
    Image(world, second, "s", {0, 0}, {10, 10}, {0, 0, 1, 1});
    list.Build(world, font);
    ASSERT_EQ(list.Vertices().size(), 18u);
    EXPECT_EQ(list.Vertices()[0].color.g, 1) << "order 0, first in the hierarchy, goes first";
    EXPECT_EQ(list.Vertices()[6].color.b, 1);
    EXPECT_EQ(list.Vertices()[12].color.r, 1) << "the highest sortOrder is drawn on top";
    // Neighbouring quads with the same texture join into one draw even across canvases.
    EXPECT_EQ(list.Draws().size(), 1u) << "solid quads share the font texture: one draw";
}

// Canvases are found through the world's list of them (creation order): their drawing order
// must still be the hierarchy's, nested ones and moved siblings included.
TEST_F(UiDrawListTest, NestedAndReorderedCanvasesDrawInHierarchyOrder) {
    // The tree is outer > holder > (first, second), then later, while creation order is outer,
    // later, second, first. The expected blue, green, red therefore matches neither creation order
    // nor its reverse.
    SceneObject& outer = MakeCanvas(world, "outer", 0);
    SceneObject& later = MakeCanvas(world, "later", 0);
    SceneObject& holder = world.Create("holder", &outer);
    SceneObject& second = world.Create("second", &holder);
    SceneObject& first = world.Create("first", &holder);
    for (SceneObject* o : {&second, &first}) {
        o->Add<UiCanvas>();
        o->Add<UiRect>();
    }
    // Changes the order among siblings after both canvases exist, so an order taken once at
    // creation would be out of date here.
    first.SetSiblingIndex(0);
    Image(world, later, "l", {0, 0}, {10, 10}, {1, 0, 0, 1});
    Image(world, second, "s", {0, 0}, {10, 10}, {0, 1, 0, 1});
    Image(world, first, "f", {0, 0}, {10, 10}, {0, 0, 1, 1});
    list.Build(world, font);
    ASSERT_EQ(list.Vertices().size(), 18u);
    EXPECT_EQ(list.Vertices()[0].color.b, 1) << "moved to the front of its siblings";
    EXPECT_EQ(list.Vertices()[6].color.g, 1) << "created later, but inside the first root";
    EXPECT_EQ(list.Vertices()[12].color.r, 1) << "the later root comes after all of the first";
}

TEST_F(UiDrawListTest, ImagesLandInFramebufferPixels) {
    SceneObject& canvas = MakeCanvas(world);
    // From (100, 200) to (500, 300) in canvas units, halved to (50, 100) and (250, 150) in pixels.
    Image(world, canvas, "bar", {100, 200}, {400, 100}, Color::White());
    list.Build(world, font);
    const Extent e = Bounds(list, 0, list.Vertices().size());
    EXPECT_NEAR(e.min.x, 50, 1e-3f);
    EXPECT_NEAR(e.min.y, 100, 1e-3f) << "canvas units times the canvas scale, y up";
    EXPECT_NEAR(e.max.x, 250, 1e-3f);
    EXPECT_NEAR(e.max.y, 150, 1e-3f);
}

TEST_F(UiDrawListTest, HiddenPagesAndFadedGroupsShowAsTheModelSays) {
    SceneObject& canvas = MakeCanvas(world);
    UiImage& shown = Image(world, canvas, "shown", {0, 0}, {10, 10}, {1, 1, 1, 1});
    // Three ways to draw nothing: an inactive object, a disabled component and a fully transparent
    // colour. None of them may leave vertices behind, so the six that remain belong to the first
    // image.
    Image(world, canvas, "hidden", {0, 0}, {10, 10}, Color::White()).object().SetActive(false);
    Image(world, canvas, "off", {0, 0}, {10, 10}, Color::White()).SetEnabled(false);
    Image(world, canvas, "clear", {0, 0}, {10, 10}, Color::Clear());
    canvas.Add<UiGroup>().alpha = 0.5f;
    list.Build(world, font);
    ASSERT_EQ(list.Vertices().size(), 6u);
    // The image's own alpha of 1 times the group's 0.5.
    EXPECT_NEAR(list.Vertices()[0].color.a, 0.5f, 1e-5f) << "a page's fade reaches its images";
    shown.SetFillAmount(0);
    shown.fillMethod = FillMethod::Horizontal;
    list.Build(world, font);
    EXPECT_TRUE(list.Vertices().empty()) << "an empty fill draws nothing";
}

TEST_F(UiDrawListTest, APageThatCoversBelowHidesWhatItsCanvasDrewBefore) {
    // The order is scene label, hud, page, page button, popup: five quads, 30 vertices. Covering
    // drops what the page's own canvas drew before it, here just the hud, so 24 remain and the
    // page moves up to vertex 6. The canvas with sortOrder -1 lies below as well but is a
    // different canvas, so its label stays.
    SceneObject& under = MakeCanvas(world, "under", -1);
    Image(world, under, "scene label", {0, 0}, {10, 10}, {0, 0, 1, 1});
    SceneObject& canvas = MakeCanvas(world);
    Image(world, canvas, "hud", {0, 0}, {10, 10}, {1, 0, 0, 1});
    UiImage& page = Image(world, canvas, "page", {0, 0}, {100, 100}, {0, 0, 0, 0.8f});
    Image(world, page.object(), "page button", {0, 0}, {10, 10}, {0, 1, 0, 1});
    Image(world, canvas, "popup over it", {0, 0}, {10, 10}, {1, 1, 0, 1});
    list.Build(world, font);
    ASSERT_EQ(list.Vertices().size(), 30u) << "without the flag, everything is drawn";
    page.coversBelow = true;
    list.Build(world, font);
    ASSERT_EQ(list.Vertices().size(), 24u) << "the HUD under the page is gone";
    EXPECT_EQ(list.Vertices()[0].color.b, 1) << "a canvas drawn earlier stays";
    EXPECT_NEAR(list.Vertices()[6].color.a, 0.8f, 1e-5f) << "then the page itself";
    EXPECT_EQ(list.Vertices()[12].color.g, 1) << "its own children";
    EXPECT_EQ(list.Vertices()[18].color.r, 1) << "and what comes after it";
    // Dropping vertices must also shorten the draws that counted them, or a draw would reach past
    // the end of the list.
    size_t drawn = 0;
    for (const UiDraw& d : list.Draws()) drawn += d.count;
    EXPECT_EQ(drawn, list.Vertices().size()) << "the draws count only the vertices kept";
    page.object().SetActive(false);
    list.Build(world, font);
    // Scene label, hud and popup: the page's button goes with its inactive parent, and the hud is
    // back because the flag has no effect on a hidden page.
    EXPECT_EQ(list.Vertices().size(), 18u) << "a hidden page covers nothing";
}

TEST_F(UiDrawListTest, FillsShowTheirShare) {
    SceneObject& canvas = MakeCanvas(world);
    // At scale 0.5 the bar is 200 x 100 pixels from the origin, which the numbers below refer to.
    UiImage& bar = Image(world, canvas, "bar", {0, 0}, {400, 200}, Color::White());
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0.25f);
    list.Build(world, font);
    Extent e = Bounds(list, 0, list.Vertices().size());
    EXPECT_NEAR(e.max.x - e.min.x, 50, 1e-3f) << "a quarter of 400 units at scale 0.5";

    bar.fillMethod = FillMethod::Vertical;
    bar.fillReversed = true;
    list.Build(world, font);
    e = Bounds(list, 0, list.Vertices().size());
    // A quarter of the height of 100 is 25, measured down from the top edge: 75 to 100.
    EXPECT_NEAR(e.min.y, 75, 1e-3f) << "a reversed vertical fill hangs from the top";
    EXPECT_NEAR(e.max.y, 100, 1e-3f);

    bar.fillMethod = FillMethod::Radial;
    bar.fillReversed = false;
    list.Build(world, font);
    e = Bounds(list, 0, list.Vertices().size());
    // The centre is (100, 50), so the sweep from twelve to three o'clock fills x 100 to 200 and y
    // 50 to 100.
    EXPECT_NEAR(e.min.x, 100, 1e-3f) << "a clockwise quarter from the top covers the top right";
    EXPECT_NEAR(e.min.y, 50, 1e-3f);
    EXPECT_NEAR(e.max.x, 200, 1e-3f);
    EXPECT_NEAR(e.max.y, 100, 1e-3f);
    // The bounds alone would miss a hole or a doubled triangle, so the area is summed as well. For
    // a quarter turn the share of the angle and the share of the rect's area agree: 100 x 50 =
    // 5000 = 200 x 100 x 0.25.
    float area = 0;
    const auto& v = list.Vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
        // Half the cross product of two edges is the triangle's area; the absolute value makes the
        // winding order irrelevant.
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    EXPECT_NEAR(area, 200 * 100 * 0.25f, 1.0f) << "the fan must cover exactly the swept share";
}

TEST_F(UiDrawListTest, AButtonHeldDownLooksPressed) {
    world.Get<UiSystem>();
    SceneObject& canvas = MakeCanvas(world);
    UiButton& button = MakeButton(world, canvas, "ok", {0, 0}, {200, 200});
    button.object().Add<UiImage>().color = {1, 1, 1, 1};
    list.Build(world, font);
    ASSERT_FALSE(list.Vertices().empty());
    EXPECT_EQ(list.Vertices()[0].color.r, 1.0f);
    // Pointer positions have y down from the top of the screen: x is 50 / 0.5 = 100 and y is (960
    // - 900) / 0.5 = 120.
    world.GetInput().FeedPointerDown({50, 900});  // (100, 120) on the canvas: on the button
    // The pointer event is only fed above; the button is checked after a tick has processed it,
    // and the list must be built after that to show the press.
    world.Tick(1.0f / 60);
    ASSERT_TRUE(button.IsPressed());
    list.Build(world, font);
    // The image is white, so its red channel is the shade factor itself.
    EXPECT_NEAR(list.Vertices()[0].color.r, UiDrawList::kPressedShade, 1e-5f);
    EXPECT_EQ(list.Vertices()[0].color.a, 1.0f) << "darker, not fainter";
}

TEST_F(UiDrawListTest, AButtonNotReadyForTapsIsDrawnFaintWithWhatItHolds) {
    SceneObject& canvas = MakeCanvas(world);
    UiButton& button = MakeButton(world, canvas, "retry", {0, 0}, {200, 100});
    button.object().Add<UiImage>();
    // All images are white and opaque, so a vertex's alpha is directly the factor applied to it.
    // The icon is a child of the button and must get the factor once, not once for itself and
    // again for its parent.
    Image(world, button.object(), "icon", {0, 0}, {50, 50}, Color::White());
    Image(world, canvas, "beside", {300, 0}, {50, 50}, Color::White());
    button.interactable = false;
    list.Build(world, font);
    ASSERT_EQ(list.Vertices().size(), 18u);
    EXPECT_NEAR(list.Vertices()[0].color.a, UiDrawList::kNotReadyAlpha, 1e-5f);
    EXPECT_NEAR(list.Vertices()[6].color.a, UiDrawList::kNotReadyAlpha, 1e-5f) << "its icon";
    EXPECT_EQ(list.Vertices()[12].color.a, 1.0f) << "what is beside it stays";
    button.interactable = true;
    list.Build(world, font);
    EXPECT_EQ(list.Vertices()[0].color.a, 1.0f) << "ready: drawn in full";
    button.SetEnabled(false);
    list.Build(world, font);
    EXPECT_EQ(list.Vertices()[0].color.a, 1.0f) << "a button switched off is a picture";
}

TEST_F(UiDrawListTest, LabelsAndRichRunsDrawInTheirColours) {
    SceneObject& canvas = MakeCanvas(world);
    auto& plain = MakeBox(world, canvas, "level", {0, 0}, {400, 100}).object().Add<UiLabel>();
    plain.text = "AB";
    plain.fontSize = 40;
    plain.color = {0, 1, 0, 1};
    auto& rich = MakeBox(world, canvas, "count", {0, 500}, {400, 100}).object().Add<UiRichLabel>();
    // The tags give no glyphs: "1/2" is three quads, which with "AB" makes five. Vertex 12 is the
    // tagged "1" and vertex 18 the "/" after the closing tag, back in the label's own colour.
    rich.text = "<color=#FF0000>1</color>/2";
    rich.fontSize = 40;
    list.Build(world, font);
    ASSERT_EQ(list.Vertices().size(), 5u * 6);
    EXPECT_EQ(list.Vertices()[0].color, plain.color);
    EXPECT_EQ(list.Vertices()[12].color, (Color{1, 0, 0, 1})) << "a tagged run keeps its colour";
    EXPECT_EQ(list.Vertices()[18].color, Color::White());
    const Extent glyph = Bounds(list, 0, 6);
    EXPECT_NEAR(glyph.max.x - glyph.min.x, 20, 1e-3f) << "size 40 at canvas scale 0.5";
}

// Labels keep their laid-out glyphs between frames; each change below must still show.
TEST_F(UiDrawListTest, AKeptLayoutFollowsTheLabelsTextStyleAndRect) {
    SceneObject& canvas = MakeCanvas(world);
    // The rect is kept by reference because a later step moves it without touching the label,
    // which must still notice.
    UiRect& box = MakeBox(world, canvas, "level", {0, 0}, {400, 100});
    auto& label = box.object().Add<UiLabel>();
    label.text = "AB";
    label.fontSize = 40;
    auto& rich = MakeBox(world, canvas, "count", {0, 500}, {400, 100}).object().Add<UiRichLabel>();
    rich.text = "<color=#FF0000>1</color>";
    list.Build(world, font);
    ASSERT_EQ(list.Vertices().size(), 3u * 6);
    // The first twelve vertices are the two glyphs of "AB"; the rich label's single glyph follows
    // at vertex 12. The later steps put "AB" back before using these positions again.
    const Extent before = Bounds(list, 0, 12);

    label.text = "A";  // same length is no excuse either: the count shows a stale layout
    list.Build(world, font);
    EXPECT_EQ(list.Vertices().size(), 2u * 6) << "new text lays out again";
    label.text = "AB";
    label.fontSize = 80;
    list.Build(world, font);
    const Extent bigger = Bounds(list, 0, 12);
    EXPECT_NEAR(bigger.max.x - bigger.min.x, 2 * (before.max.x - before.min.x), 1e-3f)
        << "a new size lays out again";
    label.fontSize = 40;
    // 100 canvas units to the right are 50 pixels.
    box.SetAnchoredPosition(box.AnchoredPosition() + Vec2{100, 0});
    list.Build(world, font);
    EXPECT_NEAR(Bounds(list, 0, 12).min.x, before.min.x + 50, 1e-3f) << "a moved rect moves it";
    label.color = {0, 0, 1, 1};
    // Same glyph and same text length as before; only the colour inside the tag differs, so
    // comparing lengths or glyph positions would not notice.
    rich.text = "<color=#00FF00>1</color>";
    list.Build(world, font);
    EXPECT_EQ(list.Vertices()[0].color, label.color) << "a new colour shows";
    EXPECT_EQ(list.Vertices()[12].color, (Color{0, 1, 0, 1})) << "a rich run's new colour shows";
}

TEST_F(UiDrawListTest, AnOutlinedLabelDrawsItsRingAndShadowUnderItsGlyphs) {
    SceneObject& canvas = MakeCanvas(world);
    auto& label = MakeBox(world, canvas, "level", {0, 0}, {400, 100}).object().Add<UiLabel>();
    label.text = "A";
    label.fontSize = 40;
    label.outline = 4;  // 2 px at canvas scale 0.5
    label.outlineColor = {0, 0, 0, 1};
    list.Build(world, font);
    // Quad 0 is the shadow, quads 1 to 8 are the ring and quad 9 is the glyph, which therefore
    // starts at vertex 54. What comes first is painted over by what comes later, so the glyph has
    // to be last to stay readable.
    ASSERT_EQ(list.Vertices().size(), 10u * 6) << "shadow, eight ring copies, the glyph";
    const Extent glyph = Bounds(list, 54, 6);
    EXPECT_EQ(list.Vertices()[54].color, Color::White()) << "the glyph comes last, on top";
    const Extent shadow = Bounds(list, 0, 6);
    EXPECT_NEAR(shadow.min.y, glyph.min.y - 3.6f, 1e-3f) << "the shadow sits under the glyph";
    EXPECT_NEAR(list.Vertices()[0].color.a, UiDrawList::kShadowAlpha, 1e-5f);
    // Each ring copy is the glyph shifted in one direction, so a single copy does not show the
    // ring's width. The union of all eight does: 2 pixels past the glyph on the left and at the
    // top.
    Extent ring;
    for (size_t q = 1; q <= 8; ++q) {
        const Extent e = Bounds(list, q * 6, 6);
        EXPECT_EQ(list.Vertices()[q * 6].color, (Color{0, 0, 0, 1}));
        ring.min = {std::min(ring.min.x, e.min.x), std::min(ring.min.y, e.min.y)};
        ring.max = {std::max(ring.max.x, e.max.x), std::max(ring.max.y, e.max.y)};
    }
    EXPECT_NEAR(ring.min.x, glyph.min.x - 2, 1e-3f) << "the ring is as wide as asked";
    EXPECT_NEAR(ring.max.y, glyph.max.y + 2, 1e-3f);
    label.color.a = 0.5f;
    list.Build(world, font);
    // Vertex 6 is the first ring copy: the outline's alpha of 1 times the label's 0.5.
    EXPECT_NEAR(list.Vertices()[6].color.a, 0.5f, 1e-5f) << "a fading label fades its outline";
}

TEST_F(UiDrawListTest, SpritesDrawApartFromTheFontTexture) {
    SceneObject& canvas = MakeCanvas(world);
    Image(world, canvas, "solid", {0, 0}, {10, 10}, Color::White());
    UiImage& pic = Image(world, canvas, "picture", {0, 0}, {10, 10}, Color::White());
    // One pixel of four bytes is the smallest picture that makes the image a sprite.
    pic.sprite.width = pic.sprite.height = 1;
    pic.sprite.pixels = std::make_shared<std::vector<uint8_t>>(4, 255);
    Image(world, canvas, "solid again", {0, 0}, {10, 10}, Color::White());
    list.Build(world, font);
    // The two solid images share a texture but cannot be joined, because the picture lies between
    // them in drawing order.
    ASSERT_EQ(list.Draws().size(), 3u);
    EXPECT_FALSE(list.Draws()[0].sprite);
    EXPECT_TRUE(list.Draws()[1].sprite);
    // Compares the pointers: the draw refers to the image's own pixel buffer, not to a copy of it.
    EXPECT_EQ(list.Draws()[1].image.pixels, pic.sprite.pixels);
    // The second vertex of the quad is its top left corner. Pictures store their top row first
    // while positions have y up, so this corner must get v = 0 or the picture would appear upside
    // down.
    EXPECT_EQ(list.Vertices()[list.Draws()[1].first + 1].uv, (Vec2{0, 0}))
        << "the sprite's top left corner shows its first row";
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// Shapes and labels drawn as before are copied from the last frame, not built again: after any
// change of what they are made from, the list must give what a list that never saw the earlier
// frames gives.
// Elements drawn as before are read where their vertices are kept: each element's vertices,
// the list's vertices and the draws' counts must still agree, also when a page covering what
// its canvas drew comes after kept ones, and a kept one follows it.
TEST_F(UiDrawListTest, KeptElementsAndACoveringPageKeepTheListInStep) {
    // The scene mixes elements that can be kept (rounded shapes and a label) with plain images
    // between them, so kept and freshly built vertices alternate in the list. The page has a
    // rounded child to check that a kept element still follows correctly once the page has thrown
    // away what came before it.
    SceneObject& canvas = MakeCanvas(world);
    UiImage& rounded = Image(world, canvas, "rounded", {0, 0}, {40, 40}, {1, 0, 0, 1});
    rounded.cornerRadius = 8;
    auto& label = MakeBox(world, canvas, "label", {50, 0}, {100, 40}).object().Add<UiLabel>();
    label.text = "AB";
    label.fontSize = 30;
    Image(world, canvas, "plain", {0, 50}, {40, 40}, {0, 0, 1, 1});  // built afresh every time
    UiImage& page = Image(world, canvas, "page", {0, 0}, {200, 200}, {0, 0, 0, 0.8f});
    UiImage& over = Image(world, page.object(), "over", {10, 10}, {30, 30}, {0, 1, 0, 1});
    over.cornerRadius = 6;
    // Walks the elements with a running offset. Each must start where the one before ended, and
    // the vertices it points to must equal the list's own at that place. At the end the offset and
    // the sum of the draws' counts must both equal the number of vertices, so nothing is left out
    // or counted twice.
    auto check = [&](const char* when) {
        size_t at = 0, drawn = 0;
        for (const UiElement& e : list.Elements()) {
            EXPECT_EQ(e.first, at) << when << ": elements follow each other";
            for (size_t k = 0; k < e.count; ++k) {
                const UiVertex &a = e.vertices[k], &b = list.Vertices()[e.first + k];
                EXPECT_TRUE(a.position == b.position && a.color == b.color) << when << ": " << k;
            }
            at += e.count;
        }
        for (const UiDraw& d : list.Draws()) drawn += d.count;
        EXPECT_EQ(at, list.Vertices().size()) << when << ": every vertex is an element's";
        EXPECT_EQ(drawn, list.Vertices().size()) << when << ": the draws count them all";
    };
    list.Build(world, font);
    // A copy, since the next Build changes the list's own vertices and a reference would compare
    // them with themselves.
    const std::vector<UiVertex> built = list.Vertices();
    check("built");
    list.Build(world, font);
    check("replayed");
    ASSERT_EQ(list.Vertices().size(), built.size());
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_TRUE(list.Vertices()[i].position == built[i].position) << "replayed as built " << i;
    page.coversBelow = true;
    // An alpha of 0.7 appears nowhere in the earlier frames. When covering moves the page to
    // vertex 0, finding 0.7 there proves the vertices were written anew and not left over from the
    // rounded image that held that place.
    page.color.a = 0.7f;  // not what the list held there before
    list.Build(world, font);
    check("covered");
    ASSERT_EQ(list.Elements().size(), 2u) << "the page and what is on it";
    EXPECT_NEAR(list.Vertices()[0].color.a, 0.7f, 1e-5f) << "the page comes first";
    EXPECT_EQ(list.Vertices().back().color.g, 1) << "the kept shape on it after";
    list.Build(world, font);
    check("covered, replayed");
    // Elements that were dropped while covered must return in full, so the vertex count equals
    // that of the first frame.
    page.coversBelow = false;
    list.Build(world, font);
    check("uncovered");
    EXPECT_EQ(list.Vertices().size(), built.size()) << "the kept ones are back";
}

TEST_F(UiDrawListTest, AKeptShapeOrLabelIsBuiltAgainWhenAnythingItIsMadeFromChanges) {
    // The button holds a raised key, an icon and an outlined label, and a group sits on the
    // canvas. That lets the cases change an element's own fields, its rect, and also things above
    // it in the tree that affect how it is drawn.
    SceneObject& canvas = MakeCanvas(world);
    UiButton& button = MakeButton(world, canvas, "play", {0, 0}, {300, 120});
    UiImage& key = button.object().Add<UiImage>();
    key.color = {0.2f, 0.4f, 0.9f, 1};
    key.cornerRadius = 20;
    key.raised = true;
    UiImage& icon = Image(world, button.object(), "icon", {10, 10}, {80, 80}, Color::White());
    icon.icon = Icon::Pause;
    auto& label =
        MakeBox(world, button.object(), "label", {100, 0}, {200, 100}).object().Add<UiLabel>();
    label.text = "AB";
    label.fontSize = 40;
    label.outline = 4;
    label.outlineColor = {0, 0, 0, 1};
    auto& group = canvas.Add<UiGroup>();

    struct Case {
        const char* why;
        std::function<void()> change;
    };
    // The changes add up: each stays in place for the cases after it, so the order of the rows
    // matters. The group's alpha and the button's interactable flag are the cases where nothing on
    // the shape or label itself changes, so a check of the element's own fields alone would keep a
    // stale copy.
    const Case cases[] = {
        {"a shape's new colour",
         [&] {
             key.color = {1, 0, 0, 1};
         }},
        {"a shape's rounder corners", [&] { key.cornerRadius = 40; }},
        {"a key no longer raised", [&] { key.raised = false; }},
        {"another icon", [&] { icon.icon = Icon::Restart; }},
        {"a shape moved",
         [&] {
             icon.object().SetLocalPosition(icon.object().localPosition() + Vec3{30, 0, 0});
         }},
        {"a shape grown",
         [&] {
             icon.object().Get<UiRect>()->size = {120, 90};
         }},
        {"a group fading all of it", [&] { group.alpha = 0.5f; }},
        {"a button not ready for taps", [&] { button.interactable = false; }},
        {"a label's new text", [&] { label.text = "BA"; }},
        {"a label's new outline colour",
         [&] {
             label.outlineColor = {1, 1, 0, 1};
         }},
        {"a label's wider outline", [&] { label.outline = 8; }},
        {"a label moved",
         [&] {
             label.object().SetLocalPosition(label.object().localPosition() + Vec3{0, 15, 0});
         }},
    };
    // Compares exactly, with no tolerance: both lists are built from the same scene, so reused
    // vertices should match new ones to the last bit. Position, uv and colour are all compared,
    // since a stale icon or text could show in uv alone.
    auto same = [](const UiDrawList& a, const UiDrawList& b) {
        if (a.Vertices().size() != b.Vertices().size()) return false;
        for (size_t i = 0; i < a.Vertices().size(); ++i) {
            const UiVertex &u = a.Vertices()[i], &v = b.Vertices()[i];
            if (!(u.position == v.position) || !(u.uv == v.uv) || !(u.color == v.color))
                return false;
        }
        return true;
    };
    list.Build(world, font);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<UiVertex> before = list.Vertices();
        // A build without changes first, so that the elements are in their kept state when the
        // change arrives.
        list.Build(world, font);
        EXPECT_EQ(list.Vertices().size(), before.size()) << "a repeat frame draws the same";
        c.change();
        list.Build(world, font);
        // A new list has nothing kept from earlier frames, so it gives the reference result for
        // the scene as it now is.
        UiDrawList fresh;
        fresh.Build(world, font);
        EXPECT_TRUE(same(list, fresh)) << "a kept shape or label was drawn stale";
        // Equal vertices could still be split into different draws, so the ranges are compared
        // too. Stopping on unequal counts keeps the loop below from indexing past the end of the
        // fresh list.
        ASSERT_EQ(list.Draws().size(), fresh.Draws().size());
        for (size_t d = 0; d < list.Draws().size(); ++d) {
            EXPECT_EQ(list.Draws()[d].first, fresh.Draws()[d].first);
            EXPECT_EQ(list.Draws()[d].count, fresh.Draws()[d].count);
        }
    }
}

}  // namespace
}  // namespace fc::test

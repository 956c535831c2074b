// A 3D model in the UI: where it is drawn in its rect, what colour it wears, its place among
// the UI's draws, and its turning in wall time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "../ui/ui_test_util.h"
#include "draw_test_util.h"
#include "platform/render/ui_draw_list.h"
#include "platform/render/ui_mesh_item.h"
#include "platform/render/ui_model.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"

namespace fc::test {
namespace {

// A block 2 wide, 1 high and 0.5 deep whose middle is at (3, 0, 0) of its own space: a model
// that is not centred on its origin.
MeshPtr Block() {
    // Bits 0, 1 and 2 of i pick the side in x, y and z, so corner 5 (binary 101) is (4, -0.5,
    // 0.25). The indices build just the two faces across z; the tests measure corners, not
    // triangles, so the sides are not needed.
    auto m = std::make_shared<Mesh>("Block");
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back(
            {{3 + (i & 1 ? 1.0f : -1.0f), i & 2 ? 0.5f : -0.5f, i & 4 ? 0.25f : -0.25f},
             {0, 0, -1},
             {0, 0}});
    m->indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    return m;
}

struct Extent {
    // The box starts inside out, so that the first corner replaces both ends. A mesh without
    // vertices would leave it that way.
    Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};
Extent Drawn(const UiMeshItem& item) {
    Extent e;
    for (const Vertex& v : item.mesh->vertices) {
        // The w of 1 lets the matrix's translation act. The result is not divided by its own w, so
        // the measure holds for a matrix without perspective.
        const Vec4 p = item.toPixels * Vec4{v.position.x, v.position.y, v.position.z, 1};
        e.min = {std::min(e.min.x, p.x), std::min(e.min.y, p.y), std::min(e.min.z, p.z)};
        e.max = {std::max(e.max.x, p.x), std::max(e.max.y, p.y), std::max(e.max.z, p.z)};
    }
    return e;
}

class UiModelTest : public ::testing::Test {
protected:
    World world;
    SceneObject* canvas = nullptr;
    MaterialPtr skin = std::make_shared<Material>("skin", Color{0.2f, 0.6f, 1, 1});
    void SetUp() override {
        // At this scale 100 canvas units are 50 pixels, which is why the tests below hand 0.5 to
        // PlaceUiModel.
        world.GetInput().SetScreenSize({540, 960});  // canvas scale 0.5
        canvas = &MakeCanvas(world);
    }
    // Adds one more box with a block to the shared canvas at each call, so a test that loops has
    // to put the earlier one away itself. A fill of 1 lets the block reach the rect's edges, which
    // makes the expected pixel sizes exact. All models share the one skin, so a change to it shows
    // on each of them.
    UiModel& Model(Vec2 corner, Vec2 size, const char* name = "model") {
        auto& m = MakeBox(world, *canvas, name, corner, size).object().Add<UiModel>();
        m.SetMesh(Block());
        m.material = skin;
        m.fill = 1;
        return m;
    }
};

TEST_F(UiModelTest, AModelIsFittedAndCentredInItsRect) {
    struct Case {
        const char* fault;
        Vec2 size;       // the rect, canvas units
        float yaw;       // degrees about up
        float turn;      // degrees a second (a turning model is fitted by its sphere)
        Vec2 drawnSize;  // pixels the block spans
    };
    // Half the block's diagonal comes from its half sides 1, 0.5 and 0.25: the root of 1.3125 is
    // about 1.146, which makes the diameter about 2.29 units.
    const float sphere = 2 * std::sqrt(1 + 0.25f + 0.0625f);  // the block's sphere's diameter
    // One scale serves both axes, set by the tighter side. 800 x 200 units are 400 x 100 pixels,
    // so the height allows 100 pixels a unit and the block spans 200 x 100. With a yaw of 90 its
    // width is the 0.5 depth, so in 200 x 200 pixels the height decides again: 200 a unit, 100 x
    // 200 drawn. The turning row fits the 2.29 sphere into 100 pixels, about 43.6 a unit, or 87 x
    // 44.
    const Case cases[] = {
        {.fault = "a still model does not fill its rect",
         .size = {400, 200},
         .yaw = 0,
         .turn = 0,
         .drawnSize = {200, 100}},
        {.fault = "a wide rect stretches the model instead of fitting its height",
         .size = {800, 200},
         .yaw = 0,
         .turn = 0,
         .drawnSize = {200, 100}},
        {.fault = "the model's turn is left out of its fit",
         .size = {400, 400},
         .yaw = 90,
         .turn = 0,
         .drawnSize = {100, 200}},
        {.fault = "a turning model grows past its rect as it turns",
         .size = {400, 200},
         .yaw = 0,
         .turn = 30,
         .drawnSize = {2 * 100 / sphere, 100 / sphere}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        UiModel& m = Model({100, 200}, c.size);
        m.rotation = Quat::AngleAxis(c.yaw, Vec3::Up());
        m.turnDegreesPerSecond = c.turn;
        const std::optional<UiMeshItem> item = PlaceUiModel(m, 0.5f, {3, 4}, 1);
        ASSERT_TRUE(item);
        const Extent e = Drawn(*item);
        EXPECT_NEAR(e.max.x - e.min.x, c.drawnSize.x, 0.05f);
        EXPECT_NEAR(e.max.y - e.min.y, c.drawnSize.y, 0.05f);
        // The offset {3, 4} is added after scaling, in pixels: the first row's centre is (100 +
        // 200) * 0.5 + 3 = 153 across and (200 + 100) * 0.5 + 4 = 154 up. A block placed by its
        // origin instead of its middle would miss this, as its middle is 3 units off.
        const Vec2 centre{(100 + c.size.x / 2) * 0.5f + 3, (200 + c.size.y / 2) * 0.5f + 4};
        EXPECT_NEAR((e.min.x + e.max.x) / 2, centre.x, 0.05f) << "off the rect's centre";
        EXPECT_NEAR((e.min.y + e.max.y) / 2, centre.y, 0.05f);
        // Depth is a half range about zero, so the farther of the near and far ends has to stay
        // within it.
        EXPECT_LE(std::max(-e.min.z, e.max.z), item->depth + 1e-3f) << "depth past its range";
        m.object().SetActive(false);
    }
}

TEST_F(UiModelTest, ItWearsItsMaterialOrItsSilhouetteFadedWithItsPage) {
    UiModel& m = Model({0, 0}, {100, 100});
    skin->SetColor(kEmissionColor, {0.1f, 0.2f, 0.3f, 1});
    // The two fades multiply: 0.5 from the group and 0.8 passed in leave 0.4 of the skin's full
    // alpha.
    canvas->Add<UiGroup>().alpha = 0.5f;
    std::optional<UiMeshItem> item = PlaceUiModel(m, 0.5f, {0, 0}, 0.8f);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->flat);
    EXPECT_EQ(item->color.b, 1);
    EXPECT_NEAR(item->color.a, 0.4f, 1e-5f) << "the page's fade and the button's fade";
    EXPECT_NEAR(item->emission.g, 0.2f, 1e-5f) << "the glow is lost";
    // The skin keeps its glow from above, so the zero emission expected below can come from the
    // silhouette alone.
    m.silhouetted = true;
    item = PlaceUiModel(m, 0.5f, {0, 0}, 1);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->flat) << "a locked fish is lit like an owned one";
    EXPECT_EQ(item->color.r, m.silhouetteColor.r);
    EXPECT_EQ(item->emission.r, 0) << "a silhouette glows";
}

TEST_F(UiModelTest, NothingIsDrawnOfAModelThatCannot) {
    struct Case {
        const char* fault;
        // A plain function pointer is enough here, as none of the lambdas captures anything.
        void (*spoil)(UiModel&);
    };
    const Case cases[] = {
        {"a hidden model is drawn", [](UiModel& m) { m.object().SetActive(false); }},
        {"a disabled model is drawn", [](UiModel& m) { m.SetEnabled(false); }},
        {"a model without a mesh is drawn", [](UiModel& m) { m.SetMesh(nullptr); }},
        {"an empty mesh is drawn", [](UiModel& m) { m.SetMesh(std::make_shared<Mesh>("none")); }},
        {"a model without a material is drawn", [](UiModel& m) { m.material = nullptr; }},
        {"a model in an empty rect is drawn",
         [](UiModel& m) {
             // One side of zero is enough to make the rect empty; the height stays 100.
             m.object().Get<UiRect>()->size = {0, 100};
         }},
        {"a model with no fill is drawn", [](UiModel& m) { m.fill = 0; }},
        {"a see-through model is drawn", [](UiModel& m) { m.object().Get<UiRect>()->color.a = 0; }},
    };
    for (const Case& c : cases) {
        UiModel& m = Model({0, 0}, {100, 100});
        // The model has to be placeable before it is spoilt, or the refusal below would prove
        // nothing about this row's fault.
        ASSERT_TRUE(PlaceUiModel(m, 0.5f, {0, 0}, 1));
        c.spoil(m);
        EXPECT_FALSE(PlaceUiModel(m, 0.5f, {0, 0}, 1)) << c.fault;
        m.object().SetActive(false);
    }
}

TEST_F(UiModelTest, AModelIsADrawOfItsOwnInItsPlaceAndGoesWithWhatAPageCovers) {
    FontAtlas font = BoxFont("A");
    UiDrawList list;
    auto image = [&](const char* name, Color c) -> UiImage& {
        auto& img = MakeBox(world, *canvas, name, {0, 0}, {10, 10}).object().Add<UiImage>();
        img.color = c;
        return img;
    };
    // The order in which these are made is the order in which they are drawn, so the model has to
    // land between the two quads.
    image("under", {1, 0, 0, 1});
    Model({0, 0}, {100, 100});
    image("over", {0, 1, 0, 1});
    list.Build(world, font);
    ASSERT_EQ(list.Draws().size(), 3u) << "the quad over the model joined the one under it";
    EXPECT_EQ(list.Draws()[0].mesh, -1);
    // A draw's mesh is an index into MeshItems, with -1 for a draw of plain triangles. The model
    // adds no UI vertices, hence its count of 0.
    EXPECT_EQ(list.Draws()[1].mesh, 0);
    EXPECT_EQ(list.Draws()[1].count, 0u);
    EXPECT_EQ(list.Draws()[2].mesh, -1);
    // A draw's first is an index into the shared vertex list, so this reads the first corner of
    // the green quad.
    EXPECT_EQ(list.Vertices()[list.Draws()[2].first].color.g, 1) << "the quad over it is lost";
    ASSERT_EQ(list.MeshItems().size(), 1u);

    // The page is partly clear and its 10 x 10 rect is smaller than the model's, yet the model has
    // to go: the flag decides, not the page's alpha. Building into the same list also shows that a
    // build keeps nothing of the one before.
    image("page", {0, 0, 0, 0.8f}).coversBelow = true;
    list.Build(world, font);
    EXPECT_TRUE(list.MeshItems().empty()) << "a model shows through the page over it";
    for (const UiDraw& d : list.Draws()) EXPECT_EQ(d.mesh, -1);
}

TEST_F(UiModelTest, ATurningModelTurnsInWallTimeAndStartsAgainWhenShown) {
    UiModel& m = Model({0, 0}, {100, 100});
    m.turnDegreesPerSecond = 90;
    world.Time().timeScale = 0;  // the game held: the preview still turns
    // Thirty ticks make half a second, so 90 degrees a second give 45. One tick is 1.5 degrees,
    // more than the tolerance, so a single lost tick would show.
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
    EXPECT_NEAR(m.Turned(), 45, 1.0f);
    m.object().SetActive(false);
    m.object().SetActive(true);
    EXPECT_EQ(m.Turned(), 0) << "shown again, it starts from its own pose";

    // The turn of 90 degrees a second stays set. Over the five seconds below a full turn would
    // take the angle from rest up to 180 and a still model would leave it at 0; a sway peaks at
    // its own 20.
    m.swayDegrees = 20;
    float most = 0;
    for (int i = 0; i < 300; ++i) {
        world.Tick(1.0f / 60);
        most = std::max(most, AngleBetween(m.DrawnRotation(), m.rotation));
    }
    EXPECT_NEAR(most, 20, 1.0f) << "a swaying model turns round or stands";
}

}  // namespace
}  // namespace fc::test

/*
 * Plays a scene frame by frame and checks how UiLayerPlan divides the list's elements between a
 * layer, which is kept from frame to frame, and those drawn directly. Redraw() tells whether the
 * layer has to be drawn again in the frame just planned. Each frame builds the list first and then
 * plans from it, and the plan's history carries on through a test, so the exact number of frames
 * run before each check matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../ui/ui_test_util.h"
#include "draw_test_util.h"
#include "platform/render/ui_draw_list.h"
#include "platform/render/ui_layer_plan.h"
#include "platform/ui/ui_image.h"

namespace fc::test {
namespace {

class UiLayerPlanTest : public ::testing::Test {
protected:
    World world;
    FontAtlas font = BoxFont("0123456789");
    UiDrawList list;
    UiLayerPlan plan;
    SceneObject* canvas = nullptr;

    void SetUp() override {
        world.GetInput().SetScreenSize({540, 960});
        canvas = &MakeCanvas(world);
    }
    UiImage& Image(const char* name, Vec2 corner, Vec2 size) {
        auto& img = MakeBox(world, *canvas, name, corner, size).object().Add<UiImage>();
        img.color = {1, 0, 0, 0.5f};
        return img;
    }
    // The plan reads the finished list, so Build comes first; the vector also takes its length
    // from the new draws. Its values are the same in each frame, so a change in the plan can come
    // only from the scene.
    void Frame() {
        list.Build(world, font);
        plan.Plan(list, std::vector<uint32_t>(list.Draws().size(), 1));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The components drawn from the layer (or directly), in drawing order.
    std::vector<const void*> Ids(const std::vector<size_t>& which) const {
        std::vector<const void*> ids;
        // The plan gives indices into the current list's elements, so they have to be resolved
        // before the next Build. The ids equal the components' addresses, which is why tests can
        // compare them with &a and &b.
        for (size_t i : which) ids.push_back(list.Elements()[i].id);
        return ids;
    }
    using Ids_ = std::vector<const void*>;
};

TEST_F(UiLayerPlanTest, WhatStandsStillIsDrawnOnceIntoTheLayer) {
    UiImage& a = Image("a", {0, 0}, {100, 100});
    UiImage& b = Image("b", {300, 0}, {100, 100});
    Frame();
    EXPECT_TRUE(plan.Layer().empty()) << "nothing has settled yet: all drawn directly";
    EXPECT_EQ(plan.Direct().size(), 2u);
    // The first frame sees the images as new; this many unchanged frames after it let them settle,
    // and the last of them is the one that draws the layer.
    Frames(UiLayerPlan::kSettleFrames);
    EXPECT_TRUE(plan.Redraw()) << "settled: the layer is drawn";
    EXPECT_EQ(Ids(plan.Layer()), (Ids_{&a, &b}));
    EXPECT_TRUE(plan.Direct().empty());
    Frame();
    EXPECT_FALSE(plan.Redraw()) << "a steady frame sends nothing again";
    EXPECT_EQ(Ids(plan.Layer()), (Ids_{&a, &b}));
}

TEST_F(UiLayerPlanTest, AChangedElementLeavesTheLayerAndIsDrawnDirectly) {
    UiImage& a = Image("a", {0, 0}, {100, 100});
    a.cornerRadius = 10;  // a shape, replayed from the list's memo while it stands still
    UiImage& b = Image("b", {300, 0}, {100, 100});
    // One frame more than settling takes, so the layer has already been drawn and a later Redraw()
    // is due to the move alone.
    Frames(UiLayerPlan::kSettleFrames + 2);
    a.object().Get<UiRect>()->SetAnchoredPosition({0, 10});
    Frame();
    EXPECT_TRUE(plan.Redraw()) << "the layer showed a where it was";
    EXPECT_EQ(Ids(plan.Layer()), (Ids_{&b}));
    EXPECT_EQ(Ids(plan.Direct()), (Ids_{&a}));
    Frame();
    EXPECT_FALSE(plan.Redraw()) << "one small element does not draw the layer again";
    EXPECT_EQ(Ids(plan.Direct()), (Ids_{&a}));
}

TEST_F(UiLayerPlanTest, AnElementThatKeepsChangingWaitsLongerToGoBack) {
    UiImage& a = Image("a", {0, 0}, {100, 100});
    Image("b", {300, 0}, {100, 100});
    Frames(UiLayerPlan::kSettleFrames + 2);
    // The longer wait applies to an element that changes while in the layer, so both must be there
    // first.
    ASSERT_EQ(plan.Layer().size(), 2u);
    a.object().Get<UiRect>()->SetAnchoredPosition({0, 10});
    // The frame that shows the move plus kSettleFrames unchanged ones: enough for a new element,
    // but not after a change. The next kSettleFrames complete the doubled wait.
    Frames(UiLayerPlan::kSettleFrames + 1);
    EXPECT_EQ(Ids(plan.Direct()), (Ids_{&a}))
        << "changed once in the layer: it waits twice as long";
    Frames(UiLayerPlan::kSettleFrames);
    EXPECT_EQ(plan.Layer().size(), 2u) << "back after standing still long enough";
    a.object().Get<UiRect>()->SetAnchoredPosition({0, 20});
    // The same number of still frames that brought it back last time is no longer enough.
    Frames(2 * UiLayerPlan::kSettleFrames + 1);
    EXPECT_EQ(Ids(plan.Direct()), (Ids_{&a})) << "changed twice: four times as long";
}

TEST_F(UiLayerPlanTest, NothingOverADirectElementMovesUnderIt) {
    UiImage& moving = Image("moving", {0, 0}, {100, 100});
    UiImage& over = Image("over", {50, 50}, {100, 100});      // drawn after, on top of it
    UiImage& beside = Image("beside", {300, 0}, {100, 100});  // after it, elsewhere
    for (int i = 0; i < UiLayerPlan::kSettleFrames + 2; ++i) {
        // Alternates between 0 and 1, so the image differs in each frame and does not settle.
        moving.object().Get<UiRect>()->SetAnchoredPosition({0, static_cast<float>(i % 2)});
        Frame();
    }
    // Both still images have stood long enough. "over" covers 50 to 150 and meets the moving
    // image, so it must be drawn after it and stays direct; "beside" starts at 300, where the
    // order does not show, and may go into the layer.
    EXPECT_EQ(Ids(plan.Layer()), (Ids_{&beside}))
        << "what lies over the moving image stays over it";
    EXPECT_EQ(Ids(plan.Direct()), (Ids_{&moving, &over}));
}

TEST_F(UiLayerPlanTest, AnElementGoneOrReorderedDrawsTheLayerAgain) {
    UiImage& a = Image("a", {0, 0}, {100, 100});
    UiImage& b = Image("b", {300, 0}, {100, 100});
    Frames(UiLayerPlan::kSettleFrames + 2);
    // Neither image moves or changes its look; the order alone makes the layer out of date.
    b.object().SetSiblingIndex(0);
    Frame();
    EXPECT_TRUE(plan.Redraw()) << "the layer's order is not the frame's";
    b.object().SetActive(false);
    Frame();
    EXPECT_TRUE(plan.Redraw()) << "b is gone from the frame but not from the layer";
    EXPECT_EQ(Ids(plan.Layer()), (Ids_{&a}));
    // Nothing in the scene changes here, so without this call the next frame would be a steady one
    // with no redraw.
    plan.Invalidate();
    Frame();
    EXPECT_TRUE(plan.Redraw()) << "the picture was lost";
}

}  // namespace
}  // namespace fc::test

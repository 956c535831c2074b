// However far the player drags, all three boxes stay in the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "collection/box_slider.h"
#include "collection/collector_box.h"
#include "platform/core/input.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera_view.h"
#include "tests/tools/scenario_fixture.h"

namespace fc::tools {
namespace {

// Measured from the box's centre along its own right axis, in world units.
constexpr float kBoxHalfWidth = 0.45f;

class BoxesInView : public ScenarioFixture {
protected:
    // The furthest a box's side reaches across the picture: -1 … 1 is on screen.
    float FurthestBoxEdge(Vec2 screen) {
        // The screen size is set first and a frame is run before the view is read, so that the
        // frame already sees the new size.
        game.world().GetInput().SetScreenSize(screen);
        // Any failure returns 99, far beyond the limit of 1, so a missing camera, slider or box
        // fails the caller's check and cannot pass as a distance of 0.
        if (!runner.Run("frames 1\n", &error)) return 99;
        const auto view = MainCameraView(game.world(), screen);
        const BoxSlider* slider = game.world().FindFirst<BoxSlider>();
        if (!view || !slider) return 99;
        float furthest = 0;
        for (const Ref<CollectorBox>* ref : {&slider->red, &slider->yellow, &slider->green}) {
            const CollectorBox* box = ref->get();
            if (!box) return 99;
            const Vec3 centre = box->object().WorldPosition();
            // Taken from the box's rotation, so a turned box is measured at its real sides.
            const Vec3 across = box->object().WorldRotation().Right() * kBoxHalfWidth;
            for (const Vec3 p : {centre + across, centre - across}) {
                const Vec4 clip = view->viewProjection * Vec4{p.x, p.y, p.z, 1};
                // Dividing by w gives the position on screen, and the absolute value lets the left
                // and right edges share one limit.
                furthest = std::max(furthest, std::fabs(clip.x / clip.w));
            }
        }
        return furthest;
    }
    std::string error;
};

TEST_F(BoxesInView, AllThreeBoxesStayOnScreenAtEitherEdgeOfTheBand) {
    struct Case {
        const char* fault;
        const char* drag;
        float groupX;  // where the drag leaves the group
    };
    // The drags cover 960 pixels and are meant to push the group up against the end of its band,
    // so the expected place is the band's limit and not the distance dragged.
    const Case cases[] = {
        {.fault = "no drag: the boxes sit in the middle", .drag = "", .groupX = 0},
        {.fault = "the left box left the screen with the group at the right edge",
         .drag = "press 60 1300\nframes 1\nmove 1020 1300\nwait 0.5\nrelease\nwait 1\n",
         .groupX = BoxSlider::kBand},
        {.fault = "the right box left the screen with the group at the left edge",
         .drag = "press 1020 1300\nframes 1\nmove 60 1300\nwait 0.5\nrelease\nwait 1\n",
         .groupX = -BoxSlider::kBand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Past the first level, so no help holds the run.
        ASSERT_TRUE(runner.Run(std::string("wipe\nstore-int LevelsFinished 3\nlaunch-game\n"
                                           "wait 0.5\n") +
                                   c.drag,
                               &error))
            << error;
        const BoxSlider* slider = game.world().FindFirst<BoxSlider>();
        ASSERT_NE(slider, nullptr);
        // Proves that the drag reached the edge; otherwise the screen check could pass with the
        // group still in the middle.
        EXPECT_NEAR(slider->object().localPosition().x, c.groupX, 0.01f);
        EXPECT_LE(FurthestBoxEdge({1080, 1920}), 1.0f);
    }
}

}  // namespace
}  // namespace fc::tools

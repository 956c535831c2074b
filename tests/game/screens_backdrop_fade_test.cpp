// The fail page's backdrop: faint at first so the run shows through, its own alpha after, in
// wall time, from its own alpha however often the page is shown.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/ui/ui_image.h"
#include "screens/backdrop_fade.h"

namespace fc {
namespace {

TEST(BackdropFadeIn, StartsFaintAndDarkensToItsOwnAlphaEvenWithTheGameHeld) {
    World world;
    SceneObject& page = world.Create("Page");
    page.SetActive(false);
    UiImage& backdrop = page.Add<UiImage>();
    backdrop.SetAlpha(0.8f);
    auto& fade = page.Add<BackdropFadeIn>();
    world.Time().timeScale = 0;  // the game held: the page still comes up

    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show == 0 ? "first show" : "shown again in the middle of its fade");
        page.SetActive(true);
        EXPECT_NEAR(backdrop.Alpha(), 0.8f * fade.from, 1e-5f) << "the run does not show through";
        for (int i = 0; i < 15; ++i) world.Tick(1.0f / 60);
        EXPECT_GT(backdrop.Alpha(), 0.8f * fade.from);
        EXPECT_LT(backdrop.Alpha(), 0.8f) << "no fade";
        page.SetActive(false);
    }
    page.SetActive(true);
    for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60);
    EXPECT_FLOAT_EQ(backdrop.Alpha(), 0.8f) << "the backdrop does not reach its own alpha";
    EXPECT_FALSE(fade.Fading());
}

}  // namespace
}  // namespace fc

/*
 * Checks the alpha tweens on UI components: that they move the alpha, when they read their
 * starting value, that they stay in range and how they end. A test starts a tween with one of the
 * Tween...Alpha functions, and world.Tick is what advances it.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_rich_label.h"
#include "platform/ui/ui_tweens.h"

namespace fc::test {
namespace {

// A quarter is exact in binary, so four frames add up to exactly one second and the end values can
// be compared without a tolerance.
constexpr float kFrame = 0.25f;

TEST(AlphaTweens, EveryKindOfTargetFadesThroughItsAlpha) {
    World world;
    SceneObject& obj = world.Create("element");
    auto& image = obj.Add<UiImage>();
    auto& label = obj.Add<UiLabel>();
    auto& rich = obj.Add<UiRichLabel>();
    auto& rect = obj.Add<UiRect>();
    auto& group = obj.Add<UiGroup>();
    // Different colour channels would reveal a fade that writes more than the alpha.
    image.color = {0.2f, 0.4f, 0.6f, 0};
    label.SetAlpha(0);
    rich.SetAlpha(0);
    rect.SetAlpha(0);
    group.SetAlpha(0);
    TweenImageAlpha(image, 1, 1).SetEase(Ease::Linear);
    TweenLabelAlpha(label, 1, 1).SetEase(Ease::Linear);
    // The same function takes both label types.
    TweenLabelAlpha(rich, 1, 1).SetEase(Ease::Linear);
    TweenRectAlpha(rect, 1, 1).SetEase(Ease::Linear);
    TweenGroupAlpha(group, 1, 1).SetEase(Ease::Linear);
    // Two frames are half of the one second fade, and with a linear ease that puts every alpha at
    // 0.5.
    world.Tick(kFrame);
    world.Tick(kFrame);
    struct Case {
        const char* fault;
        float alpha;
    };
    const Case cases[] = {
        {"the image fade does not move", image.Alpha()},
        {"the label fade does not move", label.Alpha()},
        {"the rich label fade does not move", rich.Alpha()},
        {"the rect fade does not move", rect.Alpha()},
        {"the group fade does not move", group.Alpha()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_NEAR(c.alpha, 0.5f, 1e-5f);
    }
    EXPECT_EQ(image.color.r, 0.2f);  // only the alpha moves
    world.Tick(kFrame);
    world.Tick(kFrame);
    EXPECT_EQ(image.Alpha(), 1);
    EXPECT_EQ(group.Alpha(), 1);
}

TEST(AlphaTweens, AFadeStartsFromTheAlphaAtTheEndOfItsDelay) {
    World world;
    auto& image = world.Create("coin").Add<UiImage>();
    // Fade out after a delay; meanwhile something else sets the alpha to one half.
    TweenImageAlpha(image, 0, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    world.Tick(kFrame);
    image.SetAlpha(0.5f);
    world.Tick(kFrame);  // the delay ends here: the start is read now
    world.Tick(0.5f);
    // The start is the 0.5 set during the delay, and half of the fade towards 0 leaves 0.25. A
    // start read when the tween was created would miss that change.
    EXPECT_NEAR(image.Alpha(), 0.25f, 1e-5f);
}

TEST(AlphaTweens, AnOvershootingCurveStaysWithinRange) {
    World world;
    auto& image = world.Create("star").Add<UiImage>();
    image.SetAlpha(0);
    // OutBack runs past its end value before settling, so without a clamp the later steps would
    // give an alpha above 1.
    TweenImageAlpha(image, 1, 1).SetEase(Ease::OutBack);
    for (int i = 0; i < 8; ++i) {
        world.Tick(0.125f);
        EXPECT_LE(image.Alpha(), 1.0f);
        EXPECT_GE(image.Alpha(), 0.0f);
    }
    EXPECT_EQ(image.Alpha(), 1);
}

TEST(AlphaTweens, TheFadeEndsQuietlyWithItsObject) {
    World world;
    SceneObject& coin = world.Create("coin");
    auto& image = coin.Add<UiImage>();
    int completed = 0;
    TweenImageAlpha(image, 0, 1).OnComplete([&] { ++completed; });
    world.Tick(kFrame);
    world.Destroy(coin);
    // Two seconds, twice the length of the fade, so the callback would have fired by now had the
    // tween lived on.
    for (int i = 0; i < 8; ++i) world.Tick(kFrame);
    EXPECT_EQ(completed, 0);
    // The tween must also be gone from the list, not just silent.
    EXPECT_EQ(world.Get<Tweens>().ActiveCount(), 0);
}

}  // namespace
}  // namespace fc::test

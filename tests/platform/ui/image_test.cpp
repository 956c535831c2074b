/*
 * Checks what an image would put on screen: which part of its rect is filled, whether it is drawn
 * at all, its final colour, and the state of its sprite. The values are read back from the
 * components, so no renderer is involved. Several tests run all their rows on one image, which
 * works because each row sets everything its checks depend on. Out-of-range and NaN inputs recur
 * throughout, since fill and alpha have to end up between 0 and 1.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"
#include "ui_test_util.h"

namespace fc::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        const char* fault;
        float given;
        float kept;
    };
    // The results are compared exactly. 1.0000001f is stored as the next float above 1, so even
    // that smallest overshoot has to come back as 1. NaN fails every comparison, so a plain clamp
    // could let it through; it has to become 0.
    const Case cases[] = {
        {"an in-range fill is altered", 0.4f, 0.4f},
        {"the ends are not kept exactly", 1.0f, 1.0f},
        {"a progress step past full is not clamped", 1.0000001f, 1.0f},
        {"a far overshoot is not clamped", 7.5f, 1.0f},
        {"a negative fill is not clamped", -0.2f, 0.0f},
        {"NaN is kept instead of becoming empty", kNaN, 0.0f},
        {"infinity is not clamped", kInf, 1.0f},
        {"minus infinity is not clamped", -kInf, 0.0f},
    };
    World world;
    auto& image = world.Create("bar").Add<UiImage>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        image.SetFillAmount(c.given);
        EXPECT_EQ(image.FillAmount(), c.kept);
    }
}

TEST(Image, FilledRectShowsTheFilledShare) {
    struct Case {
        const char* fault;
        FillMethod method;
        bool reversed;
        float fill;
        UiBox want;
    };
    // The bar spans (100, 200) … (500, 300).
    const Case cases[] = {
        {"a horizontal fill does not grow from the left",
         FillMethod::Horizontal,
         false,
         0.25f,
         {{100, 200}, {200, 300}}},
        {"a reversed horizontal fill does not grow from the right",
         FillMethod::Horizontal,
         true,
         0.25f,
         {{400, 200}, {500, 300}}},
        {"a vertical fill does not grow from the bottom",
         FillMethod::Vertical,
         false,
         0.5f,
         {{100, 200}, {500, 250}}},
        {"a reversed vertical fill does not grow from the top",
         FillMethod::Vertical,
         true,
         0.5f,
         {{100, 250}, {500, 300}}},
        {"an empty bar is not empty", FillMethod::Horizontal, false, 0, {{100, 200}, {100, 300}}},
        {"a radial fill crops the rect", FillMethod::Radial, false, 0.3f, {{100, 200}, {500, 300}}},
        {"an image without a fill method is cropped",
         FillMethod::None,
         false,
         0.3f,
         {{100, 200}, {500, 300}}},
    };
    World world;
    SceneObject& root = MakeCanvas(world);
    UiRect& rect = MakeBox(world, root, "bar", {100, 200}, {400, 100});
    auto& image = rect.object().Add<UiImage>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Method, direction and amount are all set for each row, so nothing is left over from the
        // row before.
        image.fillMethod = c.method;
        image.fillReversed = c.reversed;
        image.SetFillAmount(c.fill);
        EXPECT_EQ(image.FilledRect(), c.want);
    }
    // A filled image that is empty is not drawn; one without a fill method always is.
    image.fillMethod = FillMethod::Horizontal;
    image.SetFillAmount(0);
    // The fill is still 0 when the method is cleared below, so the method alone decides whether
    // the amount counts.
    EXPECT_FALSE(image.IsDrawn());
    image.fillMethod = FillMethod::None;
    EXPECT_TRUE(image.IsDrawn());
    image.SetEnabled(false);
    EXPECT_FALSE(image.IsDrawn());
}

// The icon sits under two nested groups, page and inner. Its drawn colour is its own colour times
// the rect's tint, with the alpha also multiplied by each enabled group above it.
TEST(Image, DrawnColorCombinesOwnTintAndGroups) {
    World world;
    SceneObject& page = world.Create("page");
    auto& group = page.Add<UiGroup>();
    SceneObject& inner = world.Create("inner", &page);
    auto& innerGroup = inner.Add<UiGroup>();
    SceneObject& icon = world.Create("icon", &inner);
    auto& rect = icon.Add<UiRect>();
    auto& image = icon.Add<UiImage>();
    image.color = {1, 0.5f, 0.2f, 0.8f};
    auto& label = icon.Add<UiLabel>();

    struct Case {
        const char* fault;
        float pageAlpha, innerAlpha;
        bool innerEnabled;
        Color tint;
        Color want;
    };
    // With both groups at 0.5 the alpha is 0.8 * 0.5 * 0.5 = 0.2. With the inner group disabled
    // only the page's 0.5 applies, giving 0.4. A NaN group alpha draws as 0, and a group alpha of
    // 3 or a tint of 2 leaves the result no brighter than 1.
    const Case cases[] = {
        {"an untouched image does not draw its own colour",
         1,
         1,
         true,
         Color::White(),
         {1, 0.5f, 0.2f, 0.8f}},
        {"group alphas do not multiply down the tree",
         0.5f,
         0.5f,
         true,
         Color::White(),
         {1, 0.5f, 0.2f, 0.2f}},
        {"a disabled group still fades", 0.5f, 0.1f, false, Color::White(), {1, 0.5f, 0.2f, 0.4f}},
        {"the rect's tint is not applied",
         1,
         1,
         true,
         {0.5f, 1, 1, 0.5f},
         {0.5f, 0.5f, 0.2f, 0.4f}},
        {"a NaN alpha is drawn", kNaN, 1, true, Color::White(), {1, 0.5f, 0.2f, 0}},
        {"an alpha above 1 brightens", 3, 1, true, {2, 1, 1, 1}, {1, 0.5f, 0.2f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        group.alpha = c.pageAlpha;
        innerGroup.alpha = c.innerAlpha;
        innerGroup.SetEnabled(c.innerEnabled);
        rect.color = c.tint;
        const Color got = image.DrawnColor();
        EXPECT_NEAR(got.r, c.want.r, 1e-6f);
        EXPECT_NEAR(got.g, c.want.g, 1e-6f);
        EXPECT_NEAR(got.b, c.want.b, 1e-6f);
        EXPECT_NEAR(got.a, c.want.a, 1e-6f);
        // The label shares the image's rect and groups but has an alpha of 1 of its own. Dividing
        // out the image's 0.8 leaves the factor that both must get.
        EXPECT_NEAR(label.DrawnColor().a, c.want.a / 0.8f, 1e-6f);
    }
}

TEST(Image, AlphaSettersKeepAlphaInRange) {
    World world;
    SceneObject& obj = world.Create("obj");
    auto& image = obj.Add<UiImage>();
    auto& label = obj.Add<UiLabel>();
    auto& rect = obj.Add<UiRect>();
    auto& group = obj.Add<UiGroup>();
    // The four components have separate setters, so each is given the same bad values to show that
    // they all follow one rule.
    for (float given : {kNaN, -1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(given);
        // NaN > 1 is false, so NaN ends up in the last branch and is expected to give 0, the same
        // as -1.
        const float want = given == 0.5f ? 0.5f : (given > 1 ? 1.0f : 0.0f);
        image.SetAlpha(given);
        label.SetAlpha(given);
        rect.SetAlpha(given);
        group.SetAlpha(given);
        EXPECT_EQ(image.Alpha(), want);
        EXPECT_EQ(label.Alpha(), want);
        EXPECT_EQ(rect.Alpha(), want);
        EXPECT_EQ(group.Alpha(), want);
    }
    // Only the alpha moves: the colour's other channels stay as they were.
    image.color = {0.1f, 0.2f, 0.3f, 1};
    image.SetAlpha(0);
    EXPECT_EQ(image.color, (Color{0.1f, 0.2f, 0.3f, 0}));
}

TEST(Image, SpriteAndNativeSize) {
    World world;
    SceneObject& obj = world.Create("icon");
    auto& rect = obj.Add<UiRect>();
    auto& image = obj.Add<UiImage>();
    EXPECT_FALSE(image.HasSprite());  // a solid colour
    image.SetNativeSize();            // no sprite size: left alone
    EXPECT_EQ(rect.size, (Vec2{100, 100}));
    // A name and a size without pixels: this already counts as having a sprite, and the size is
    // enough for SetNativeSize, but the pixels are not valid.
    image.sprite = {"coin", 64, 32, nullptr};
    EXPECT_TRUE(image.HasSprite());
    EXPECT_FALSE(image.sprite.HasValidPixels());
    image.SetNativeSize();
    EXPECT_EQ(rect.size, (Vec2{64, 32}));
    // Valid pixels need four bytes each: 64 * 32 * 4 = 8192. A buffer of 8191 has to be refused,
    // since reading the full image from it would run past its end.
    image.sprite.pixels = std::make_shared<const std::vector<std::uint8_t>>(64 * 32 * 4 - 1);
    EXPECT_FALSE(image.sprite.HasValidPixels());  // one byte short
    image.sprite.pixels = std::make_shared<const std::vector<std::uint8_t>>(64 * 32 * 4);
    EXPECT_TRUE(image.sprite.HasValidPixels());
}

}  // namespace
}  // namespace fc::test

#include "content/loading_look.h"

#include <string>

#include "content/ui_builder.h"
#include "platform/core/world.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "screens/level_veil.h"
#include "screens/loading_anim.h"

namespace fc::content {

namespace {

// The deep blue of the game's fog at dusk, so loading reads as part of the game, not a blank.
constexpr Color kLoadingBackdrop{0.06f, 0.12f, 0.26f, 1};
constexpr Color kFishOrange{0.98f, 0.62f, 0.12f, 1};
constexpr float kDotsSize = 72;
// Over the game's pages, under the full-screen video page (100).
constexpr int kVeilSortOrder = 90;

// "Loading" and its dots, on the label's own object; left-aligned in a box centred on the
// screen, so the word stands still while the dots come and go.
UiText& Dots(Ui& ui, SceneObject& page, const char* name) {
    ui.Icon((std::string(name) + "Fish").c_str(), page, kCentre, {0, 140}, {200, 200}, kFishOrange,
            fc::Icon::Fish);
    UiLabel& dots = ui.Label(name, page, "", kCentre, {0, -40}, {420, 120}, kDotsSize);
    dots.alignment = TextAlign::Left;
    auto& anim = dots.object().Add<LoadingAnim>();
    anim._LoadingText = &ui.Label("LoadingPercent", page, "", kCentre, {0, -140}, {420, 80}, 40);
    anim.dotsWhenShown = true;
    return dots;
}

}  // namespace

SceneObject& BuildLoadingPage(World& w, SceneObject& canvas) {
    Ui ui{w};
    SceneObject& page = ui.Page("LoadingPopup", canvas, kLoadingBackdrop);
    Dots(ui, page, "LoadingText");
    return page;
}

void BuildLevelVeil(World& w) {
    Ui ui{w};
    SceneObject& canvasObj = w.Create("LevelVeilCanvas");
    canvasObj.Add<UiCanvas>().sortOrder = kVeilSortOrder;
    EnsureRect(canvasObj);
    SceneObject& page = ui.Page("LevelLoading", canvasObj, kLoadingBackdrop);
    Dots(ui, page, "LevelLoadingText");
    auto& veil = page.Add<LevelVeil>();
    veil.group = &page.Add<UiGroup>();
}

}  // namespace fc::content

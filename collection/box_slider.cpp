#include "collection/box_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "collection/collector_box.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"
#include "track/coin_behaviour.h"

namespace fc {

namespace {

// Local units per pixel of finger travel, per unit of dragSpeed. The pixels are the canvas's
// reference pixels (1080 across the game), so a drag feels the same at every window size and
// pixel density.
constexpr float kPixelGain = 0.002f;
constexpr float kReferenceWidth = 1080.0f;

// Reference pixels per screen pixel; a screen size that makes no sense counts as the reference.
float ReferencePixelsPer(const Vec2& screen) {
    if (!(screen.x > 0) || !std::isfinite(screen.x)) return 1.0f;
    return kReferenceWidth / screen.x;
}
// How fast the drift strength fades, per second.
constexpr float kDriftFade = 2.0f;

// The dip-and-rise: down to kDipY, then back up to the resting height.
constexpr float kDipY = -3.0f;
constexpr float kDipSeconds = 0.25f;
constexpr float kRestY = -0.5f;
constexpr float kRiseSeconds = 0.3f;
constexpr float kRiseDelay = 0.3f;

// Clamp that stays defined when a scene sets a negative upper bound.
float ClampTo(float v, float lo, float hi) {
    return std::max(lo, std::min(v, std::max(lo, hi)));
}

// The line logged when a press takes hold, written without a heap string: a press is a
// steady frame of play.
void LogStartPos(Vec3 v) {
    char line[112];
    std::snprintf(line, sizeof line, " startPos (%.1f, %.1f, %.1f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    log::Info(line);
}

// Every renderer of a box, its own and its children's, hidden ones included, so the walk is
// the same at the capture and at the give-back.
std::vector<MeshRenderer*> RenderersOf(const Ref<CollectorBox>& box) {
    if (CollectorBox* b = box.get()) return b->object().GetAllInChildren<MeshRenderer>(true);
    return {};
}

void Capture(const Ref<CollectorBox>& box, std::vector<MaterialPtr>& into) {
    into.clear();
    for (MeshRenderer* r : RenderersOf(box)) into.push_back(r->material());
}

void GiveBack(const Ref<CollectorBox>& box, const std::vector<MaterialPtr>& from) {
    std::vector<MeshRenderer*> renderers = RenderersOf(box);
    // Before the capture (or with renderers added since) the extra renderers keep their look.
    const size_t n = std::min(renderers.size(), from.size());
    for (size_t i = 0; i < n; ++i) renderers[i]->SetMaterial(from[i]);
}

}  // namespace

const MethodTable& BoxSlider::Methods() const {
    static const MethodTable table = MethodTable::For<BoxSlider>()
                                         .Add("SetToOrgPos", &BoxSlider::SetToOrgPos)
                                         .Add("StoreOrgSkins", &BoxSlider::StoreOrgSkins)
                                         .Add("ApplyOrgSkins", &BoxSlider::ApplyOrgSkins)
                                         .Add("ChangeSkinsTo", &BoxSlider::ChangeSkinsTo)
                                         .Add("TrasformEffect", &BoxSlider::TrasformEffect);
    return table;
}

void BoxSlider::OnSceneStart() {
    orgPos = object().localPosition();
    if (GameManager::level == 0) CentreFirstGroupsBox();
    Schedule("StoreOrgSkins", 1.0f);
}

// A new player who does not move yet must not fail on the very first fish: the first group
// comes down the middle lane, so on the first level its box is put in the middle.
void BoxSlider::CentreFirstGroupsBox() {
    // Colour slots 0, 1 and 2 are the green, red and yellow fish.
    const Ref<CollectorBox>* bySlot[] = {&green, &red, &yellow};
    const int slot = CoinBehaviour::matIndex;
    if (slot < 0 || slot >= 3) return;
    CollectorBox* wanted = bySlot[slot]->get();
    if (!wanted) return;
    CollectorBox* middle = nullptr;
    for (const Ref<CollectorBox>* box : bySlot) {
        CollectorBox* b = box->get();
        if (b && (!middle || std::fabs(b->object().localPosition().x) <
                                 std::fabs(middle->object().localPosition().x)))
            middle = b;
    }
    if (!middle || middle == wanted) return;
    // The two trade places across the group, each keeping its own height and depth.
    Vec3 wantedAt = wanted->object().localPosition();
    Vec3 middleAt = middle->object().localPosition();
    std::swap(wantedAt.x, middleAt.x);
    wanted->object().SetLocalPosition(wantedAt);
    middle->object().SetLocalPosition(middleAt);
}

void BoxSlider::OnFrame() {
    GameManager* gm = gManager.get();
    if (!gm) gm = RunController(world());
    // Without a run controller there is no run to steer.
    if (!gm || gm->gameIsOver || !sliderActive) return;
    SlideControl();
}

void BoxSlider::SlideControl() {
    const PointerState& pointer = world().GetInput().Pointer();
    const float toReference = ReferencePixelsPer(world().GetInput().ScreenSize());
    const float dt = world().Time().deltaTime;

    if (pointer.pressed) {
        startPos = {pointer.position.x, pointer.position.y, 0};
        thisIntPos = object().localPosition();
        xDiff = 0;
        LogStartPos(startPos);
        offset = maxOffset;
    }
    if (pointer.held) {
        // Computed afresh from the press every frame, so the group follows the finger exactly.
        xDiff = (startPos.x - pointer.position.x) * toReference * (dragSpeed * kPixelGain);
        object().SetLocalPosition(thisIntPos + Vec3{-xDiff, 0, 0});
    }
    if (pointer.released) {
        log::Info(Cat("xDiff ", xDiff));
        thisIntPos = object().localPosition();
        if (GameManager::level == 0) {
            GameManager* gm = gManager.get();
            if (!gm) gm = RunController(world());
            if (gm) gm->HelpSlider();
        }
    }
    // The drift and the band start from where the group stands now, after the drag and the help.
    Vec3 pos = object().localPosition();
    if (needSmoothStop) {
        // The drift carries the last drag on, fading from the press.
        pos.x -= xDiff * offset * dt;
        offset = ClampTo(offset - kDriftFade * dt, 0, maxOffset);
    }
    pos.x = std::clamp(pos.x, -kBand, kBand);
    object().SetLocalPosition(pos);
}

void BoxSlider::SetToOrgPos() {
    object().SetLocalPosition(orgPos);
}

void BoxSlider::StoreOrgSkins() {
    Capture(red, originalRedMats);
    Capture(green, originalGreenMats);
    Capture(yellow, originalYellowMats);
    RefreshNames();
}

void BoxSlider::ApplyOrgSkins() {
    GiveBack(red, originalRedMats);
    GiveBack(green, originalGreenMats);
    GiveBack(yellow, originalYellowMats);
    RefreshNames();
}

void BoxSlider::ChangeSkinsTo(int numb) {
    GameManager* gm = gManager.get();
    if (!gm) gm = RunController(world());
    if (gm && numb >= 0 && static_cast<size_t>(numb) < gm->coinMats.size()) {
        const MaterialPtr& skin = gm->coinMats[static_cast<size_t>(numb)];
        for (const Ref<CollectorBox>* box : {&red, &green, &yellow})
            for (MeshRenderer* r : RenderersOf(*box)) r->SetMaterial(skin);
    } else {
        log::Error(Cat("box slider: no coin material for colour slot ", numb));
    }
    RefreshNames();
}

void BoxSlider::TrasformEffect() {
    Tweens& tweens = world().Get<Tweens>();
    tweens.LocalMoveY(object(), kDipY, kDipSeconds);
    tweens.LocalMoveY(object(), kRestY, kRiseSeconds).SetDelay(kRiseDelay);
}

void BoxSlider::RefreshNames() {
    for (const Ref<CollectorBox>* box : {&red, &green, &yellow})
        if (CollectorBox* b = box->get()) b->SaveName();
}

}  // namespace fc

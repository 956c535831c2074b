#include "tools/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "collection/box_slider.h"
#include "collection/collector_box.h"
#include "platform/core/log.h"
#include "platform/core/physics.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "run/game_manager.h"

namespace fc::tools {
namespace {

constexpr float kPixelsPerUnit = 250.0f;  // the slider's gain at its authored drag speed
// The bot's pointer works in the canvas's reference pixels, as the slider measures a drag.
constexpr float kScreenW = 1080, kScreenH = 1920;

// Where a point of the reference screen (at the height the bot drags at) lies on this screen.
Vec2 OnScreen(const Input& input, float referenceX) {
    const Vec2 screen = input.ScreenSize();
    const bool sane =
        screen.x > 0 && screen.y > 0 && std::isfinite(screen.x) && std::isfinite(screen.y);
    const Vec2 scale = sane ? Vec2{screen.x / kScreenW, screen.y / kScreenH} : Vec2{1, 1};
    return {referenceX * scale.x, kScreenH * 0.7f * scale.y};
}
constexpr float kHalfBox = 0.36f;  // half a box's catching width, with a little margin

const std::string kNoColour;

// The colour an item shows: its first material's name (see ColourNameOf).
const std::string& ColourOf(const SceneObject& object) {
    const MeshRenderer* r = object.Get<MeshRenderer>();
    return r && !r->materials.empty() && r->materials[0] ? r->materials[0]->name() : kNoColour;
}

bool Shown(const ObjRef& page) {
    SceneObject* p = page.get();
    return p && p->ActiveInHierarchy();
}

}  // namespace

AutoplayBot::AutoplayBot() {
    // Room for a busy stretch of track from the first frame on.
    items_.reserve(128);
    slots_.reserve(3);
    carrierChain_.reserve(8);
}

void AutoplayBot::Reset() {
    pressed_ = false;
    wantRelease_ = false;
    cooldown_ = 0;
}

void AutoplayBot::Drive(World& world) {
    Input& input = world.GetInput();
    GameManager* gm = GameManager::Instance.get();
    auto* slider = world.FindFirst<BoxSlider>();
    if (!gm || !slider) return;

    // Pages first: the help, then the ends of a level.
    auto clickButton = [&](const char* name) {
        UiButton* b = world.Get<UiSystem>().FindShownButtonByName(name);
        if (!b) return false;
        auto* rect = b->object().Get<UiRect>();
        if (!rect) return false;
        Vec2 c = rect->ScreenRect().Center();
        input.FeedPointerDown(c);
        input.FeedPointerUp(c);
        pressed_ = false;
        cooldown_ = 10;
        return true;
    };
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (gm->helps.size() > 1 && Shown(gm->helps[1])) {
        clickButton("HelpGotItButton");
        return;
    }
    if (gm->helps.size() > 0 && Shown(gm->helps[0])) {
        // The first help page waits for a release of the pointer.
        if (pressed_) {
            input.FeedPointerUp(OnScreen(input, lastPointerX_));
            pressed_ = false;
        } else {
            input.FeedPointerDown(OnScreen(input, 540));
            pressed_ = true;
            lastPointerX_ = 540;
        }
        return;
    }
    if (gm->gameIsOver) {
        if (pressed_) {
            input.FeedPointerUp(OnScreen(input, lastPointerX_));
            pressed_ = false;
        }
        return;  // the driver of the run decides what a finished level leads to
    }

    if (!slider->sliderActive) {
        // The slider takes no input now (the booster holds it): a press made now would be
        // missed, so let go and take a fresh hold once it listens again.
        if (pressed_) {
            input.FeedPointerUp(OnScreen(input, lastPointerX_));
            pressed_ = false;
        }
        return;
    }

    // What stands ahead, in the carrier's frame (the box group's parent).
    SceneObject& group = slider->object();
    SceneObject* carrier = group.Parent();
    if (!carrier) return;
    // Where each box sits across the group, and the colour it takes.
    auto& slots = slots_;
    slots.clear();
    for (auto* b : {slider->red.get(), slider->yellow.get(), slider->green.get()})
        if (b) slots.push_back({b->object().localPosition().x, &b->MyMatName()});
    if (slots.empty()) return;
    const float groupZ = group.localPosition().z;
    // Into the carrier's frame as InverseTransformPoint takes a point, to the bit: down from
    // the root, each level's turn undone, then its scale.
    carrierChain_.clear();
    for (const SceneObject* c = carrier; c; c = c->Parent())
        carrierChain_.push_back(
            {c->localRotation().Inverse(), c->localPosition(), c->localScale()});
    auto intoCarrier = [&](Vec3 p) {
        auto div = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
        for (auto level = carrierChain_.rbegin(); level != carrierChain_.rend(); ++level) {
            const Vec3 q = level->inverse * (p - level->position);
            p = {div(q.x, level->scale.x), div(q.y, level->scale.y), div(q.z, level->scale.z)};
        }
        return p;
    };
    // A first look that costs less: with no scale and unit turns down the chain, a point's
    // distance from the carrier is what it is in the carrier's frame, so a coin well beyond the
    // reach of the window below is left out before the exact working. The margin is far more
    // than rounding can make of it.
    bool plainChain = true;
    for (const Level& level : carrierChain_) {
        const Quat& q = level.inverse;
        const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        plainChain = plainChain && level.scale == Vec3::One() && std::fabs(norm - 1.0f) < 1e-3f;
    }
    const Vec3 carrierAt = carrier->WorldPosition();
    const float reachZ = std::max(std::fabs(groupZ - 0.6f), std::fabs(groupZ + 40.0f));
    const float reach = std::sqrt(reachZ * reachZ + 4.0f * 4.0f + 3.0f * 3.0f) * 1.01f + 1.0f;
    auto& items = items_;
    items.clear();
    for (SceneObject* o : world.TaggedObjects("Coin")) {
        if (!o->ActiveInHierarchy()) continue;
        const Vec3 at = o->WorldPosition();
        if (plainChain) {
            const Vec3 d = at - carrierAt;
            if (Dot(d, d) > reach * reach) continue;
        }
        Vec3 local = intoCarrier(at);
        float z = local.z - groupZ;
        // Only what lies on the track just ahead: the loop may bring far parts of the track
        // close in depth.
        if (z < -0.6f || z > 40.0f || std::fabs(local.x) > 4.0f || std::fabs(local.y) > 3.0f)
            continue;
        // Asked after the place, which leaves out most coins more cheaply.
        Collider* col = FirstCollider(*o);
        if (!col || !col->IsActiveAndEnabled()) continue;
        items.push_back({z, local.x, &ColourOf(*o)});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });

    float target = group.localPosition().x;
    // A wrong box under an item that reaches the boxes about when the target does is a
    // failure in waiting; items further on can be met after the target is caught.
    auto conflicts = [&](float gx, float nearZ) {
        int n = 0;
        for (const Item& it : items) {
            if (it.z > nearZ + 1.5f) break;
            for (const BoxSlot& s : slots)
                if (std::fabs(gx + s.offset - it.x) < kHalfBox + 0.3f && *s.colour != *it.colour)
                    ++n;
        }
        return n;
    };
    if (!items.empty()) {
        const Item& next = items.front();
        float best = std::numeric_limits<float>::max();
        for (const BoxSlot& s : slots) {
            if (*s.colour != *next.colour) continue;
            float gx = std::clamp(next.x - s.offset, -BoxSlider::kBand, BoxSlider::kBand);
            // Prefer a position that suits what comes with it, then the shortest move.
            float cost = std::fabs(gx - group.localPosition().x) +
                         100.0f * static_cast<float>(conflicts(gx, next.z));
            if (cost < best) {
                best = cost;
                target = gx;
            }
        }
    }

    // Drive the pointer: hold it down and place it so the slider puts the group at `target`.
    if (wantRelease_) {
        input.FeedPointerUp(OnScreen(input, lastPointerX_));
        pressed_ = false;
        wantRelease_ = false;
        return;
    }
    if (!pressed_) {
        // Take hold where the coming move has room: near the far edge for a long move.
        float move = target - group.localPosition().x;
        anchorPointerX_ = move > 1.5f ? 60.0f : move < -1.5f ? kScreenW - 60.0f : kScreenW * 0.5f;
        anchorGroupX_ = group.localPosition().x;
        input.FeedPointerDown(OnScreen(input, anchorPointerX_));
        pressed_ = true;
        lastPointerX_ = anchorPointerX_;
        return;
    }
    const float gain = kPixelsPerUnit * (2.0f / slider->dragSpeed);
    // The group should stand where the last pointer put it; if not, the slider holds another
    // press than ours (or a drift pushed it): take a fresh hold.
    float expected = std::clamp(anchorGroupX_ + (lastPointerX_ - anchorPointerX_) / gain,
                                -BoxSlider::kBand, BoxSlider::kBand);
    if (std::fabs(expected - group.localPosition().x) > 0.25f) {
        wantRelease_ = true;
        return;
    }
    float px = anchorPointerX_ + (target - anchorGroupX_) * gain;
    if (px < 0 || px > kScreenW - 1) {
        // Out of reach from this press: let go and take a fresh hold next frame.
        px = std::clamp(px, 0.0f, kScreenW - 1);
        wantRelease_ = true;
    }
    input.FeedPointerMove(OnScreen(input, px));
    lastPointerX_ = px;
}

}  // namespace fc::tools

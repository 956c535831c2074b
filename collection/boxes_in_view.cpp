/*
 * Picks the camera's sideways place each frame from the shape of the screen. CameraXFor measures
 * the span of the boxes, finds how wide the picture is at their depth and moves away from restX
 * only as far as that span demands. OnFrame changes x alone and uses 9:16 when the screen size
 * gives no usable ratio.
 */
#include "collection/boxes_in_view.h"

#include <algorithm>
#include <cmath>

#include "collection/box_slider.h"
#include "collection/collector_box.h"
#include "platform/core/input.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"

namespace fc {

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

float BoxesInView::CameraXFor(float screenAspect) const {
    const BoxSlider* group = boxes.get();
    const Camera* camera = object().Get<Camera>();
    if (!group || !camera) return object().localPosition().x;
    const Vec3 at = group->object().localPosition();
    float lo = at.x, hi = at.x;
    for (const Ref<CollectorBox>* box : {&group->red, &group->yellow, &group->green}) {
        if (const CollectorBox* b = box->get()) {
            lo = std::min(lo, at.x + b->object().localPosition().x);
            hi = std::max(hi, at.x + b->object().localPosition().x);
        }
    }
    lo -= margin;
    hi += margin;
    // How far the picture reaches across at the boxes' depth (the camera has no yaw or roll).
    const Vec3 toBoxes = at - object().localPosition();
    const Vec3 forward = object().localRotation() * Vec3::Forward();
    const float depth = toBoxes.y * forward.y + toBoxes.z * forward.z;
    const float halfWidth =
        depth * std::tan(camera->fieldOfView * 0.5f * kPi / 180.0f) * screenAspect;
    // Written as negated tests so that NaN lands here too; with the boxes behind the camera it
    // stays where it is.
    if (!(depth > 0) || !(halfWidth > 0) || !std::isfinite(halfWidth))
        return object().localPosition().x;
    if (hi - lo >= 2 * halfWidth) return (lo + hi) * 0.5f;  // too wide for any place: centre
    // For lo 0.5, hi 3.5 and halfWidth 2 the camera may stand from 1.5 to 2.5, so a restX of 0
    // gives 1.5. The return above keeps the bounds in order, as std::clamp requires.
    return std::clamp(restX, hi - halfWidth, lo + halfWidth);
}

void BoxesInView::OnFrame() {
    const Vec2 screen = world().GetInput().ScreenSize();
    const float aspect = screen.y > 0 && screen.x > 0 ? screen.x / screen.y : 9.0f / 16.0f;
    Vec3 at = object().localPosition();
    at.x = CameraXFor(std::isfinite(aspect) ? aspect : 9.0f / 16.0f);
    object().SetLocalPosition(at);
}

}  // namespace fc

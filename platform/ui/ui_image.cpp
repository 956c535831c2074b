/*
 * Works out which part of an image shows and in what colour. SetFillAmount and SetAlpha clamp what
 * they store, IsDrawn and FilledRect read the stored fill, and the UiRect on the same object is
 * looked up again at each call that needs it.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_rect.h"

namespace fc {

namespace {

float Unit(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void UiImage::SetFillAmount(float amount) {
    fill_ = Unit(amount);
}

void UiImage::SetAlpha(float alpha) {
    color.a = Unit(alpha);
}

bool UiImage::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    return fillMethod == FillMethod::None || fill_ > 0;
}

Color UiImage::DrawnColor() const {
    // The fc:: is needed because this member hides the free function of the same name.
    return fc::DrawnColor(object(), color);
}

UiBox UiImage::FilledRect() const {
    const auto* rect = object().Get<UiRect>();
    if (!rect) return {};
    UiBox box = rect->CanvasRect();
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            // For a box from x 100 to 300 and a fill of 0.25, w is 50: the result spans 100 to
            // 150, or 250 to 300 when reversed.
            const float w = box.Width() * fill_;
            if (fillReversed)
                box.min.x = box.max.x - w;
            else
                box.max.x = box.min.x + w;
            break;
        }
        case FillMethod::Vertical: {
            const float h = box.Height() * fill_;
            if (fillReversed)
                box.min.y = box.max.y - h;
            else
                box.max.y = box.min.y + h;
            break;
        }
        case FillMethod::None:
        case FillMethod::Radial:
            break;
    }
    return box;
}

void UiImage::SetNativeSize() {
    auto* rect = object().Get<UiRect>();
    if (!rect || sprite.width <= 0 || sprite.height <= 0) return;
    rect->size = {static_cast<float>(sprite.width), static_cast<float>(sprite.height)};
}

}  // namespace fc

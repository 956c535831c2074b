/*
 * Scales the alpha of the image on the component's own object from a share of its stored value up
 * to the whole, frame by frame, until the set time is up.
 */
#include "screens/backdrop_fade.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_image.h"

namespace fc {

void BackdropFadeIn::OnShown() {
    UiImage* backdrop = object().Get<UiImage>();
    if (!backdrop) return;
    // Read only while still negative: a page shown again in mid-fade would otherwise take its
    // half-faded alpha as its own.
    if (own < 0) own = backdrop->Alpha();
    elapsed = 0;
    fading = seconds > 0;
    backdrop->SetAlpha(fading ? own * std::clamp(from, 0.0f, 1.0f) : own);
}

void BackdropFadeIn::OnFrame() {
    if (!fading) return;
    UiImage* backdrop = object().Get<UiImage>();
    if (!backdrop) {
        fading = false;
        return;
    }
    elapsed += world().Time().unscaledDeltaTime;
    const float t = std::clamp(elapsed / seconds, 0.0f, 1.0f);
    const float start = std::clamp(from, 0.0f, 1.0f);
    backdrop->SetAlpha(own * (start + (1 - start) * t * t));  // eases in: the run shows first
    fading = t < 1.0f;
}

}  // namespace fc

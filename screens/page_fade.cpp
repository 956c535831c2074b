/*
 * Raises the alpha of the group on its own object from 0 to 1, starting over at each show and
 * idling once it is full.
 */
#include "screens/page_fade.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_group.h"

namespace fc {

void PageFadeIn::OnShown() {
    UiGroup* group = object().Get<UiGroup>();
    // A page without a group gets one here.
    if (!group) group = &object().Add<UiGroup>();
    elapsed = 0;
    fading = seconds > 0;
    group->SetAlpha(fading ? 0.0f : 1.0f);
}

void PageFadeIn::OnFrame() {
    if (!fading) return;
    UiGroup* group = object().Get<UiGroup>();
    if (!group) {
        fading = false;
        return;
    }
    elapsed += world().Time().unscaledDeltaTime;
    const float t = std::clamp(elapsed / seconds, 0.0f, 1.0f);
    // Halfway through the time the alpha is already 0.75.
    group->SetAlpha(1.0f - (1.0f - t) * (1.0f - t));  // eases out
    fading = t < 1.0f;
}

}  // namespace fc

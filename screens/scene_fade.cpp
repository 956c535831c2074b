/*
 * Makes the cover opaque at scene start, then lowers its alpha every frame until it can be hidden.
 */
#include "screens/scene_fade.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_image.h"

namespace fc {

void SceneFadeIn::OnSceneStart() {
    elapsed = 0;
    if (UiImage* image = cover.get()) {
        image->SetAlpha(1);
        image->object().SetActive(true);
    }
}

void SceneFadeIn::OnFrame() {
    UiImage* image = cover.get();
    if (!image || !image->object().ActiveSelf()) return;
    elapsed += world().Time().unscaledDeltaTime;
    // Runs from 1 to 0: halfway through, left is 0.5 and the alpha 0.25. A duration of 0 ends the
    // fade at once.
    const float left = seconds > 0 ? 1.0f - std::clamp(elapsed / seconds, 0.0f, 1.0f) : 0.0f;
    // Eases out: most of the picture is back early.
    image->SetAlpha(left * left);
    if (left <= 0) image->object().SetActive(false);
}

}  // namespace fc

/*
 * Counts wall time from each show, turns it into the group's alpha, and deactivates its own object
 * once hold and fade are both over.
 */
#include "screens/level_veil.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_group.h"

namespace fc {

void LevelVeil::OnShown() {
    elapsed_ = 0;
    Apply();
}

void LevelVeil::OnFrame() {
    elapsed_ += world().Time().unscaledDeltaTime;
    Apply();
    if (elapsed_ >= kHoldSeconds + kFadeSeconds) object().SetActive(false);
}

float LevelVeil::Cover() const {
    // Negative during the hold, which the clamp turns into 0; at 0.425 s t is 0.5, and so is the
    // cover.
    const float t = std::clamp((elapsed_ - kHoldSeconds) / kFadeSeconds, 0.0f, 1.0f);
    return 1 - t * t * (3 - 2 * t);  // eased at both ends
}

void LevelVeil::Apply() {
    if (UiGroup* g = group.get()) g->SetAlpha(Cover());
}

}  // namespace fc

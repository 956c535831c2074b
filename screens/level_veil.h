// The short loading look a level opens with: the screen starts covered by the loading page
// (backdrop and dots) and the level shows through as it fades away, instead of a hard cut from
// the last level's picture.
//
// It runs on the wall clock, so a level that opens with the game's clock stopped (the first-
// play help) still comes into view. It only draws: it takes no taps, so a drag started while
// it fades reaches the boxes, and the run doesn't wait for it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class UiGroup;

class LevelVeil final : public Component {
    FC_COMPONENT(LevelVeil)
public:
    static constexpr float kHoldSeconds = 0.25f;  // fully covered
    static constexpr float kFadeSeconds = 0.35f;  // then fading to nothing

    Ref<UiGroup> group;  // on the veil's page: fades the backdrop and all on it together

    void OnShown() override;
    void OnFrame() override;
    // 1 while covering, falling to 0 over the fade.
    float Cover() const;

private:
    void Apply();
    float elapsed_ = 0;
};

}  // namespace fc

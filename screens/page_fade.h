// A page that comes in without moving parts of its own fades up over the screen instead of
// cutting in. The page's group alpha carries the fade, so every part keeps its own look (a dim
// lock, a faded tile); the fade runs in wall time, so a page opened while game time stands
// still still comes in. Taps are taken at once: the fade never locks a button.
#pragma once

#include "platform/core/component.h"

namespace fc {

class PageFadeIn final : public Component {
    FC_COMPONENT(PageFadeIn)
public:
    float seconds = 0.25f;

    void OnShown() override;
    void OnFrame() override;
    bool Fading() const { return fading; }

private:
    float elapsed = 0;
    bool fading = false;
};

}  // namespace fc

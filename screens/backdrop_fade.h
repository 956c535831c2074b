// A page that comes up over the run at a fault (the fail page) lets the run show through for a
// moment: its backdrop starts faint and darkens to its own alpha in wall time, so the player
// sees the wrong fish's shake and flash under it. Only the backdrop (the page's own image)
// fades; the page is shown, and its buttons take taps, exactly as without it.
#pragma once

#include "platform/core/component.h"

namespace fc {

class BackdropFadeIn final : public Component {
    FC_COMPONENT(BackdropFadeIn)
public:
    float seconds = 0.5f;
    float from = 0.2f;  // the share of its own alpha the backdrop starts at

    void OnShown() override;
    void OnFrame() override;
    bool Fading() const { return fading; }

private:
    float own = -1;  // the backdrop's own alpha, read at the first show
    float elapsed = 0;
    bool fading = false;
};

}  // namespace fc

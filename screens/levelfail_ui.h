// The level-fail page's buttons: retry the level, skip it for a video, or coins for a video.
#pragma once

#include "platform/core/component.h"

namespace fc {

class Levelfailui final : public Component {
    FC_COMPONENT(Levelfailui)
public:
    void call_retry();
    void call_skiplvl();      // the skip waits for the earned reward; no ad service, no skip
    void call_videoreward();  // coins with the coin flight, once the reward is earned
    const MethodTable& Methods() const override;
};

}  // namespace fc

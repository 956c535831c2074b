// Sits on a page that covers the run (the fish shop): while the page is shown the run is held as
// under the settings page, and it goes on when the page goes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class GameManager;

class RunHoldingPage final : public Component {
    FC_COMPONENT(RunHoldingPage)
public:
    void OnShown() override;
    void OnHidden() override;

private:
    // The run controller this page holds, so a page shown before the controller came, or one
    // outliving it, gives back only what it took.
    Ref<GameManager> held;
};

}  // namespace fc

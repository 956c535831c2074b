// The line that tells the player when progress cannot be saved, or was found damaged: the
// store's notice, on a canvas of its own above every page, kept across scene loads. It takes
// no pointer input, so the game under it plays on.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_text.h"

namespace fc {
class World;
}

namespace fc::content {

class StoreNotice final : public Component {
    FC_COMPONENT(StoreNotice)
public:
    ObjRef bar;           // shown while there is a notice
    Ref<UiText> message;  // the notice itself

    void OnCreated() override;
    void OnFrame() override;

private:
    std::string shown_;
};

// Builds the notice into the scene being built, unless an earlier scene's is still there.
void BuildStoreNotice(World& world);

}  // namespace fc::content

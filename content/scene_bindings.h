// Small scene-side bindings for buttons that only show or hide pages: what a scene author wires
// directly, with no game rule of its own.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc::content {

class PageSwitch final : public Component {
    FC_COMPONENT(PageSwitch)
public:
    ObjRef hide;             // the page this button leaves
    ObjRef show;             // the page it goes to (may be empty)
    bool resumeRun = false;  // also let the run go on (a page that held it is closing)

    void Switch();
    const MethodTable& Methods() const override;
};

}  // namespace fc::content

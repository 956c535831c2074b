// A plain text label: shows `text` exactly as written, tags and all, in the UiRect on the same
// object (aligned within it by `alignment`).
#pragma once

#include "platform/ui/ui_text.h"

namespace fc {

class UiLabel final : public UiText {
    FC_COMPONENT(UiLabel)
};

}  // namespace fc

/*
 * Limits a label's alpha and combines its colour with the rect's tint and group fades.
 */
#include "platform/ui/ui_text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_group.h"

namespace fc {

void UiText::SetAlpha(float alpha) {
    color.a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

Color UiText::DrawnColor() const {
    return fc::DrawnColor(object(), color);
}

}  // namespace fc

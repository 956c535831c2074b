/*
 * Combines nested groups by walking from an object up to its root on every query, so a changed
 * alpha or flag counts at the next call. DrawnColor multiplies the combined alpha into a graphic's
 * colour.
 */
#include "platform/ui/ui_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace fc {

namespace {

float Unit(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void UiGroup::SetAlpha(float a) {
    alpha = Unit(a);
}

float GroupAlpha(const SceneObject& object) {
    float a = 1.0f;
    // Two nested groups at 0.5 give 0.25. The field is public, so it is clamped here as well as in
    // SetAlpha.
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (const auto* g = o->Get<UiGroup>(); g && g->enabled()) a *= Unit(g->alpha);
    return a;
}

bool GroupsInteractable(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (const auto* g = o->Get<UiGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

Color DrawnColor(const SceneObject& object, Color own) {
    Color tint = Color::White();
    if (const auto* r = object.Get<UiRect>()) tint = r->color;
    const float groups = GroupAlpha(object);
    // Each factor is clamped before multiplying: an own red of 2 under a tint of 0.5 gives 0.5,
    // not 1.
    return {Unit(own.r) * Unit(tint.r), Unit(own.g) * Unit(tint.g), Unit(own.b) * Unit(tint.b),
            Unit(own.a) * Unit(tint.a) * groups};
}

}  // namespace fc

// A group: fades and locks a whole subtree of UI at once (pages fade in and out this way).
//
// The alpha of every enabled group on an object and on its ancestors multiplies into what the
// graphics below draw; a group that is not interactable makes every button below it behave as
// not interactable (such buttons still take the pointer, so they still block what lies under
// them). A disabled group has no effect.
#pragma once

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace fc {

class SceneObject;

class UiGroup final : public Component {
    FC_COMPONENT(UiGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;

    float Alpha() const { return alpha; }
    void SetAlpha(float a);  // clamped to 0…1, NaN → 0
};

// Product of the alphas of the enabled groups on the object and its ancestors (NaN counts as 0).
float GroupAlpha(const SceneObject& object);
// False when an enabled group on the object or an ancestor is not interactable.
bool GroupsInteractable(const SceneObject& object);
// What a graphic on `object` with its own colour `own` draws: own colour × the tint of the
// UiRect on the same object × GroupAlpha, every channel kept within 0…1 (NaN → 0).
Color DrawnColor(const SceneObject& object, Color own);

}  // namespace fc

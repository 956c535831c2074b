// Shared set-up for the UI tests: a world with a screen and a canvas.
#pragma once

#include <string>

#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"

namespace fc::test {

inline SceneObject& MakeCanvas(World& world, std::string name = "canvas", int sortOrder = 0) {
    SceneObject& root = world.Create(std::move(name));
    auto& canvas = root.Add<UiCanvas>();
    canvas.sortOrder = sortOrder;
    root.Add<UiRect>();
    return root;
}

// A rect whose bottom left corner sits at `corner` of its parent's rect (canvas units).
inline UiRect& MakeBox(World& world, SceneObject& parent, std::string name, Vec2 corner,
                       Vec2 size) {
    SceneObject& obj = world.Create(std::move(name), &parent);
    auto& r = obj.Add<UiRect>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.size = size;
    r.SetAnchoredPosition(corner);
    return r;
}

inline UiButton& MakeButton(World& world, SceneObject& parent, std::string name, Vec2 corner,
                            Vec2 size) {
    return MakeBox(world, parent, std::move(name), corner, size).object().Add<UiButton>();
}

}  // namespace fc::test

// Pointer routing for the UI: which button a press goes to, and when it becomes a click.
//
// Made on first use through World::Get<UiSystem>() (every button asks for it when created).
// It runs in the frame's UI stage, after scene starts and before per-frame callbacks, so a
// click's handlers run before any component's OnFrame of that frame.
//
// Pointer targets are the shown buttons and the shown images that catch the pointer (each on
// its object's UiRect, on an enabled canvas). Under the pointer, the topmost target wins:
//   - canvases by sortOrder (higher on top); equal orders and everything within one canvas by
//     drawing order: a later root, a later sibling, a child over its parent — whatever is
//     drawn last is on top;
//   - the press then goes to the nearest button on the winning target's object or its
//     ancestors (a press on a button's icon is a press on the button).
// The press is swallowed — nothing under it gets it — when that button is not interactable
// (it or a group above it), or when the winner is an image with no button above it.
// Hidden objects (a hidden page and all inside it) are never targets. Alpha plays no part: a
// page faded to nothing still takes presses until it is hidden or its group is locked.
//
// A click is a press and a later release (the same frame is fine) over the same button, which
// must still be shown and interactable at the release. Releasing over another button, or
// over nothing, clicks nothing. Input is sampled once per frame, so a press and release
// within one frame both count at the frame's last pointer position.
#pragma once

#include <string_view>

#include "platform/core/frame_system.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"

namespace fc {

class SceneObject;
class UiButton;
class World;

class UiSystem final : public FrameSystem {
public:
    explicit UiSystem(World& world);

    void BeforeFrameCallbacks() override;

    struct Hit {
        SceneObject* target = nullptr;  // the topmost pointer target, if any
        UiButton* button = nullptr;     // the button the press goes to (interactable or not)
    };
    Hit HitTest(Vec2 screenPosition) const;

    // A tap from code (scripts, the autoplay bot): clicks the button when it is shown and
    // interactable, as a player's tap would; false (and a log line) when it is not.
    bool Click(UiButton& button);
    // The shown, interactable button whose object has this name; the topmost one if several.
    UiButton* FindShownButtonByName(std::string_view name) const;
    // The button being held down, if a press on one is in progress.
    UiButton* PressedButton() const;

    // Active, enabled, and on an enabled canvas when it has one.
    static bool IsShown(const UiButton& button);

private:
    void Press(Vec2 position);
    void Release(Vec2 position);

    World& world_;
    Ref<UiButton> pressed_;
    bool pressActive_ = false;  // a press seen and its release not yet
};

}  // namespace fc

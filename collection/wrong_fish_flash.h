// The flash of a wrong fish: for a moment the fish and the box it fell in blink a bright red,
// alongside the box's shake, while the fail page comes up.
//
// The fish itself is removed at once by the rules, so the flash shows a stand-in: a copy of its
// meshes where it was, blinking between its own skin and the red. The box blinks under a red
// glass laid over its body that follows the body as it shakes. The stand-ins are plain meshes
// (no collider, no tag, nothing the rules look at), made at the miss and removed when the
// flash is over; the box and its body are never changed. The flash runs in wall time, so it
// ends even with the game held.
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/render/material.h"

namespace fc {

class World;

class WrongFishFlash {
public:
    static constexpr float kSeconds = 0.6f;
    static constexpr float kBlinkSeconds = 0.15f;  // one bright half and one plain half
    static constexpr float kGlassGrowth = 1.06f;   // the glass's size, of the body's

    // Starts the flash on a box's `body` and the wrong `fish` (either may be missing); a flash
    // under way ends first.
    void Start(World& world, SceneObject* body, SceneObject* fish);
    // Advances the flash by `seconds` of wall time.
    void Step(World& world, float seconds);

    bool Running() const { return running_; }
    // In the bright half of a blink.
    bool Lit() const;
    SceneObject* Glass() const { return glass_.get(); }
    SceneObject* FishCopy() const { return fish_.get(); }
    const MaterialPtr& Red() const { return red_; }

private:
    void End(World& world);
    void Show();

    ObjRef body_, glass_, fish_;
    std::vector<MaterialPtr> skins_;  // the fish's own, part by part
    MaterialPtr red_, glassRed_;
    float elapsed_ = 0;
    bool running_ = false;
};

}  // namespace fc

// One of the three boxes: judges everything that touches it. A coin of its colour is caught,
// one of another colour fails the level, a coloured obstacle piece is smashed, a pick-up starts
// the booster.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class BoxSlider;
class ParticleEffect;

class CollectorBox final : public Component {
    FC_COMPONENT(CollectorBox)
public:
    ObjRef collectingPoint;
    Ref<ParticleEffect> _hitEffect;  // may be absent

    void OnSceneStart() override { SaveName(); }
    void SaveName();
    void OnContactBegin(Collider& other) override;
    void ActivateBooster();
    void ValidateScores(const std::string& _name);
    const MethodTable& Methods() const override;

    const std::string& MyMatName() const { return myMatName; }
    // Fish this box has caught, and fish of another colour it has met, in this scene: what the
    // feedback of a catch and of a wrong fish watches.
    int Catches() const { return catches; }
    int Misses() const { return misses; }
    // The fish of another colour that touched it last, until it is removed at the end of that
    // frame: what the flash of a wrong fish shows.
    SceneObject* LastMissed() const { return lastMissed.get(); }

private:
    std::string myMatName;
    int catches = 0;
    int misses = 0;
    ObjRef lastMissed;
    float currentFollowerSpeed = 0;
    TimedSequence BooseterTimeUp();
    // The box group this box rides in (its nearest ancestor with a slider, else the scene's).
    BoxSlider* Slider() const;
};

// The colour name of an object: the name of the material its own renderer shows ("" if none).
std::string ColourNameOf(const SceneObject& object);

}  // namespace fc

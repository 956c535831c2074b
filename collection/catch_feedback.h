// What a player sees of each contact with a box: a catch pops the box and, when the counters
// next change, the counter that rose; a fish of another colour shakes its box hard, and the
// fish and the box flash red for a moment (wrong_fish_flash.h). Only looks:
// it watches the boxes and the labels and changes nothing the rules decide.
#pragma once

#include <string>
#include <vector>

#include "collection/wrong_fish_flash.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"

namespace fc {

class CollectorBox;
class UiText;

class CatchFeedback final : public Component {
    FC_COMPONENT(CatchFeedback)
public:
    std::vector<Ref<CollectorBox>> boxes;
    std::vector<Ref<UiText>> counters;

    void OnFrame() override;
    const WrongFishFlash& Flash() const { return flash_; }

private:
    struct Seen {
        bool known = false;
        int catches = 0;
        int misses = 0;
        Vec3 restScale;
    };
    struct SeenText {
        bool known = false;
        std::string text;
        Vec3 restScale;
    };
    std::vector<Seen> seenBoxes_;
    std::vector<SeenText> seenCounters_;
    WrongFishFlash flash_;
    // A pop on `obj`, from its resting scale (a pop under way starts again).
    void Pop(SceneObject& obj, Vec3 rest, float strength, float seconds, int vibrato);
};

}  // namespace fc

// The looks of the animators' states: the game switches a star to "Reveal" and a settings
// switch to "On" or "Off" by name; these draw what each state looks like.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"

namespace fc {
class UiImage;
}

namespace fc::content {

// A level-complete star: while its animator is on in "Reveal", its shape (a child, so the
// star's own image stays as the game leaves it) is shown and lands with a pop: it grows past
// its size and settles.
class StarLook final : public Component {
    FC_COMPONENT(StarLook)
public:
    ObjRef shape;
    static constexpr float kPopSeconds = 0.35f;
    // The star's scale `t` seconds into its reveal.
    static float PopScale(float t);
    void OnFrame() override;
};

// A settings switch: "On" slides the knob right over a green track, "Off" left over grey,
// and greys the switch's icon. It sets colours only, never alphas: the page's fade owns those.
class SwitchLook final : public Component {
    FC_COMPONENT(SwitchLook)
public:
    static constexpr Color kOnTrack{0.3f, 0.82f, 0.4f, 1};
    static constexpr Color kOffTrack{0.45f, 0.48f, 0.55f, 1};
    static constexpr Color kOffIcon{0.55f, 0.62f, 0.8f, 1};
    Ref<UiImage> track;
    ObjRef knob;
    Vec2 knobOn, knobOff;  // the knob's anchored positions
    Ref<UiImage> icon;
    void OnFrame() override;
};

// A chest: once the game has swapped its closed picture for its prize (the closed image off,
// the selection on), the open chest is shown under the prize.
class OpenedLook final : public Component {
    FC_COMPONENT(OpenedLook)
public:
    Ref<UiImage> closed, opened, selection;
    void OnFrame() override;
};

// The HUD's keys: a key the current count of completions has earned is gold; one the game
// still shows after its chest was offered (the count started again) is drawn spent, a faint
// grey outline of a key.
class KeyLook final : public Component {
    FC_COMPONENT(KeyLook)
public:
    static constexpr int kCompletionsPerKey = 3;
    static constexpr Color kEarned{1.0f, 0.85f, 0.2f, 1};
    static constexpr Color kSpent{0.55f, 0.58f, 0.65f, 0.45f};
    std::vector<Ref<UiImage>> keys;  // in order: key k is earned by (k + 1) * 3 completions
    void OnFrame() override;
};

}  // namespace fc::content

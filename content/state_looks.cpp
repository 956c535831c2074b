/*
 * Turns state the game keeps elsewhere (animator states, image flags, a completion count) into
 * what is drawn. Each OnFrame reads that state afresh and writes visibility, scale, colour or
 * position, remembering nothing between frames. A missing reference skips whatever depends on it.
 */
#include "content/state_looks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/levelcomplete_ui.h"

namespace fc::content {

// The branches meet at u = 2/3, where the sine reaches its quarter turn and both give 1.3; the
// line then falls to 1 at u = 1. At u = 1/3 the scale is about 0.92.
float StarLook::PopScale(float t) {
    if (t <= 0) return 0;
    if (t >= kPopSeconds) return 1;
    // Up to 1.3 in the first two thirds, back to 1 in the last third.
    const float u = t / kPopSeconds;
    if (u < 2.0f / 3) return 1.3f * std::sin(u * 1.5f * 3.14159265f / 2);
    return 1.3f - 0.3f * (u - 2.0f / 3) * 3;
}

void StarLook::OnFrame() {
    SceneObject* star = shape.get();
    if (!star) return;
    UiAnimator* animator = object().Get<UiAnimator>();
    const bool revealed = animator && animator->enabled() && animator->CurrentState() == "Reveal";
    star->SetActive(revealed);
    if (!revealed) return;
    const float s = PopScale(animator->StateTime());
    star->SetLocalScale({s, s, 1});
}

void SwitchLook::OnFrame() {
    UiAnimator* animator = object().Get<UiAnimator>();
    if (!animator) return;
    const bool on = animator->CurrentState() == "On";
    // Colours only: a page's fade owns the alphas.
    auto tint = [](UiImage& image, Color c) { image.color = {c.r, c.g, c.b, image.color.a}; };
    if (UiImage* t = track.get()) tint(*t, on ? kOnTrack : kOffTrack);
    if (SceneObject* k = knob.get())
        if (UiRect* r = k->Get<UiRect>()) r->SetAnchoredPosition(on ? knobOn : knobOff);
    if (UiImage* i = icon.get()) tint(*i, on ? Color::White() : kOffIcon);
}

void OpenedLook::OnFrame() {
    UiImage* c = closed.get();
    UiImage* o = opened.get();
    UiImage* s = selection.get();
    // With one of the three unset, the opened image keeps whatever state it had.
    if (c && o && s) o->SetEnabled(!c->enabled() && s->enabled());
}

void KeyLook::OnFrame() {
    const int completed = levelcompleteui::lvlCompleteForKeys;
    for (size_t k = 0; k < keys.size(); ++k) {
        UiImage* key = keys[k].get();
        if (!key) continue;
        // Key 0 needs 3 completions and key 1 needs 6, so a count of 7 paints two keys kEarned and
        // the rest kSpent.
        const bool earned = completed >= static_cast<int>(k + 1) * kCompletionsPerKey;
        key->color = earned ? kEarned : kSpent;
    }
}

}  // namespace fc::content

/*
 * Runs a page's entry and exit as tweens over its element sets. A show locks the buttons, starts
 * the sets together and schedules the unlock after totalDelay, which OnCreated has summed from the
 * sets. An exit moves the elements outwards, and OnCompleteTween later puts them back and hides
 * the page. The resting position is not stored anywhere: a show takes the position it finds as the
 * goal, so whatever moves an element has to bring it back before the next show.
 */
#include "screens/ui_base.h"

#include <type_traits>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_tweens.h"

namespace fc {

namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kRight{1, 0, 0};
constexpr float kHideSettle = 0.2f;
constexpr Vec3 kPunch{0.1f, 0.1f, 0.1f};
constexpr float kPunchTime = 1.0f;
constexpr int kPunchVibrato = 1;
constexpr float kPunchElasticity = 1.0f;

// The graphics a fade reaches: images and plain labels on the element and its shown
// descendants (rich labels keep their own alpha).
template <class F>
void ForEachFaded(SceneObject& element, F&& f) {
    for (UiImage* image : element.GetAllInChildren<UiImage>()) f(*image);
    for (UiLabel* label : element.GetAllInChildren<UiLabel>()) f(*label);
}

}  // namespace

// "ActiveButtons" and "OnCompleteTween" are also the names passed to Schedule below, so a rename
// has to cover both places.
const MethodTable& UIBase::Methods() const {
    static const MethodTable table = MethodTable::For<UIBase>()
                                         .Add("TweenInAllElements", &UIBase::TweenInAllElements)
                                         .Add("ScaleAllElements", &UIBase::ScaleAllElements)
                                         .Add("DeActiveButtons", &UIBase::DeActiveButtons)
                                         .Add("ActiveButtons", &UIBase::ActiveButtons)
                                         .Add("TweenOutAllElements", &UIBase::TweenOutAllElements)
                                         .Add("OnCompleteTween", &UIBase::OnCompleteTween)
                                         .Add("ScaleLoopObjects", &UIBase::ScaleLoopObjects)
                                         .Add("StopScaleLoopObjects", &UIBase::StopScaleLoopObjects)
                                         .Add("ShowMoreGames", &UIBase::ShowMoreGames);
    return table;
}

void UIBase::OnCreated() {
    // The settle time is the sum over the sets, not the longest of them.
    for (const UiElementSet* set :
         {&topElements, &bottomElements, &leftElements, &rightElements, &onlyFadeElements}) {
        // An empty set still carries its default time of 0.4 s, which would lengthen the wait for
        // nothing.
        if (set->Empty()) continue;
        // Five elements with the default values add 0 + 0.4 + 0.01 * 5 = 0.45 s, and two such sets
        // 0.9 s. The growth of scaleElements is not part of the sum.
        totalDelay +=
            set->Delay + set->time + set->elementsDelay * static_cast<float>(set->elements.size());
    }
}

void UIBase::OnShown() {
    DeActiveButtons();
    TweenInAllElements();
}

void UIBase::TweenSetIn(const UiElementSet& set, Vec3 offset) {
    Tweens& tweens = world().Get<Tweens>();
    for (size_t i = 0; i < set.elements.size(); ++i) {
        SceneObject* element = set.elements[i].get();
        if (!element) continue;
        // The index counts unset elements too, so a gap doesn't shift the others: with the
        // defaults, element 2 starts at 0.02 s.
        const float delay = set.StartDelay(i);
        // A moving element fades only if both its set's needFade and the page-wide one, checked in
        // FadeIn, are on.
        if (set.needFade) FadeIn(*element, delay, set.time);
        // The element travels from the offset point to where it is now. With the top set's 500
        // units, one resting at y 100 starts at y 600.
        tweens.LocalMoveFrom(*element, element->localPosition() + offset * set.distance, set.time)
            .SetDelay(delay)
            .SetEase(momentEaseIn);
    }
}

void UIBase::TweenInAllElements() {
    // Turning this off affects only the show: the top set still counts in totalDelay and still
    // takes part in the exit.
    if (needBtnOpenSound) TweenSetIn(topElements, kUp);
    TweenSetIn(bottomElements, kUp * -1.0f);
    TweenSetIn(leftElements, kRight * -1.0f);
    TweenSetIn(rightElements, kRight);
    for (size_t i = 0; i < onlyFadeElements.elements.size(); ++i) {
        // The needFade of this set is not consulted, as fading is all it does; the page-wide
        // switch still applies.
        if (SceneObject* element = onlyFadeElements.elements[i].get())
            FadeIn(*element, onlyFadeElements.StartDelay(i), onlyFadeElements.time);
    }
    ScaleAllElements();
    // A show that comes before the last one settled starts the wait again.
    CancelScheduled("ActiveButtons");
    Schedule("ActiveButtons", totalDelay);
}

void UIBase::ScaleAllElements() {
    Tweens& tweens = world().Get<Tweens>();
    for (size_t i = 0; i < scaleElements.elements.size(); ++i) {
        SceneObject* element = scaleElements.elements[i].get();
        if (!element) continue;
        // Zeroed at once, so the element isn't seen at full size during its delay. It grows to
        // scale 1 whatever scale it had before.
        element->SetLocalScale({0, 0, 0});
        tweens.Scale(*element, Vec3::One(), scaleElements.time)
            .SetDelay(scaleElements.StartDelay(i))
            .SetEase(momentEaseIn);
    }
}

void UIBase::FadeIn(SceneObject& element, float delay, float time) {
    if (!needFade) return;
    ForEachFaded(element, [&](auto& graphic) {
        // Cleared before the delay starts, or the graphic would show, vanish and then fade in. The
        // fade ends at full alpha, whatever the graphic had before.
        graphic.SetAlpha(0);
        Tween* t = nullptr;
        // The lambda is compiled once for images and once for labels, and each type has its own
        // tween function.
        if constexpr (std::is_same_v<std::decay_t<decltype(graphic)>, UiImage>)
            t = &TweenImageAlpha(graphic, 1, time);
        else
            t = &TweenLabelAlpha(graphic, 1, time);
        t->SetDelay(delay).SetEase(momentEaseIn);
    });
}

void UIBase::FadeOut(SceneObject& element, float /*delay*/, float time) {
    ForEachFaded(element, [&](auto& graphic) {
        Tween* t = nullptr;
        if constexpr (std::is_same_v<std::decay_t<decltype(graphic)>, UiImage>)
            t = &TweenImageAlpha(graphic, 0, time);
        else
            t = &TweenLabelAlpha(graphic, 0, time);
        t->SetEase(momentEaseOut);
    });
}

void UIBase::SetButtonsInteractable(bool on) {
    for (const Ref<UiButton>& button : buttons)
        if (UiButton* b = button.get()) b->interactable = on;
}

void UIBase::DeActiveButtons() {
    SetButtonsInteractable(false);
}

void UIBase::ActiveButtons() {
    SetButtonsInteractable(true);
}

// Elements leave together, without the start delay or stagger of the show.
void UIBase::TweenSetOut(const UiElementSet& set, Vec3 offset, float& outTime) {
    Tweens& tweens = world().Get<Tweens>();
    for (const ObjRef& ref : set.elements) {
        SceneObject* element = ref.get();
        if (!element) continue;
        if (set.needFade) FadeOut(*element, 0, set.time);
        tweens.LocalMove(*element, element->localPosition() + offset * set.distance, set.time)
            .SetEase(momentEaseOut);
    }
    // Times add up although the sets move at once: two sets of 0.4 s give 0.8 s.
    if (!set.Empty()) outTime += set.time;
}

void UIBase::TweenOutAllElements() {
    if (!needTweenOut) {
        object().SetActive(false);
        return;
    }
    float outTime = 0;
    TweenSetOut(topElements, kUp, outTime);
    TweenSetOut(bottomElements, kUp * -1.0f, outTime);
    TweenSetOut(leftElements, kRight * -1.0f, outTime);
    TweenSetOut(rightElements, kRight, outTime);
    for (const ObjRef& ref : onlyFadeElements.elements)
        if (SceneObject* element = ref.get()) FadeOut(*element, 0, onlyFadeElements.time);
    if (!onlyFadeElements.Empty()) outTime += onlyFadeElements.time;
    // Waits at least as long as the longest set, plus 0.2 s, because OnCompleteTween shifts
    // positions and must not meet a move still running.
    Schedule("OnCompleteTween", outTime + kHideSettle);
}

// Undoes TweenSetOut with the opposite offsets: a top element sent from y 100 to y 600 returns to
// y 100. Directions and distances must mirror the exit, or the page drifts with each show. An
// override that doesn't call this has to restore the positions and hide the page itself.
void UIBase::OnCompleteTween() {
    auto moveBack = [](const UiElementSet& set, Vec3 offset) {
        for (const ObjRef& ref : set.elements)
            if (SceneObject* element = ref.get())
                element->SetLocalPosition(element->localPosition() + offset * set.distance);
    };
    moveBack(topElements, kUp * -1.0f);
    moveBack(bottomElements, kUp);
    moveBack(leftElements, kRight);
    moveBack(rightElements, kRight * -1.0f);
    object().SetActive(false);
}

void UIBase::ScaleLoopObjects() {
    if (!IsScaleAnim) return;
    Tweens& tweens = world().Get<Tweens>();
    // Neither a show nor an exit here starts or stops this pulse; StopScaleLoopObjects has to be
    // called to end it.
    for (const ObjRef& ref : AnimElements.elements)
        if (SceneObject* element = ref.get())
            tweens.PunchScale(*element, kPunch, kPunchTime, kPunchVibrato, kPunchElasticity)
                .SetLoops(-1, LoopType::Yoyo);
}

void UIBase::StopScaleLoopObjects() {
    for (const ObjRef& ref : AnimElements.elements)
        if (SceneObject* element = ref.get()) KillTweens(*element);
}

}  // namespace fc

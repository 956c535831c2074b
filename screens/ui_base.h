// Page transitions. A page that carries UIBase animates itself when it is shown: its parts
// slide in from above, below, the left or the right, fade in, or grow from nothing, each group
// with its own distance, duration, start delay and stagger. Its buttons stay locked until the
// page has had time to settle. On request it leaves the way it came and hides itself. A second,
// independent group can pulse in an endless scale loop.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"
#include "platform/tween/easing.h"

namespace fc {

class SceneObject;
class UiButton;

// One group of a page's elements that move or fade together.
struct UiElementSet {
    std::vector<ObjRef> elements;  // in stagger order
    float distance = 500;          // travel, in the parent's local units
    float time = 0.4f;             // each element's move, fade or growth, in seconds
    float Delay = 0;               // start delay of the first element
    float elementsDelay = 0.01f;   // element i starts at Delay + elementsDelay * i
    bool needFade = true;          // the moving elements also fade

    bool Empty() const { return elements.empty(); }
    float StartDelay(size_t i) const { return Delay + elementsDelay * static_cast<float>(i); }
};

// The base of page components.
class CommonUIActions : public Component {
public:
    void ShowMoreGames() {}

protected:
    CommonUIActions() = default;
    CommonUIActions(const CommonUIActions&) = default;
};

class UIBase : public CommonUIActions {
    FC_COMPONENT(UIBase)
public:
    UiElementSet topElements;
    UiElementSet bottomElements;
    UiElementSet leftElements;
    UiElementSet rightElements;
    UiElementSet onlyFadeElements;
    UiElementSet AnimElements;   // the endless pulse (only its elements are used)
    UiElementSet scaleElements;  // grow from nothing on a show (distance, needFade unused)
    Ease momentEaseIn = Ease::OutBack;
    Ease momentEaseOut = Ease::OutBounce;
    bool needBtnOpenSound = true;  // false: the top set takes no part in the show
    float totalDelay = 0;          // the settle time; grows once when the component is created
    std::vector<Ref<UiButton>> buttons;
    bool needTweenOut = true;  // false: a hide hides the page at once
    bool needFade = true;      // page-wide switch for the fade-in of a show
    bool IsScaleAnim = false;  // enables the endless pulse

    UIBase() = default;
    UIBase(const UIBase&) = default;

    void OnCreated() override;
    void OnShown() override;

    void TweenInAllElements();
    void ScaleAllElements();
    void DeActiveButtons();
    void ActiveButtons();
    void TweenOutAllElements();
    virtual void OnCompleteTween();
    void FadeIn(SceneObject& element, float delay, float time);
    void FadeOut(SceneObject& element, float delay, float time);
    void ScaleLoopObjects();
    void StopScaleLoopObjects();
    const MethodTable& Methods() const override;

private:
    void TweenSetIn(const UiElementSet& set, Vec3 offset);
    void TweenSetOut(const UiElementSet& set, Vec3 offset, float& outTime);
    void SetButtonsInteractable(bool on);
};

}  // namespace fc

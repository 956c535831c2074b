// The level-complete page: counts the completion toward keys, chests and the next free fish,
// reveals the stars, pays the level's coins once per scene, and leads on.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class UiAnimator;
class UiImage;
class UiText;

// What every levelcompleteui shares, for the whole run of the app.
struct LevelCompleteState {
    int lvlcompleteCount = 0;
    int lvlCompleteForKeys = 0;
};

class levelcompleteui final : public Component {
    FC_COMPONENT(levelcompleteui)
public:
    Ref<UiText> Reward_text;
    Ref<UiText> levelInfoTxt;
    Ref<UiImage> upgradeunlockbar;
    Ref<UiText> upgradeunlocktext;
    std::vector<Ref<UiAnimator>> Star_Animators;  // each star object also has an image and a source
    ObjRef chestBtn;

    // The process-wide state (LevelCompleteState), one struct: survives scene reloads, assigned
    // back to its initial values on a fresh launch.
    static inline LevelCompleteState state;
    static inline int& lvlcompleteCount = state.lvlcompleteCount;
    static inline int& lvlCompleteForKeys = state.lvlCompleteForKeys;
    float levelsTarget = 5;

    void OnShown() override;
    void ResetLCStars();
    TimedSequence ShowStars();
    TimedSequence CalcFishProgress();
    void call_nextlevel();
    void call_retry();
    void call_chestpage();
    void call_videoreward();
    void call_upgradeunlockpage();  // starts the 0.5-second wait, then shows the free claim
    const MethodTable& Methods() const override;

private:
    bool shownInThisScene_ = false;
    TimedSequence ShowUnlockPageLater();
    void ClaimNextFish();  // the full bar's step: moves the offer on and opens the free claim
};

}  // namespace fc

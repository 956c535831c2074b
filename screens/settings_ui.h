// The settings page: three on/off toggles (sound effects, music, vibration) and a close button.
// While it is open the run is held; closing it lets the run go on.
//
// Each toggle is an animator whose bool "isOn" is its state. A tap runs the flip first and then
// the matching apply, both for that toggle's animator. Scene bindings name the toggle by index
// for the flip (OnOrOFF: 0 sound, 1 music, 2 vibration); the applies act on their own toggle.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class UiAnimator;

class Settingsui final : public Component {
    FC_COMPONENT(Settingsui)
public:
    static constexpr int kSoundToggle = 0;
    static constexpr int kMusicToggle = 1;
    static constexpr int kVibrationToggle = 2;

    Ref<UiAnimator> soundBtn;
    Ref<UiAnimator> musicBtn;
    Ref<UiAnimator> vibrationBtn;

    void OnShown() override;

    void OnOrOFF(UiAnimator& animtor);
    void OnOffMuisc(UiAnimator& animator);
    void OnOffSounds(UiAnimator& animator);
    void OnOffVibration(UiAnimator& animator);
    void call_settingsclose();
    void call_rate();

    // The forms the scene's buttons bind to.
    void FlipToggle(int toggle);
    void ApplyMusic();
    void ApplySounds();
    void ApplyVibration();
    const MethodTable& Methods() const override;

private:
    UiAnimator* Toggle(int toggle) const;
};

}  // namespace fc

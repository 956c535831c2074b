/*
 * Keeps the state of each toggle in its animator's isOn bool. Showing the page copies the mute
 * flags and the stored vibration value into the animators; a tap flips the bool, and the apply
 * step reads it back, drives the sound manager or the vibration motor, and writes 1 or 0 to the
 * store. An apply acts on whatever the bool holds at that moment, so running it before the flip
 * would store the old state. Closing hides the page and resumes the run.
 */
#include "screens/settings_ui.h"

#include <chrono>

#include "audio/sound_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/services/services.h"
#include "platform/services/vibration.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_animator.h"
#include "run/game_enums.h"
#include "run/game_manager.h"
#include "screens/scene_lookup.h"
#include "screens/ui_handler.h"

namespace fc {

namespace {

constexpr const char* kIsOn = "isOn";
constexpr std::chrono::milliseconds kSwitchOnBuzz{200};

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// The bound names don't lead to the methods spelled the same: "OnOffMuisc" runs ApplyMusic, which
// finds the animator and passes it to OnOffMuisc. Only the two call_ entries bind directly.
const MethodTable& Settingsui::Methods() const {
    static const MethodTable table = MethodTable::For<Settingsui>()
                                         .Add("OnOrOFF", &Settingsui::FlipToggle)
                                         .Add("OnOffMuisc", &Settingsui::ApplyMusic)
                                         .Add("OnOffSounds", &Settingsui::ApplySounds)
                                         .Add("OnOffVibration", &Settingsui::ApplyVibration)
                                         .Add("call_settingsclose", &Settingsui::call_settingsclose)
                                         .Add("call_rate", &Settingsui::call_rate);
    return table;
}

void Settingsui::OnShown() {
    log::Info(Cat("isMutedSound ", TrueFalse(SoundManager::ismutesound)));
    log::Info(Cat("isMutedMusic ", TrueFalse(SoundManager::ismutemusic)));
    // The flags mean muted while isOn means on, hence the negation.
    if (UiAnimator* t = soundBtn.get()) t->SetBool(kIsOn, !SoundManager::ismutesound);
    if (UiAnimator* t = musicBtn.get()) t->SetBool(kIsOn, !SoundManager::ismutemusic);
    // A missing key counts as 1, so vibration starts out on.
    if (UiAnimator* t = vibrationBtn.get())
        t->SetBool(kIsOn, Store().GetInt(kVibrationKey, 1) == 1);
}

void Settingsui::OnOrOFF(UiAnimator& animtor) {
    animtor.SetBool(kIsOn, !animtor.GetBool(kIsOn));
}

void Settingsui::OnOffMuisc(UiAnimator& animator) {
    const bool on = animator.GetBool(kIsOn);
    if (SoundManager* sounds = SoundManager::obj.get())
        on ? sounds->EnableMusic() : sounds->DisableMusic();
    else
        log::Error("Settingsui: no sound manager; the music switch is only stored");
    // Stored outside the branch above, so the choice is kept even when there is no sound manager
    // to act on it.
    Store().SetInt(kMusicIsOnKey, on ? 1 : 0);
}

void Settingsui::OnOffSounds(UiAnimator& animator) {
    const bool on = animator.GetBool(kIsOn);
    if (SoundManager* sounds = SoundManager::obj.get())
        on ? sounds->EnableSounds() : sounds->DisableSounds();
    else
        log::Error("Settingsui: no sound manager; the sounds switch is only stored");
    Store().SetInt(kSoundsIsOnKey, on ? 1 : 0);
}

void Settingsui::OnOffVibration(UiAnimator& animator) {
    if (!animator.GetBool(kIsOn)) {
        Store().SetInt(kVibrationKey, 0);
        return;
    }
    // Stored before the motor is looked up, so a missing vibration service doesn't lose the
    // choice. Only switching on gives the 200 ms buzz.
    Store().SetInt(kVibrationKey, 1);
    if (Vibration* motor = world().GetServices().vibration)
        motor->Vibrate(kSwitchOnBuzz);
    else
        log::Error("Settingsui: no vibration service");
}

void Settingsui::call_settingsclose() {
    log::Info("call_settingsclose");
    UiHandler* registry = Registry(world());
    // Without a registry, or with no page set in it, this component's own object is hidden
    // instead.
    SceneObject* page = registry ? registry->Settings_Page.get() : nullptr;
    (page ? page : &object())->SetActive(false);
    if (GameManager* gm = RunController(world()))
        gm->ResumeRun();
    else
        log::Error("Settingsui: no run controller to let go");
}

void Settingsui::call_rate() {
    log::Info("call_rate");
}

// Null stands for two cases, an index outside 0 to 2 and a toggle that isn't set; FlipToggle logs
// both the same way.
UiAnimator* Settingsui::Toggle(int toggle) const {
    switch (toggle) {
        case kSoundToggle:
            return soundBtn.get();
        case kMusicToggle:
            return musicBtn.get();
        case kVibrationToggle:
            return vibrationBtn.get();
        default:
            return nullptr;
    }
}

void Settingsui::FlipToggle(int toggle) {
    if (UiAnimator* t = Toggle(toggle))
        OnOrOFF(*t);
    else
        log::Error(Cat("Settingsui: no toggle ", toggle));
}

void Settingsui::ApplyMusic() {
    if (UiAnimator* t = musicBtn.get())
        OnOffMuisc(*t);
    else
        log::Error("Settingsui: no music toggle");
}

void Settingsui::ApplySounds() {
    if (UiAnimator* t = soundBtn.get())
        OnOffSounds(*t);
    else
        log::Error("Settingsui: no sound toggle");
}

void Settingsui::ApplyVibration() {
    if (UiAnimator* t = vibrationBtn.get())
        OnOffVibration(*t);
    else
        log::Error("Settingsui: no vibration toggle");
}

}  // namespace fc

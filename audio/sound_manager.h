// All music and effects go through the scene's sound manager; the older sound component and
// the button click companion sit beside it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class AudioClip;
class AudioSource;
using ClipPtr = std::shared_ptr<const AudioClip>;

class SoundManager;

// What every SoundManager shares, for the whole run of the app.
struct SoundManagerState {
    bool ismutemusic = false;
    bool ismutesound = false;
    Ref<SoundManager> obj;
};

class SoundManager final : public Component {
    FC_COMPONENT(SoundManager)
public:
    std::vector<Ref<AudioSource>> MUSICSOURCE;
    Ref<AudioSource> SORUCE1;
    Ref<AudioSource> SOURCE2;
    Ref<AudioSource> SOURCE3;
    Ref<AudioSource> SOURCE4;
    std::vector<ClipPtr> bg_music_clip;
    std::vector<ClipPtr> source1clips;
    std::vector<ClipPtr> source2clips;
    std::vector<ClipPtr> source3clips;
    std::vector<ClipPtr> source4clips;
    bool PlayMusicDefault = true;
    bool PlayMusicLoop = true;
    float bgMusicDelay = 0;

    // The process-wide state (SoundManagerState), one struct: survives scene reloads, assigned back
    // to its initial values on a fresh launch.
    static inline SoundManagerState state;
    static inline bool& ismutemusic = state.ismutemusic;
    static inline bool& ismutesound = state.ismutesound;
    static inline Ref<SoundManager>& obj = state.obj;

    void OnCreated() override;
    void PlayBgM(bool sloop, float _delay);
    void PlayBgOf(int clipIndex, bool needLoop, float _delay);
    void StopBgM();
    void PlaySource1Clip(int clipindex, float delayy);
    void PlaySource2Clip(int clipindex, float delayy);
    void PlaySource3Clip(int clipindex, float delayy, const std::string& Empty = "");
    void PlaySource4Clip(int clipindex, float delayy);
    void playButtonSound(int clipindex);
    void setPitch(float _pitch);
    void stopBikeSound();
    void StopSource2();
    bool IsSource2Playing() const;
    void EnableMusic();
    void DisableMusic();
    void EnableSounds();
    void DisableSounds();
    const MethodTable& Methods() const override;
};

// The older sound component the run controller still calls.
class AudioManager final : public Component {
    FC_COMPONENT(AudioManager)
public:
    Ref<AudioSource> backgroundMusic;
    Ref<AudioSource> tokenSound;
    Ref<AudioSource> scoreSound;
    Ref<AudioSource> deathSound;
    Ref<AudioSource> buttonClickSound;
    Ref<AudioSource> skinSwitchSound;
    bool soundIsOn = true;

    void ButtonClickSound();
    void DeathSound();
    void SkinSwitchSound();
    void StopBackgroundMusic() {}
    void PlayBackgroundMusic() {}
    void TokenSound() {}
    void ScoreSound() {}
    const MethodTable& Methods() const override;
};

// Makes the button on its object click.
class ButtonSound final : public Component {
    FC_COMPONENT(ButtonSound)
public:
    void OnSceneStart() override;
};

}  // namespace fc

/*
 * Plays music and effects on the scene's audio sources, gated by two process-wide mute flags, one
 * for music and one for effects. A play call checks its flag and then goes through Start, which
 * swaps the clip on the source. OnCreated makes the new manager the current one, starts the music
 * and then applies the stored settings. The enable and disable methods change flag and sources
 * together but do not write the store. The older component's click and the button listener find
 * the current manager through obj at the moment they play.
 */
#include "audio/sound_manager.h"

#include <functional>
#include <optional>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_button.h"
#include "run/game_enums.h"

namespace fc {

// Assigning in place matters: ismutemusic, ismutesound and obj are references into state, so they
// see the reset values.
FC_ON_FRESH_LAUNCH([] { SoundManager::state = {}; });

namespace {

constexpr int kBackgroundMusic = 0;
constexpr int kClickClip = 0;
// Also the fallback when a setting is read, so music and sounds are on until something else has
// been stored.
constexpr int kSettingOn = 1;

// Starts clip `index` of `clips` on `source`, replacing whatever it played. An index outside
// the list, or a missing source, plays nothing and leaves the source alone.
void Start(AudioSource* source, const std::vector<ClipPtr>& clips, int index, float delay,
           std::optional<bool> loop = {}) {
    // The negative check comes first, because a negative index cast to size_t would become a huge
    // number.
    if (!source || index < 0 || static_cast<size_t>(index) >= clips.size()) return;
    source->SetClip(clips[static_cast<size_t>(index)]);
    // Without a loop argument the source keeps its own loop setting; the effects rely on this,
    // while music always passes one.
    if (loop) source->SetLoop(*loop);
    // A zero or negative delay starts the clip at once.
    if (delay > 0)
        source->PlayDelayed(delay);
    else
        source->Play();
}

// Music plays on the first source of the list only, although enabling and disabling go through the
// whole list.
AudioSource* FirstOf(const std::vector<Ref<AudioSource>>& sources) {
    return sources.empty() ? nullptr : sources.front().get();
}

}  // namespace

const MethodTable& SoundManager::Methods() const {
    // Built on the first call and shared by every instance. A method has to be added here to be
    // found by name through this table.
    static const MethodTable table = MethodTable::For<SoundManager>()
                                         .Add("StopBgM", &SoundManager::StopBgM)
                                         .Add("playButtonSound", &SoundManager::playButtonSound)
                                         .Add("stopBikeSound", &SoundManager::stopBikeSound)
                                         .Add("StopSource2", &SoundManager::StopSource2)
                                         .Add("EnableMusic", &SoundManager::EnableMusic)
                                         .Add("DisableMusic", &SoundManager::DisableMusic)
                                         .Add("EnableSounds", &SoundManager::EnableSounds)
                                         .Add("DisableSounds", &SoundManager::DisableSounds);
    return table;
}

void SoundManager::OnCreated() {
    obj = this;
    // Runs before the stored setting is read, so with music switched off in the store DisableMusic
    // below silences what was just started. If ismutemusic is still set from an earlier scene,
    // this call does nothing.
    if (PlayMusicDefault) PlayBgM(PlayMusicLoop, bgMusicDelay);
    KeyValueStore& store = Store();
    // Any stored value other than 1 counts as off. The on branch writes the value back, so the key
    // exists after the first start.
    if (store.GetInt(kMusicIsOnKey, kSettingOn) == kSettingOn)
        store.SetInt(kMusicIsOnKey, kSettingOn);
    else
        DisableMusic();
    if (store.GetInt(kSoundsIsOnKey, kSettingOn) == kSettingOn)
        store.SetInt(kSoundsIsOnKey, kSettingOn);
    else
        DisableSounds();
    log::Info(Cat("musicIsOn ", store.GetInt(kMusicIsOnKey, kSettingOn)));
    log::Info(Cat("soundsIsOn ", store.GetInt(kSoundsIsOnKey, kSettingOn)));
}

void SoundManager::PlayBgM(bool sloop, float _delay) {
    PlayBgOf(kBackgroundMusic, sloop, _delay);
}

void SoundManager::PlayBgOf(int clipIndex, bool needLoop, float _delay) {
    // A request made while music is muted is dropped, not remembered; EnableMusic starts the
    // background clip itself.
    if (ismutemusic) return;
    Start(FirstOf(MUSICSOURCE), bg_music_clip, clipIndex, _delay, needLoop);
}

void SoundManager::StopBgM() {
    if (ismutemusic) return;
    if (AudioSource* music = FirstOf(MUSICSOURCE)) music->Stop();
}

void SoundManager::PlaySource1Clip(int clipindex, float delayy) {
    // Shares its source with playButtonSound, so whichever is called later replaces the other's
    // clip.
    if (!ismutesound) Start(SORUCE1.get(), source1clips, clipindex, delayy);
}

void SoundManager::PlaySource2Clip(int clipindex, float delayy) {
    if (!ismutesound) Start(SOURCE2.get(), source2clips, clipindex, delayy);
}

// The string parameter is ignored.
void SoundManager::PlaySource3Clip(int clipindex, float delayy, const std::string& /*Empty*/) {
    if (!ismutesound) Start(SOURCE3.get(), source3clips, clipindex, delayy);
}

void SoundManager::PlaySource4Clip(int clipindex, float delayy) {
    if (ismutesound) return;
    AudioSource* source = SOURCE4.get();
    // Never cut its own sound short (a delayed start still waiting counts as playing).
    if (source && source->IsPlaying()) return;
    // Reached only when the source is idle or missing; Start handles the missing one.
    Start(source, source4clips, clipindex, delayy);
}

void SoundManager::playButtonSound(int clipindex) {
    if (!ismutesound) Start(SORUCE1.get(), source1clips, clipindex, 0);
}

void SoundManager::setPitch(float _pitch) {
    // Not gated by the mute flag, so a pitch set while sounds are off is still applied to the
    // source.
    if (AudioSource* source = SOURCE4.get()) source->SetPitch(_pitch);
}

void SoundManager::stopBikeSound() {
    // While sounds are muted this returns without touching the source, and StopSource2 does the
    // same.
    if (ismutesound) return;
    if (AudioSource* source = SOURCE4.get()) source->Stop();
}

void SoundManager::StopSource2() {
    if (ismutesound) return;
    if (AudioSource* source = SOURCE2.get()) source->Stop();
}

bool SoundManager::IsSource2Playing() const {
    const AudioSource* source = SOURCE2.get();
    // Reports the source's own state without looking at ismutesound; a missing source counts as
    // not playing.
    return source && source->IsPlaying();
}

void SoundManager::EnableMusic() {
    for (const Ref<AudioSource>& ref : MUSICSOURCE) {
        if (AudioSource* source = ref.get()) {
            source->SetEnabled(true);
            source->SetMute(false);
        }
    }
    // Must be cleared before PlayBgM, which returns early while it is set. The sources are enabled
    // and unmuted first, so the clip starts on a usable one.
    ismutemusic = false;
    // Always looped and without delay, whatever PlayMusicLoop and bgMusicDelay say.
    PlayBgM(true, 0);
    log::Info("EnableMusic");
}

void SoundManager::DisableMusic() {
    log::Info("DisableMusic");
    // From here on PlayBgOf and StopBgM do nothing until EnableMusic clears the flag.
    ismutemusic = true;
    for (const Ref<AudioSource>& ref : MUSICSOURCE) {
        if (AudioSource* source = ref.get()) {
            source->SetEnabled(false);
            source->SetMute(true);
        }
    }
}

void SoundManager::EnableSounds() {
    // Unlike EnableMusic, nothing is started here; effects are heard again from the next play
    // call.
    ismutesound = false;
    // Pointers to the members, so both passes below work on the manager's own references. Empty
    // ones are skipped.
    const Ref<AudioSource>* effects[] = {&SORUCE1, &SOURCE2, &SOURCE3, &SOURCE4};
    for (const Ref<AudioSource>* ref : effects)
        if (AudioSource* source = ref->get()) source->SetEnabled(true);
    for (const Ref<AudioSource>* ref : effects)
        if (AudioSource* source = ref->get()) source->SetMute(false);
}

void SoundManager::DisableSounds() {
    // The flag blocks new effects, and the passes below disable and mute the four sources.
    // AudioManager's own sources are not among them.
    ismutesound = true;
    const Ref<AudioSource>* effects[] = {&SORUCE1, &SOURCE2, &SOURCE3, &SOURCE4};
    for (const Ref<AudioSource>* ref : effects)
        if (AudioSource* source = ref->get()) source->SetEnabled(false);
    for (const Ref<AudioSource>* ref : effects)
        if (AudioSource* source = ref->get()) source->SetMute(true);
}

// --- The older sound component ---------------------------------------------------------------

const MethodTable& AudioManager::Methods() const {
    static const MethodTable table =
        MethodTable::For<AudioManager>()
            .Add("ButtonClickSound", &AudioManager::ButtonClickSound)
            .Add("DeathSound", &AudioManager::DeathSound)
            .Add("SkinSwitchSound", &AudioManager::SkinSwitchSound)
            .Add("StopBackgroundMusic", &AudioManager::StopBackgroundMusic)
            .Add("PlayBackgroundMusic", &AudioManager::PlayBackgroundMusic)
            .Add("TokenSound", &AudioManager::TokenSound)
            .Add("ScoreSound", &AudioManager::ScoreSound);
    return table;
}

void AudioManager::ButtonClickSound() {
    // Governed by the manager's ismutesound, not by soundIsOn; without a current manager the click
    // is silent.
    if (SoundManager* sound = SoundManager::obj.get()) sound->PlaySource3Clip(kClickClip, 0);
}

void AudioManager::DeathSound() {
    // Follows its own switch only, not the sound manager's.
    if (!soundIsOn) return;
    if (AudioSource* source = deathSound.get()) source->Play();
}

void AudioManager::SkinSwitchSound() {
    // As with DeathSound, soundIsOn alone decides, so muting the sound manager does not silence
    // this.
    if (!soundIsOn) return;
    if (AudioSource* source = skinSwitchSound.get()) source->Play();
}

// --- Button clicks ---------------------------------------------------------------------------

void ButtonSound::OnSceneStart() {
    // One listener shared by every button; it clicks through whichever sound manager is current.
    static const std::function<void()> click = [] {
        // Looked up at each click, since a scene reload can replace the manager after the listener
        // was added.
        if (SoundManager* sound = SoundManager::obj.get()) sound->PlaySource3Clip(kClickClip, 0);
    };
    if (!SoundManager::obj) return;  // no sound manager yet: this button stays silent
    // An object without a UiButton is left alone.
    if (UiButton* button = object().Get<UiButton>()) button->AddListener(click);
}

}  // namespace fc

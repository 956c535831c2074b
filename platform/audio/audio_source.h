// A speaker in the scene: plays one clip at a time through the world's AudioMixer.
//
// Settings (copied when a template is cloned; what is playing is not):
//   clip    the clip to play; giving a different one stops what was playing
//   loop    start over at the end instead of ending
//   mute    plays on unheard: the position advances and a clip that doesn't loop still ends,
//           so unmuting is heard from wherever the sound has got to
//   volume  0..1, a plain gain on the clip's samples
//   pitch   playback rate, 1 the clip's own speed; 2 plays an octave up and ends in half the
//           time. Resampled with linear interpolation. Kept within kMinPitch..kMaxPitch.
// A late clip (AudioClip::Late) plays as silence until its samples arrive, keeping its time; it
// is then heard from wherever the play has got to, fading up over kArrivalFadeSeconds.
// Changes of volume, mute and pitch are heard from the next frame's chunk of sound; volume and
// mute glide there over the mixer's kFadeSeconds, and a play cut short by Stop, a new Play,
// another clip, a lost speaker or the source's end fades out over that time (see AudioMixer).
//
// Playback:
//   Play()            starts the clip from its beginning, in this frame's chunk of sound.
//                     Whatever the source was playing or waiting to play stops first, so Play
//                     on a playing source restarts it. Without a clip (or with an empty one)
//                     it only stops.
//   PlayDelayed(s)    the same, but the sound starts after s seconds of GAME time, counted
//                     from this frame's chunk: the wait stands still while the world's time
//                     scale is 0 and runs faster or slower with it. It starts on the very
//                     sample where the wait runs out, not at a frame boundary. Once started,
//                     the sound plays on the wall clock like any other.
//   Stop()            ends the sound, or the wait, at once.
//   IsPlaying()       true from Play or PlayDelayed until the sound ends, stops, is replaced
//                     or loses its speaker. It is also true during the wait before a delayed
//                     start: "leave it alone while it is still playing" guards must hold
//                     against a request that hasn't started yet, or a second request during the
//                     wait would replace the first.
//   PlaybackSeconds() where the sound is in its clip, in the clip's own seconds (at pitch 2 it
//                     moves two seconds per second); 0 while waiting and when not playing.
//
// The speaker: a source that is not active and enabled (component disabled, its object or a
// parent hidden) is silent. Losing the speaker stops it like Stop(), and Play or PlayDelayed
// while it is away do nothing; getting it back resumes nothing.
//
// A source joins the world's mixer when it is created (or at its first Play, if that comes
// sooner, as during the build of a scene) and leaves it when it is destroyed. Frame thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/audio/play_event.h"
#include "platform/core/component.h"

namespace fc {

class AudioMixer;

class AudioSource final : public Component {
    FC_COMPONENT(AudioSource)
public:
    static constexpr float kMinPitch = 1.0f / 16;
    static constexpr float kMaxPitch = 16.0f;
    static constexpr double kArrivalFadeSeconds = 0.5;

    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const ClipPtr& clip() const { return clip_; }
    void SetClip(ClipPtr clip);
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    bool mute() const { return mute_; }
    void SetMute(bool on) { mute_ = on; }
    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // clamped to kMinPitch..kMaxPitch

    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    bool IsPlaying() const { return state_ != State::Stopped; }
    // True only during the wait of a delayed start.
    bool IsWaitingToStart() const { return state_ == State::Waiting; }
    double PlaybackSeconds() const;

    void OnCreated() override;
    void OnHidden() override;
    void OnDestroyed() override;

private:
    friend class AudioMixer;
    enum class State { Stopped, Waiting, Playing };

    void Start(double delaySeconds);
    void JoinMixer();
    void LeaveMixer();
    void Begin(uint64_t clock);
    void Halt(PlayEnd why);
    void Halt(PlayEnd why, uint64_t clock);
    // The mixer's call, once a frame: adds this frame's `frames` output frames into `mix`
    // (interleaved stereo at `outputRate`). The chunk starts at mixer clock `chunkStart`, and
    // `gameSeconds` of game time pass during it. With no `mix` (nothing listens), the play
    // only keeps time: it begins, loops and ends on the very frames it would have sounded.
    void Render(float* mix, size_t frames, int outputRate, double gameSeconds, uint64_t chunkStart);

    // Settings.
    ClipPtr clip_;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;

    // Playback, never copied.
    State state_ = State::Stopped;
    double position_ = 0;    // in frames of the clip
    double delay_ = 0;       // game seconds left before a delayed start
    uint64_t event_ = 0;     // the mixer's log entry of what is playing
    float heard_ = 0;        // the gain last heard, gliding toward mute ? 0 : volume
    bool arriving_ = false;  // the clip was late: the gain rises over kArrivalFadeSeconds
    AudioMixer* mixer_ = nullptr;
};

}  // namespace fc

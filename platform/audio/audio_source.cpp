#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace fc {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      loop_(other.loop_),
      mute_(other.mute_),
      volume_(other.volume_),
      pitch_(other.pitch_) {}

AudioSource::~AudioSource() {
    LeaveMixer();
}

void AudioSource::SetClip(ClipPtr clip) {
    if (clip == clip_) return;
    Halt(PlayEnd::Replaced);
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) {
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float p) {
    pitch_ = std::isnan(p) ? 1.0f : std::clamp(p, kMinPitch, kMaxPitch);
}

void AudioSource::Play() {
    Start(0);
}

void AudioSource::PlayDelayed(float seconds) {
    Start(seconds);
}

void AudioSource::Stop() {
    Halt(PlayEnd::Stopped);
}

double AudioSource::PlaybackSeconds() const {
    if (state_ != State::Playing || !clip_) return 0;
    return position_ / clip_->sampleRate();
}

void AudioSource::OnCreated() {
    JoinMixer();
}

void AudioSource::OnHidden() {
    Halt(PlayEnd::Silenced);
}

void AudioSource::OnDestroyed() {
    Halt(PlayEnd::Silenced);
    LeaveMixer();
}

void AudioSource::Start(double delaySeconds) {
    if (!IsActiveAndEnabled()) return;  // no speaker
    JoinMixer();
    Halt(PlayEnd::Replaced);
    if (!clip_ || clip_->frameCount() == 0) return;
    position_ = 0;
    if (delaySeconds > 0) {
        state_ = State::Waiting;
        delay_ = delaySeconds;
        return;
    }
    Begin(mixer_->Clock());
}

void AudioSource::JoinMixer() {
    if (mixer_) return;
    mixer_ = &world().Get<AudioMixer>();
    mixer_->Join(this);
}

void AudioSource::LeaveMixer() {
    if (!mixer_) return;
    mixer_->Leave(this);
    mixer_ = nullptr;
}

void AudioSource::Begin(uint64_t clock) {
    state_ = State::Playing;
    position_ = 0;
    delay_ = 0;
    heard_ = mute_ ? 0.0f : volume_;  // a clip's start is its own attack
    arriving_ = false;
    event_ = mixer_->OpenEvent(object().name, clip_->name(), clock);
}

void AudioSource::Halt(PlayEnd why) {
    Halt(why, mixer_ ? mixer_->Clock() : 0);
}

void AudioSource::Halt(PlayEnd why, uint64_t clock) {
    if (state_ == State::Playing && mixer_) {
        mixer_->CloseEvent(event_, clock, why);
        // Cut short: it fades out from where it had got to instead of stopping mid-waveform.
        if (why != PlayEnd::Ended && clip_ && heard_ > 0) {
            const double step =
                static_cast<double>(pitch_) * clip_->sampleRate() / mixer_->SampleRate();
            mixer_->AddTail({clip_, position_, step, loop_, heard_, clock, 0});
        }
    }
    state_ = State::Stopped;
    position_ = 0;
    delay_ = 0;
}

namespace {
// Where `count` steps from `position` lead, worked out at once where that is the same to the
// bit as stepping one at a time: both whole multiples of a small power of two (as a clip played
// at the output's own rate is), every place on the way is then exact. Infinity otherwise.
double ExactlyAhead(double position, double step, size_t count) {
    constexpr double kUnits = 0x1p20;  // per frame
    constexpr double kBelow = 0x1p32;  // keeps every place's units well under 2^53
    auto whole = [](double units) { return units == std::floor(units); };
    const double n = static_cast<double>(count);
    if (!(position >= 0 && step >= 0 && position < kBelow && step < kBelow && n < kBelow))
        return HUGE_VAL;
    if (!whole(position * kUnits) || !whole(step * kUnits)) return HUGE_VAL;
    const double after = position + n * step;
    return after < kBelow ? after : HUGE_VAL;
}
}  // namespace

void AudioSource::Render(float* mix, size_t frames, int outputRate, double gameSeconds,
                         uint64_t chunkStart) {
    if (state_ == State::Stopped) return;
    if (!IsActiveAndEnabled()) {
        // Lost its speaker without being told (hidden while its scene was being built).
        Halt(PlayEnd::Silenced, chunkStart);
        return;
    }
    size_t begin = 0;
    if (state_ == State::Waiting) {
        // The wait runs out `at` output frames into this chunk: game time passes evenly over
        // the chunk, gameSeconds in all.
        double at = 0;
        if (delay_ > 0) at = gameSeconds > 0 ? delay_ / gameSeconds * frames : HUGE_VAL;
        if (frames == 0 || at > frames - 0.5) {
            delay_ -= gameSeconds;
            return;
        }
        begin = std::min(frames - 1, static_cast<size_t>(std::llround(at)));
        Begin(chunkStart + begin);
    }

    const AudioClip& clip = *clip_;
    const size_t length = clip.frameCount();
    const double end = static_cast<double>(length);
    const double step = static_cast<double>(pitch_) * clip.sampleRate() / outputRate;
    // A late clip is silence until its samples come, then rises from nothing.
    const bool ready = clip.Ready();
    const float target = mute_ || !mix || !ready ? 0.0f : volume_;
    if (!mix) {
        // Only the time: the same steps as below, without a sample looked at.
        heard_ = 0;
        double position = position_;
        if (const double after = ExactlyAhead(position, step, frames - begin); after < end) {
            position_ = after;
            return;
        }
        for (size_t j = begin; j < frames; ++j) {
            position += step;
            if (position >= end) {
                if (!loop_) {
                    position_ = position;
                    Halt(PlayEnd::Ended, chunkStart + j + 1);
                    return;
                }
                position -= end * std::floor(position / end);
            }
        }
        position_ = position;
        return;
    }
    if (!ready) {
        heard_ = 0;
        arriving_ = true;
    } else if (arriving_ && heard_ >= target) {
        arriving_ = false;  // faded up: later changes glide as usual
    }
    const float glide = 1.0f / static_cast<float>(mixer_->FadeFrames());
    const float rise =
        arriving_ ? static_cast<float>(1.0 / (kArrivalFadeSeconds * outputRate)) : glide;
    for (size_t j = begin; j < frames; ++j) {
        // A change of mute or volume glides to its new gain rather than stepping there.
        if (heard_ < target)
            heard_ = std::min(target, heard_ + rise);
        else if (heard_ > target)
            heard_ = std::max(target, heard_ - glide);
        const float gain = heard_;
        if (gain > 0) {
            // Linear interpolation between the frame at or before the position and the next
            // one: the clip's start again when looping, its last frame held otherwise.
            const size_t i = static_cast<size_t>(position_);
            const float frac = static_cast<float>(position_ - static_cast<double>(i));
            const size_t next = i + 1 < length ? i + 1 : (loop_ ? 0 : length - 1);
            const StereoFrame a = clip.Frame(i);
            const StereoFrame b = clip.Frame(next);
            mix[2 * j] += gain * (a.left + (b.left - a.left) * frac);
            mix[2 * j + 1] += gain * (a.right + (b.right - a.right) * frac);
        }
        position_ += step;
        if (position_ >= end) {
            if (!loop_) {
                Halt(PlayEnd::Ended, chunkStart + j + 1);
                return;
            }
            position_ -= end * std::floor(position_ / end);
        }
    }
}

}  // namespace fc

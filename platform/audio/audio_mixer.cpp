/*
 * Turns frame time into sound. Advance works out how many output frames are owed, lets the sources
 * and then the fade-out tails render into one chunk, clamps it, and passes it to the history and,
 * when the device is on, to the ring that PullDeviceOutput empties on its own thread. clock_ moves
 * last, so everything rendered in a frame shares the chunk's start clock. The play log is
 * separate: OpenEvent gives out ids that CloseEvent later looks up.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace fc {

namespace {
constexpr double kDefaultHistorySeconds = 10;

size_t FramesOf(double seconds, int rate) {
    // Negative lengths count as 0. At 48000 Hz the 0.006 s fade is 288 frames, the cushion 1600
    // and the device buffer 4800.
    return static_cast<size_t>(std::llround(std::max(0.0, seconds) * rate));
}
}  // namespace

AudioMixer::AudioMixer(World& world) : world_(world) {
    historyFrames_ = FramesOf(kDefaultHistorySeconds, sampleRate_);
    ring_ = std::make_unique<StereoRing>(FramesOf(kDeviceBufferSeconds, sampleRate_));
    cushionFrames_ = FramesOf(kDeviceCushionSeconds, sampleRate_);
    // At least one frame, since at a very low rate the fade would round to 0 and a tail would
    // never sound.
    fadeFrames_ = std::max<size_t>(1, FramesOf(kFadeSeconds, sampleRate_));
}

AudioMixer::~AudioMixer() {
    // Sources outliving the mixer (the world removes them first, so only in odd set-ups) must
    // not reach back into it.
    for (AudioSource* s : sources_) s->mixer_ = nullptr;
}

bool AudioMixer::SetSampleRate(int hz) {
    if (hz <= 0 || clock_ > 0 || deviceOutput_) {
        log::Error(Cat("audio mixer: can't change the sample rate to ", hz,
                       clock_ > 0 || deviceOutput_ ? " once sound is flowing" : ""));
        return false;
    }
    // Taken back to seconds while sampleRate_ is still the old rate, so the history keeps its
    // length in time: 480000 frames at 48000 Hz become 441000 at 44100.
    const double historySeconds = static_cast<double>(historyFrames_) / sampleRate_;
    sampleRate_ = hz;
    elapsed_ = 0;
    historyFrames_ = FramesOf(historySeconds, hz);
    ring_ = std::make_unique<StereoRing>(FramesOf(kDeviceBufferSeconds, hz));
    cushionFrames_ = FramesOf(kDeviceCushionSeconds, hz);
    fadeFrames_ = std::max<size_t>(1, FramesOf(kFadeSeconds, hz));
    return true;
}

void AudioMixer::Join(AudioSource* source) {
    sources_.push_back(source);
}

void AudioMixer::Leave(AudioSource* source) {
    std::erase(sources_, source);
}

void AudioMixer::Advance() {
    const FrameTime& time = world_.Time();
    // Summed over the whole run, not rounded frame by frame, so fractions carry over: at 144
    // frames a second and 48000 Hz the chunks are 333, 333 and 334 frames.
    elapsed_ += time.unscaledDeltaTime;
    // The frames the wall clock owes; the small allowance keeps float frame times such as
    // 1/60 s from losing a frame to rounding.
    const auto owed = static_cast<uint64_t>(std::floor(elapsed_ * sampleRate_ + 1e-6));
    // Guards the unsigned subtraction, which would wrap to a huge count if owed were below clock_.
    const size_t frames = owed > clock_ ? static_cast<size_t>(owed - clock_) : 0;

    if (!listened_ && !deviceOutput_) {
        for (AudioSource* s : sources_)
            s->Render(nullptr, frames, sampleRate_, time.deltaTime, clock_);
        tails_.clear();
        clock_ += frames;
        historyStart_ = clock_;
        return;
    }
    chunk_.assign(frames * 2, 0.0f);
    for (AudioSource* s : sources_)
        s->Render(chunk_.data(), frames, sampleRate_, time.deltaTime, clock_);
    // After the sources, so that a tail handed over while they render can still sound in this
    // chunk.
    RenderTails(chunk_.data(), frames, clock_);
    // Clamped once, after all the adding: 0.8 and 0.7 sum to 1.5 and become 1. Clamping earlier
    // would lose sound that a later source of opposite sign cancels.
    for (float& v : chunk_) v = std::clamp(v, -1.0f, 1.0f);

    history_.insert(history_.end(), chunk_.begin(), chunk_.end());
    // Trimmed in halves so that keeping the history costs little per frame.
    if (history_.size() > 4 * historyFrames_) {
        // Sizes here are in floats, two per frame. With 10 s at 48000 Hz the history grows past
        // 1920000 floats (20 s) and is cut to the latest 960000; historyStart_ counts frames,
        // hence drop / 2.
        const size_t drop = history_.size() - 2 * historyFrames_;
        history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop));
        historyStart_ += drop / 2;
    }

    if (deviceOutput_ && frames > 0) {
        const size_t queued = ring_->Write(chunk_.data(), frames);
        if (queued < frames) dropped_.fetch_add(frames - queued, std::memory_order_relaxed);
    }
    clock_ += frames;
}

void AudioMixer::AddTail(Tail tail) {
    if (!listened_ && !deviceOutput_) return;  // nobody would hear it
    // An empty clip must not get in: RenderTails would take length - 1 of zero and divide by its
    // length.
    if (!tail.clip || tail.clip->frameCount() == 0 || tail.gain <= 0) return;
    tails_.push_back(std::move(tail));
}

void AudioMixer::RenderTails(float* mix, size_t frames, uint64_t chunkStart) {
    const double fade = static_cast<double>(fadeFrames_);
    for (Tail& t : tails_) {
        const AudioClip& clip = *t.clip;
        const size_t length = clip.frameCount();
        const double end = static_cast<double>(length);
        // A tail starting inside this chunk skips ahead: start 1000 in a chunk from 800 begins at
        // frame 200. One carried over from an earlier chunk begins at 0.
        size_t j = t.start > chunkStart ? static_cast<size_t>(t.start - chunkStart) : 0;
        for (; j < frames && t.done < fadeFrames_; ++j, ++t.done) {
            // A raised-cosine fall: no corner where it starts or where it reaches silence.
            const double x = (static_cast<double>(t.done) + 1) / (fade + 1);
            // With 288 fade frames x runs from 1/289 to 288/289, so the first frame is just under
            // full gain, the middle near half and the last just above silence.
            const float g = t.gain * static_cast<float>(0.5 + 0.5 * std::cos(x * 3.14159265358979));
            const size_t i = static_cast<size_t>(t.position);
            const float frac = static_cast<float>(t.position - static_cast<double>(i));
            // The neighbour to blend with: at position 99.25 in 100 frames, a loop mixes a quarter
            // of frame 0 into frame 99, while a single play repeats frame 99.
            const size_t next = i + 1 < length ? i + 1 : (t.loop ? 0 : length - 1);
            const StereoFrame a = clip.Frame(i);
            const StereoFrame b = clip.Frame(next);
            mix[2 * j] += g * (a.left + (b.left - a.left) * frac);
            mix[2 * j + 1] += g * (a.right + (b.right - a.right) * frac);
            t.position += t.step;
            if (t.position >= end) {
                if (!t.loop) {
                    t.done = fadeFrames_;
                    break;
                }
                // The floor takes off as many whole lengths as needed, so a step longer than the
                // clip still lands inside: 250.5 in 100 frames becomes 50.5.
                t.position -= end * std::floor(t.position / end);
            }
        }
    }
    // Unfinished tails keep their position and done count for the next chunk: one starting at
    // frame 600 of 800 plays 200 of its 288 frames now and 88 then.
    std::erase_if(tails_, [&](const Tail& t) { return t.done >= fadeFrames_; });
}

void AudioMixer::SetListened(bool on) {
    listened_ = on;
    if (on) return;
    tails_.clear();
    history_.clear();
    history_.shrink_to_fit();
    historyStart_ = clock_;
}

void AudioMixer::SetHistorySeconds(double seconds) {
    historyFrames_ = FramesOf(seconds, sampleRate_);
    // A shorter history is trimmed at once; a longer one can't bring back what is gone and only
    // fills up as new chunks come.
    if (history_.size() > 2 * historyFrames_) {
        const size_t drop = history_.size() - 2 * historyFrames_;
        history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop));
        historyStart_ += drop / 2;
    }
}

std::vector<float> AudioMixer::RenderedSamples() const {
    // A copy, which may hold up to twice the asked length, because Advance trims only past that.
    return history_;
}

std::optional<StereoFrame> AudioMixer::RenderedFrame(uint64_t clock) const {
    if (clock < historyStart_ || clock >= clock_) return std::nullopt;
    const size_t i = static_cast<size_t>(clock - historyStart_);
    return StereoFrame{history_[2 * i], history_[2 * i + 1]};
}

void AudioMixer::SetEventLimit(size_t events) {
    eventLimit_ = events;
    // firstEventId_ moves with each entry dropped, so ids already given out still find their
    // entry: with ids 0 to 3 and a limit of 2, 0 and 1 go and the front is 2.
    while (events_.size() > eventLimit_) {
        events_.pop_front();
        ++firstEventId_;
    }
}

std::vector<PlayEvent> AudioMixer::Events() const {
    return {events_.begin(), events_.end()};
}

uint64_t AudioMixer::OpenEvent(std::string source, std::string clip, uint64_t start) {
    events_.push_back({std::move(source), std::move(clip), start, std::nullopt, PlayEnd::Playing});
    const uint64_t id = firstEventId_ + events_.size() - 1;
    // With a limit of 0 the new entry goes at once; its id is still returned, and CloseEvent
    // ignores it.
    SetEventLimit(eventLimit_);
    return id;
}

void AudioMixer::CloseEvent(uint64_t id, uint64_t stop, PlayEnd why) {
    if (id < firstEventId_ || id - firstEventId_ >= events_.size()) return;  // no longer kept
    PlayEvent& e = events_[static_cast<size_t>(id - firstEventId_)];
    e.stop = stop;
    e.end = why;
}

size_t AudioMixer::PullDeviceOutput(float* out, size_t frames) {
    size_t got = 0;
    // The minimum of 1 keeps an empty ring from counting as primed when the cushion rounds to 0
    // frames.
    if (!devicePrimed_ && ring_->Size() >= std::max<size_t>(1, cushionFrames_))
        devicePrimed_ = true;
    if (devicePrimed_) {
        got = ring_->Read(out, frames);
        if (got < frames) devicePrimed_ = false;  // ran dry: build the cushion again
    }
    // Fills whatever the read left: asked for 512 with 300 queued, the device gets 300 frames of
    // sound and 212 of silence, then only silence until the cushion is back.
    std::fill(out + 2 * got, out + 2 * frames, 0.0f);
    delivered_.fetch_add(got, std::memory_order_relaxed);
    silent_.fetch_add(frames - got, std::memory_order_relaxed);
    return got;
}

DeviceStats AudioMixer::GetDeviceStats() const {
    DeviceStats s;
    // Each counter is read on its own, so the values can be from slightly different moments while
    // the device is running.
    s.deliveredFrames = delivered_.load(std::memory_order_relaxed);
    s.silentFrames = silent_.load(std::memory_order_relaxed);
    s.droppedFrames = dropped_.load(std::memory_order_relaxed);
    s.queuedFrames = ring_->Size();
    s.capacityFrames = ring_->Capacity();
    return s;
}

}  // namespace fc

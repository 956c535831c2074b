// A named piece of PCM sound: mono or stereo samples at their own sample rate, kept as floats
// or (as the game makes all of its own, half the memory) as 16-bit integers.
//
// A clip never changes once made, so any number of sources share one through ClipPtr. The
// generator helpers render a function of time into a clip (tones, noise, the synth).
//
// A late clip (Late) is the one exception: its length is known from the start and its samples
// come once, later, from any thread (Fill). Until then it plays as silence of its length, so a
// play of it keeps its time; a source fades it up when the samples arrive. What comes may
// also be a stream (Stream): the samples then come a few pieces at a time, as they are played.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fc {

class ClipStream;

// One sample frame: both channels at one instant.
struct StereoFrame {
    float left = 0;
    float right = 0;
    bool operator==(const StereoFrame&) const = default;
};

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

// The full scale of a 16-bit sample: a sample s stands for s / kPcm16Scale.
inline constexpr float kPcm16Scale = 32767.0f;

// A clip's samples as floats, whichever way the clip keeps them (interleaved).
class ClipSamples {
public:
    ClipSamples() = default;
    explicit ClipSamples(const std::vector<float>* floats) : floats_(floats) {}
    explicit ClipSamples(const std::vector<int16_t>* pcm) : pcm_(pcm) {}
    size_t size() const { return floats_ ? floats_->size() : pcm_ ? pcm_->size() : 0; }
    bool empty() const { return size() == 0; }
    float operator[](size_t i) const {
        return floats_ ? (*floats_)[i] : static_cast<float>((*pcm_)[i]) / kPcm16Scale;
    }
    // The same values, however kept.
    bool operator==(const ClipSamples& other) const;

private:
    const std::vector<float>* floats_ = nullptr;
    const std::vector<int16_t>* pcm_ = nullptr;
};

class AudioClip {
public:
    ~AudioClip();

    // `samples` are interleaved (L R L R ... when stereo). Null, with an error line, when the
    // clip can't be made: channels other than 1 or 2, a rate of 0 or less, a sample count that
    // is not a whole number of frames, or a sample that is not a finite number.
    static ClipPtr Make(std::string name, int channels, int sampleRate, std::vector<float> samples);
    // The same from 16-bit samples (kPcm16Scale is full scale), kept as they are. Null, with
    // an error line, for the same channels, rate and length faults.
    static ClipPtr MakePcm16(std::string name, int channels, int sampleRate,
                             std::vector<int16_t> samples);

    // round(seconds * sampleRate) frames; frame i holds gen(i / sampleRate). Null, with an error
    // line, on a bad rate or length or when the function gives a non-finite value.
    // A clip of `frames` frames of silence that keeps no samples: for a run where nothing
    // listens, so that plays keep their lengths without the memory. Null on a bad rate or
    // channel count.
    static ClipPtr Silent(std::string name, int channels, int sampleRate, size_t frames);

    // A clip of `frames` frames whose samples Fill gives later; silent (and not Ready) until
    // then. The caller keeps the writable pointer for Fill and hands out ClipPtr copies. Null
    // on a bad rate or channel count.
    static std::shared_ptr<AudioClip> Late(std::string name, int channels, int sampleRate,
                                           size_t frames);
    // A late clip's samples (interleaved, frameCount() * channels() of them), once, from any
    // thread. False, with an error line, when the clip is not a late one waiting for them, or
    // the samples don't fit it or are not all finite numbers: the clip stays silent then.
    bool Fill(std::vector<float> samples);
    // The same from 16-bit samples, kept as they are.
    bool Fill(std::vector<int16_t> samples);
    // A stream of the clip's samples instead (of its length and channels); the same faults
    // as Fill.
    bool Stream(std::unique_ptr<ClipStream> stream);
    // False only for a late clip still waiting for its samples.
    bool Ready() const { return ready_.load(std::memory_order_acquire); }

    static ClipPtr FromGenerator(std::string name, int sampleRate, double seconds,
                                 const std::function<float(double t)>& gen);
    static ClipPtr FromStereoGenerator(std::string name, int sampleRate, double seconds,
                                       const std::function<StereoFrame(double t)>& gen);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    size_t frameCount() const { return frames_; }
    double LengthSeconds() const {
        return static_cast<double>(frameCount()) / static_cast<double>(sampleRate_);
    }
    // Empty for a silent clip (Silent), a late one not yet filled and a streamed one.
    ClipSamples samples() const;
    // The stream a late clip was given, or null.
    const ClipStream* stream() const { return Ready() ? stream_.get() : nullptr; }

    // Frame i (i < frameCount()); a mono clip gives the same value on both channels.
    StereoFrame Frame(size_t i) const {
        assert(i < frameCount());
        if (!Ready()) return {0, 0};
        if (!pcm_.empty()) {
            if (channels_ == 1) {
                const float v = static_cast<float>(pcm_[i]) / kPcm16Scale;
                return {v, v};
            }
            return {static_cast<float>(pcm_[2 * i]) / kPcm16Scale,
                    static_cast<float>(pcm_[2 * i + 1]) / kPcm16Scale};
        }
        if (samples_.empty()) return stream_ ? StreamFrame(i) : StereoFrame{0, 0};
        if (channels_ == 1) return {samples_[i], samples_[i]};
        return {samples_[2 * i], samples_[2 * i + 1]};
    }

private:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples,
              size_t frames);
    // Whether Fill may take `count` samples now; an error line when not.
    bool CanFill(size_t count, const char* problem);
    StereoFrame StreamFrame(size_t i) const;

    std::string name_;
    int channels_;
    int sampleRate_;
    // One or the other (or neither); written once by Fill before ready_ is set, when late.
    std::vector<float> samples_;
    std::vector<int16_t> pcm_;
    std::unique_ptr<ClipStream> stream_;
    size_t frames_;
    std::atomic<bool> ready_{true};
};

}  // namespace fc

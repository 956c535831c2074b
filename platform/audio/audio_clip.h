// A named piece of PCM sound: mono or stereo float samples at their own sample rate.
//
// A clip never changes once made, so any number of sources share one through ClipPtr. The
// generator helpers render a function of time into a clip (tones, noise, the synth).
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fc {

// One sample frame: both channels at one instant.
struct StereoFrame {
    float left = 0;
    float right = 0;
    bool operator==(const StereoFrame&) const = default;
};

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // `samples` are interleaved (L R L R ... when stereo). Null, with an error line, when the
    // clip can't be made: channels other than 1 or 2, a rate of 0 or less, a sample count that
    // is not a whole number of frames, or a sample that is not a finite number.
    static ClipPtr Make(std::string name, int channels, int sampleRate, std::vector<float> samples);

    // round(seconds * sampleRate) frames; frame i holds gen(i / sampleRate). Null, with an error
    // line, on a bad rate or length or when the function gives a non-finite value.
    // A clip of `frames` frames of silence that keeps no samples: for a run where nothing
    // listens, so that plays keep their lengths without the memory. Null on a bad rate or
    // channel count.
    static ClipPtr Silent(std::string name, int channels, int sampleRate, size_t frames);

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
    // Empty for a silent clip (Silent).
    const std::vector<float>& samples() const { return samples_; }

    // Frame i (i < frameCount()); a mono clip gives the same value on both channels.
    StereoFrame Frame(size_t i) const {
        assert(i < frameCount());
        if (samples_.empty()) return {0, 0};
        if (channels_ == 1) return {samples_[i], samples_[i]};
        return {samples_[2 * i], samples_[2 * i + 1]};
    }

private:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples,
              size_t frames)
        : name_(std::move(name)),
          channels_(channels),
          sampleRate_(sampleRate),
          samples_(std::move(samples)),
          frames_(frames) {}

    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
    size_t frames_;
};

}  // namespace fc

/*
 * Builds clips and fills late ones. The factories check their input first, then go through the
 * private constructor, and answer a fault with an error line and null. A late clip starts with
 * ready_ false; Fill or Stream passes CanFill, stores the data and only then sets ready_, which is
 * what lets readers on other threads touch it. The generators render into a float vector and leave
 * the remaining checks to Make.
 */
#include "platform/audio/audio_clip.h"

#include <cmath>

#include "platform/audio/clip_stream.h"
#include "platform/core/log.h"

namespace fc {

namespace {

// Frames a generated clip of `seconds` gets, or -1 when the length can't be made.
// Why the samples can't be a clip of `channels`, or null when they can.
const char* SamplesProblem(int channels, const std::vector<float>& samples) {
    // Divides by `channels`, so the count must have passed FormatProblem, or be a made clip's own,
    // before this is called.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return "the samples are not a whole number of frames";
    for (float s : samples)
        if (!std::isfinite(s)) return "a sample is not a finite number";
    return nullptr;
}

long long GeneratedFrames(const std::string& name, int sampleRate, double seconds) {
    if (sampleRate <= 0 || !std::isfinite(seconds) || seconds < 0) {
        log::Error(Cat("audio clip \"", name, "\": can't generate ", seconds, " s at ", sampleRate,
                       " Hz"));
        return -1;
    }
    // Rounds to the nearest frame: 0.5 s at 48000 Hz is 24000 frames, and a length under half a
    // frame gives 0, which is a valid empty clip and not the -1 of a fault.
    return std::llround(seconds * sampleRate);
}

// What is wrong with a clip's channel count or rate, or null.
const char* FormatProblem(int channels, int sampleRate) {
    if (channels != 1 && channels != 2) return "channels must be 1 or 2";
    if (sampleRate <= 0) return "the sample rate must be above 0";
    return nullptr;
}

}  // namespace

ClipPtr AudioClip::Make(std::string name, int channels, int sampleRate,
                        std::vector<float> samples) {
    const char* problem = FormatProblem(channels, sampleRate);
    // Runs only when the format is good: a channel count of 0 would make the remainder in
    // SamplesProblem a division by zero.
    if (!problem) problem = SamplesProblem(channels, samples);
    if (problem) {
        log::Error(Cat("audio clip \"", name, "\": ", problem));
        return nullptr;
    }
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    return ClipPtr(
        new AudioClip(std::move(name), channels, sampleRate, std::move(samples), frames));
}

ClipPtr AudioClip::Silent(std::string name, int channels, int sampleRate, size_t frames) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        log::Error(
            Cat("audio clip \"", name, "\": a silent clip needs 1 or 2 channels and a rate"));
        return nullptr;
    }
    // No samples but a real frame count: Frame finds both vectors empty and no stream, and so
    // gives silence for each frame.
    return ClipPtr(new AudioClip(std::move(name), channels, sampleRate, {}, frames));
}

ClipPtr AudioClip::MakePcm16(std::string name, int channels, int sampleRate,
                             std::vector<int16_t> samples) {
    const char* problem = FormatProblem(channels, sampleRate);
    // Only the length needs a check here, since an integer sample can't be non-finite; the channel
    // test comes first because of the division.
    if (!problem && samples.size() % static_cast<size_t>(channels) != 0)
        problem = "the samples are not a whole number of frames";
    if (problem) {
        log::Error(Cat("audio clip \"", name, "\": ", problem));
        return nullptr;
    }
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    auto* clip = new AudioClip(std::move(name), channels, sampleRate, {}, frames);
    clip->pcm_ = std::move(samples);
    return ClipPtr(clip);
}

std::shared_ptr<AudioClip> AudioClip::Late(std::string name, int channels, int sampleRate,
                                           size_t frames) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        log::Error(Cat("audio clip \"", name, "\": a late clip needs 1 or 2 channels and a rate"));
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), channels, sampleRate, {}, frames));
    // Relaxed is enough, as no other thread can have the pointer yet. The constructor leaves
    // ready_ true, so this line is what makes the clip late.
    clip->ready_.store(false, std::memory_order_relaxed);
    return clip;
}

// `problem` is a fault the caller found already, or null. Being ready or having the wrong count
// replaces it in the error line. `count` is in samples, not frames: 100 stereo frames need 200.
bool AudioClip::CanFill(size_t count, const char* problem) {
    if (Ready())
        problem = "it has its samples already";
    else if (count != frames_ * static_cast<size_t>(channels_))
        problem = "the samples are not its length";
    if (!problem) return true;
    log::Error(Cat("audio clip \"", name_, "\": can't fill it: ", problem));
    return false;
}

bool AudioClip::Fill(std::vector<float> samples) {
    if (!CanFill(samples.size(), SamplesProblem(channels_, samples))) return false;
    samples_ = std::move(samples);
    // The release pairs with the acquire in Ready(): a thread that sees true also sees the samples
    // moved in above. Setting it before the move would let a reader into a vector that is still
    // changing.
    ready_.store(true, std::memory_order_release);
    return true;
}

bool AudioClip::Fill(std::vector<int16_t> samples) {
    if (!CanFill(samples.size(), nullptr)) return false;
    pcm_ = std::move(samples);
    ready_.store(true, std::memory_order_release);
    return true;
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples,
                     size_t frames)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      samples_(std::move(samples)),
      frames_(frames) {}

// Defined here because the header only forward-declares ClipStream, and destroying the unique_ptr
// needs the whole type.
AudioClip::~AudioClip() = default;

bool AudioClip::Stream(std::unique_ptr<ClipStream> stream) {
    const char* problem = nullptr;
    if (!stream)
        problem = "no stream came";
    else if (stream->Frames() != frames_ || stream->Channels() != channels_)
        problem = "the stream is not its length and channels";
    // The count passed is the clip's own, so the length test can't fail here; what decides is
    // `problem` and whether the clip is ready already.
    if (!CanFill(frames_ * static_cast<size_t>(channels_), problem)) return false;
    stream_ = std::move(stream);
    ready_.store(true, std::memory_order_release);
    return true;
}

StereoFrame AudioClip::StreamFrame(size_t i) const {
    return stream_->Frame(i);
}

ClipSamples AudioClip::samples() const {
    // Tested before the vectors are looked at, as another thread may be filling them. The view
    // returned points into this clip, so it must not outlive it.
    if (!Ready()) return {};
    return pcm_.empty() ? ClipSamples(&samples_) : ClipSamples(&pcm_);
}

bool ClipSamples::operator==(const ClipSamples& other) const {
    // Clips kept the same way compare their stored values directly. A mixed pair compares as
    // floats, exactly and without tolerance: 32767 equals 1.0f. Two views of nothing have size 0
    // and are equal.
    if (pcm_ && other.pcm_) return *pcm_ == *other.pcm_;
    if (floats_ && other.floats_) return *floats_ == *other.floats_;
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] != other[i]) return false;
    return true;
}

ClipPtr AudioClip::FromGenerator(std::string name, int sampleRate, double seconds,
                                 const std::function<float(double t)>& gen) {
    const long long frames = GeneratedFrames(name, sampleRate, seconds);
    if (frames < 0) return nullptr;
    std::vector<float> samples(static_cast<size_t>(frames));
    // Time comes from the frame index and is not summed step by step, so rounding errors don't
    // pile up: frame 24000 at 48000 Hz is at 0.5 s.
    for (long long i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = gen(static_cast<double>(i) / sampleRate);
    return Make(std::move(name), 1, sampleRate, std::move(samples));
}

ClipPtr AudioClip::FromStereoGenerator(std::string name, int sampleRate, double seconds,
                                       const std::function<StereoFrame(double t)>& gen) {
    const long long frames = GeneratedFrames(name, sampleRate, seconds);
    if (frames < 0) return nullptr;
    // Two slots per frame, left at 2i and right at 2i + 1, which is the interleaving Make expects
    // for two channels.
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (long long i = 0; i < frames; ++i) {
        const StereoFrame f = gen(static_cast<double>(i) / sampleRate);
        samples[2 * static_cast<size_t>(i)] = f.left;
        samples[2 * static_cast<size_t>(i) + 1] = f.right;
    }
    return Make(std::move(name), 2, sampleRate, std::move(samples));
}

}  // namespace fc

// Clips, sources and listening helpers shared by the audio tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace fc::test {

inline constexpr int kRate = AudioMixer::kDefaultSampleRate;
inline constexpr float kFrameSeconds = 1.0f / 60;
inline constexpr uint64_t kChunk = 800;  // output frames of one 60 Hz frame
inline constexpr float kRampStep = 1e-5f;

// A mono clip holding `value` throughout.
inline ClipPtr Constant(std::string name, float value, size_t frames, int rate = kRate) {
    return AudioClip::Make(std::move(name), 1, rate, std::vector<float>(frames, value));
}

// A mono clip whose frame i holds base + i * kRampStep, so what is heard tells where in the clip
// the source is.
inline ClipPtr Ramp(std::string name, size_t frames, float base = 0.0f, int rate = kRate) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = base + static_cast<float>(i) * kRampStep;
    return AudioClip::Make(std::move(name), 1, rate, std::move(s));
}

inline AudioSource& NewSource(World& world, std::string name, ClipPtr clip) {
    auto& s = world.Create(std::move(name)).Add<AudioSource>();
    s.SetClip(std::move(clip));
    return s;
}

inline void RunFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(kFrameSeconds);
}

// What the mixer rendered at `clock`; a test failure when that frame isn't there.
inline StereoFrame Heard(const AudioMixer& mixer, uint64_t clock) {
    std::optional<StereoFrame> f = mixer.RenderedFrame(clock);
    if (!f) {
        ADD_FAILURE() << "no frame rendered at clock " << clock;
        return {};
    }
    return *f;
}

// The left channel of what was rendered at `clock` (the tests' clips are mono).
inline float HeardLeft(const AudioMixer& mixer, uint64_t clock) {
    return Heard(mixer, clock).left;
}

// True when every frame from `from` up to `to` was silent.
inline bool SilentBetween(const AudioMixer& mixer, uint64_t from, uint64_t to) {
    for (uint64_t c = from; c < to; ++c) {
        StereoFrame f = Heard(mixer, c);
        if (f.left != 0.0f || f.right != 0.0f) return false;
    }
    return true;
}

// The plays of one clip, in the order they started.
inline std::vector<PlayEvent> EventsOf(const AudioMixer& mixer, const std::string& clip) {
    std::vector<PlayEvent> out;
    for (const PlayEvent& e : mixer.Events())
        if (e.clip == clip) out.push_back(e);
    return out;
}

}  // namespace fc::test

// The world's sound: every frame, mixes all audible sources into interleaved stereo float PCM.
//
// Made by world.Get<AudioMixer>(); sources join it when they are created and leave when they
// are destroyed. It runs in stage 6 of the frame. The first source makes it if nothing did
// before; that must not happen inside another system's Advance (the world's list of systems
// is being walked then), so a scene with sound gets its mixer while it is built.
//
// Clock. The mixer counts the output sample frames it has rendered (Clock()). Each frame it
// renders as many as that frame's UNSCALED time owes (800 at 60 frames a second and 48000 Hz),
// so sound keeps time with the wall clock whatever the game's time scale; only the waits of
// delayed starts run in game time. A source started during a frame starts at the first sample
// of that frame's chunk. The sum is clamped to -1..1.
//
// Nobody listening. SetListened(false) says nothing hears the mix (no device, nothing reads
// it back): each frame the sources still keep time, so plays begin, end and are logged on the
// frames they would be, but no sample is mixed and none is kept. Device output mixes anyway.
//
// Fades. Nothing is cut mid-waveform: a source that stops, is replaced, loses its speaker or is
// destroyed (a scene reload) hands the mixer a fade-out tail, which plays on from where the
// sound had got to and falls to silence over kFadeSeconds; a change of mute or volume glides to
// the new gain over the same time. The play log still says the play stopped where it was
// stopped: the tail is only its last breath.
//
// What played. For headless checks the mixer keeps what it rendered (at least the latest
// SetHistorySeconds(), 10 s to begin with) and a log of plays (the latest SetEventLimit(),
// 1024 to begin with): which source played which clip, from which clock to which, and why it
// ended.
//
// The device hand-off. The desktop front end's audio callback runs on a thread of its own and
// calls PullDeviceOutput(). Once EnableDeviceOutput(true) is set, each chunk the frame thread
// renders is also queued in a lock-free single-producer/single-consumer ring (a StereoRing of
// kDeviceBufferSeconds), so neither thread ever waits for the other. The device side starts
// taking from the ring once a cushion of kDeviceCushionSeconds is queued, covering the frames'
// uneven pace; when the ring runs dry it plays silence and waits for the cushion again. When the
// device falls behind and the ring is full, the newest sound that doesn't fit is dropped.
// Latency from Play() to the device: the rest of the frame (the chunk is mixed in stage 6 and
// queued at once) plus what is queued ahead of it, normally the cushion plus up to one frame's
// chunk, never more than kDeviceBufferSeconds, plus the device's own buffer.
//
// Threads. PullDeviceOutput() is for one device thread at a time and GetDeviceStats() for any
// thread; everything else is for the frame thread. Set the sample rate before the device
// starts, and stop the device before the world goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/play_event.h"
#include "platform/audio/stereo_ring.h"
#include "platform/core/frame_system.h"

namespace fc {

class AudioSource;
class World;

struct DeviceStats {
    uint64_t deliveredFrames = 0;  // frames of sound the device took
    uint64_t silentFrames = 0;     // frames the device got as silence (cushion filling, ran dry)
    uint64_t droppedFrames = 0;    // rendered frames that didn't fit in the ring
    size_t queuedFrames = 0;       // in the ring right now
    size_t capacityFrames = 0;
};

class AudioMixer final : public FrameSystem {
public:
    static constexpr int kDefaultSampleRate = 48000;
    static constexpr double kDeviceBufferSeconds = 0.1;
    static constexpr double kDeviceCushionSeconds = 1.0 / 30;
    static constexpr double kFadeSeconds = 0.006;

    explicit AudioMixer(World& world);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    void Advance() override;

    int SampleRate() const { return sampleRate_; }
    // Only before the first frame is rendered and before the device output is on; false (and
    // an error line) otherwise.
    bool SetSampleRate(int hz);
    // Output frames rendered so far; the clock of the next frame to render.
    uint64_t Clock() const { return clock_; }
    int SourceCount() const { return static_cast<int>(sources_.size()); }
    // Output frames a fade takes at this rate.
    size_t FadeFrames() const { return fadeFrames_; }
    // Fade-out tails still sounding.
    int TailCount() const { return static_cast<int>(tails_.size()); }

    // Whether anything hears the mix; true to begin with. Off, nothing is kept either.
    void SetListened(bool on);
    bool Listened() const { return listened_; }

    // --- What was rendered --------------------------------------------------------------------
    void SetHistorySeconds(double seconds);
    // Interleaved stereo, oldest first; its first frame is the one at HistoryStart().
    std::vector<float> RenderedSamples() const;
    uint64_t HistoryStart() const { return historyStart_; }
    // The frame rendered at `clock`; empty when it hasn't been rendered or is no longer kept.
    std::optional<StereoFrame> RenderedFrame(uint64_t clock) const;

    // --- What played ----------------------------------------------------------------------------
    void SetEventLimit(size_t events);
    // Oldest first, in the order the plays started.
    std::vector<PlayEvent> Events() const;

    // --- The device -----------------------------------------------------------------------------
    // Frame thread: queue each rendered chunk for the device from now on, or stop queueing.
    void EnableDeviceOutput(bool on) { deviceOutput_ = on; }
    bool DeviceOutputEnabled() const { return deviceOutput_; }
    // Device thread: fills `out` with `frames` interleaved stereo frames, sound first and then
    // silence where there is none; returns the frames of sound.
    size_t PullDeviceOutput(float* out, size_t frames);
    DeviceStats GetDeviceStats() const;

private:
    friend class AudioSource;
    void Join(AudioSource* source);
    void Leave(AudioSource* source);
    uint64_t OpenEvent(std::string source, std::string clip, uint64_t start);
    void CloseEvent(uint64_t id, uint64_t stop, PlayEnd why);
    // The last breath of a play that was cut: `clip` from `position` (clip frames) at `step`
    // clip frames per output frame and `gain`, falling to silence; it starts at output clock
    // `clock` (this chunk or the next).
    struct Tail {
        ClipPtr clip;
        double position = 0;
        double step = 1;
        bool loop = false;
        float gain = 0;
        uint64_t start = 0;
        size_t done = 0;  // frames of the fade already played
    };
    void AddTail(Tail tail);
    void RenderTails(float* mix, size_t frames, uint64_t chunkStart);

    World& world_;
    int sampleRate_ = kDefaultSampleRate;
    double elapsed_ = 0;  // unscaled seconds since the mixer was made
    uint64_t clock_ = 0;
    std::vector<AudioSource*> sources_;
    std::vector<float> chunk_;
    bool listened_ = true;
    size_t fadeFrames_ = 0;
    std::vector<Tail> tails_;

    std::vector<float> history_;
    uint64_t historyStart_ = 0;
    size_t historyFrames_ = 0;

    std::deque<PlayEvent> events_;
    uint64_t firstEventId_ = 0;  // id of events_.front()
    size_t eventLimit_ = 1024;

    bool deviceOutput_ = false;
    std::unique_ptr<StereoRing> ring_;
    size_t cushionFrames_ = 0;
    bool devicePrimed_ = false;  // device thread only
    std::atomic<uint64_t> delivered_{0};
    std::atomic<uint64_t> silent_{0};
    std::atomic<uint64_t> dropped_{0};
};

}  // namespace fc

/*
 * Opens an SDL audio device whose callback pulls stereo float frames from the attached mixer on
 * SDL's own thread, or writes zeros when there is none. The mixer pointer is the state both
 * threads share, and it is swapped under the device lock. Attach() belongs after Open(), since
 * without a device it stores the mixer but does not turn its output on.
 */
#include "app/desktop/sdl_audio.h"

#include <cstring>

#include "app/desktop/quiet_stderr.h"
#include "platform/audio/audio_mixer.h"

namespace fc::app {

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(std::string* why) {
    QuietStderr quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device really takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    return true;
}

void AudioOutput::Attach(AudioMixer* mixer) {
    if (device_) SDL_LockAudioDevice(device_);
    mixer_.store(mixer);
    if (mixer && device_) mixer->EnableDeviceOutput(true);
    if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioOutput::Pause(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOutput::Close() {
    if (!device_) return;
    Attach(nullptr);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void AudioOutput::Silence() {
    if (!device_) return;
    Attach(nullptr);
    // Pausing takes the lock the callback runs under, so no call is under way past this line.
    SDL_PauseAudioDevice(device_, 1);
    // With the id cleared, the destructor's Close() returns at once and the device stays open.
    device_ = 0;
}

void AudioOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOutput*>(self);
    float* samples = reinterpret_cast<float*>(stream);
    // A frame is two 4-byte floats, so 8192 bytes hold 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    if (AudioMixer* mixer = out->mixer_.load())
        mixer->PullDeviceOutput(samples, frames);
    else
        std::memset(stream, 0, static_cast<size_t>(bytes));
}

}  // namespace fc::app

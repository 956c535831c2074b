// The sound device: 48 kHz stereo float, fed from the world's AudioMixer in SDL's audio
// callback (the one device thread the mixer allows). Without a device the game stays silent
// and says so once.
//
// The mixer belongs to a world; Attach() swaps it while the callback is held off, so the
// callback never reads a mixer that is going away. Detach before the world dies.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <string>

namespace fc {
class AudioMixer;
}

namespace fc::app {

class AudioOutput {
public:
    static constexpr int kSampleRate = 48000;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device, paused. False (with the reason) when there is none.
    bool Open(std::string* why);
    bool IsOpen() const { return device_ != 0; }
    // Starts pulling from `mixer` (null: silence) and turns its device output on.
    void Attach(AudioMixer* mixer);
    void Pause(bool paused);
    void Close();
    // On the way out: the callback lets go of the mixer and the device goes quiet, but is left
    // open. Closing waits for the device's thread (tens of milliseconds); the process's exit
    // ends both, and once paused the device never calls back into this object again.
    void Silence();

private:
    static void Callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    std::atomic<AudioMixer*> mixer_{nullptr};
};

}  // namespace fc::app

// The browser's front end: the same game as the desktop's window, one frame per animation
// frame of the page (requestAnimationFrame), drawn with WebGL 1 on the page's canvas.
//
// A frame: the page's pointer events into the game, a step of the world of the time since the
// last frame (capped, as on the desktop), the picture. While the page is hidden nothing is
// stepped (the game's clock stands still), the sound is held and the store is written out;
// when the page is back the game goes on where it was, its next step one nominal frame.
#pragma once

#include <memory>
#include <string>

#include "app/cli/options.h"
#include "app/shared/frame_pacer.h"
#include "content/launcher.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "tools/autoplay_session.h"

namespace fc {
class AudioMixer;
class BrowserStore;
class GlDevice;
}  // namespace fc

namespace fc::app {

class WebApp {
public:
    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // The page's context, the store, the sound, the font and the renderer, then a fresh launch
    // of the game. False (with the reason, which the page has been shown) when it cannot run.
    bool Open(const Options& options, std::string* why);
    // One animation frame of the page.
    void Frame();
    // The page was hidden or shown (visibilitychange, pagehide, pageshow).
    void SetHidden(bool hidden);
    // A key of the page: the game's key name, down or up.
    void Key(const std::string& name, bool down);
    // Fills `out` with `frames` of the mix (interleaved stereo), silence without one.
    void PullSound(float* out, size_t frames);
    // The state the page's tests read (fc_web_status): the contract's fields, and workMs /
    // maxWorkMs, the game's own work in the last frame and in the longest since start-up.
    std::string StatusJson();

    World& world() { return game_.world(); }

private:
    void FollowSize();
    void TakeLog();
    void Pause();
    void Resume();

    Options options_;
    LogCapture log_;
    BrowserStore* store_ = nullptr;  // in services_
    Services services_;              // outlives game_ and its worlds
    std::unique_ptr<GlDevice> device_;
    content::Game game_;
    std::unique_ptr<tools::AutoplaySession> autoplay_;
    AudioMixer* mixer_ = nullptr;
    FramePacer pacer_{60, true};
    int context_ = 0;  // the WebGL context's handle
    bool open_ = false;
    bool hidden_ = false, paused_ = false;
    bool pointerHeld_ = false;
    Vec2 lastPointer_;
    double cssSize_[2] = {0, 0};
    double pixelRatio_ = 0;
    int backing_[2] = {0, 0};
    Vec2 areaOrigin_;
    long long frames_ = 0;
    double lastWorkMs_ = 0, maxWorkMs_ = 0;  // the game's own work in a frame
    int levelsCompleted_ = 0;
    bool completeShown_ = false;
    bool autoplayOver_ = false;
};

}  // namespace fc::app

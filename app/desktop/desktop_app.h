// The desktop front end's pieces, in the order of a frame: events in, a step of the world
// (which draws), the picture out. RunDesktop() loops them; the benchmarks drive them one by
// one to time a frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/options.h"
#include "app/desktop/game_window.h"
#include "app/desktop/sdl_audio.h"
#include "app/desktop/sdl_input.h"
#include "app/shared/frame_pacer.h"
#include "content/launcher.h"
#include "platform/render/gl_renderer.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "tools/autoplay_session.h"

namespace fc {
class GlDevice;  // its header speaks GL: it stays out of the front end's headers
}

namespace fc::app {

class DesktopApp {
public:
    enum class Start { Ok, NoDisplay, Failed };

    DesktopApp();
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Window, context, store, sound, font and renderer, then a fresh launch of the game.
    Start Open(const Options& options, std::string* why);

    // Events since the last frame; false once the window was closed.
    bool PumpEvents();
    // True while minimised or out of focus: nothing is stepped then.
    bool Paused() const { return minimised_ || unfocused_; }
    // Waits for an event while paused (the first wait lets go of the pointer and the sound).
    void WaitWhilePaused();
    // Back from a pause: sound on, and the next step is one nominal frame.
    void Resume();
    // The bot's pointer (with --autoplay), one tick of the world (which draws), the bot's
    // answer to an end page. False when the autoplay run is over: the levels asked for are
    // played, the table is finished, or a level failed three times in a row.
    bool Step(float dt);
    void Present();
    // Waits for the driver to finish what was submitted (so a timing leaves it out).
    void FinishGpu();

    // The whole loop, until the window closes, the frames or levels asked for are done, or
    // the screenshot is written; with --script, the script instead. Returns the exit code.
    int Run();

    World& world() { return game_.world(); }
    const RenderStats& LastRender() { return world().Get<GlRenderer>().LastFrame(); }
    GameWindow& Window() { return window_; }
    // Before the process ends (see RunDesktop): the sound goes quiet, the world goes, and the
    // store is committed and closed; the window, the GL context and the sound device are left
    // for the process's end to take back. An app that lives on closes it all in full.
    void CloseForExit() {
        audio_.Silence();
        Close();
    }
    const tools::AutoplaySession* Autoplay() const { return autoplay_.get(); }
    // The framebuffer as drawn, bars and all: RGBA rows top first, PictureWidth() x
    // PictureHeight().
    std::vector<uint8_t> Picture() const;
    int PictureWidth() const;
    int PictureHeight() const;
    bool SavePicture(const std::string& path, std::string* why);
    // Draws the world as it stands now and writes the picture (the script step "screenshot").
    bool ScreenshotNow(const std::string& path, std::string* why);

private:
    // --script: the scripted scenario, stepped without drawing, with the window's own steps
    // "screenshot FILE" and "window W H" (resizes the window).
    int RunScript();
    void HandleEvent(const SDL_Event& e);
    void Resized();
    // Resized() when the drawable's size differs from the last one seen.
    void FollowSize();
    void Close();
    // Opens the sound device and gives it the mix (after the first frame).
    void OpenSound();
    // The renderer's programs and font texture, made now if no draw has needed them yet;
    // false, having said why, when they can't be made.
    bool FinishRenderer();

    Options options_;
    bool fixedStep_ = false;
    GameWindow window_;
    SdlInput input_;
    AudioOutput audio_;
    Services services_;  // outlives game_ and its worlds
    std::unique_ptr<GlDevice> device_;
    content::Game game_;
    std::unique_ptr<tools::AutoplaySession> autoplay_;
    FramePacer pacer_;
    bool minimised_ = false, unfocused_ = false, wasPaused_ = false;
    bool redraw_ = false;       // the window needs its picture again
    int drawable_[2] = {0, 0};  // the drawable's size at the last Resized()
    bool quit_ = false;
    bool open_ = false;
    bool soundPending_ = false;  // the sound device is still to be opened
    bool stepped_ = false;       // a frame has been made
};

// Says a line on stderr and writes it to the game's log.
void Say(const std::string& line);

}  // namespace fc::app

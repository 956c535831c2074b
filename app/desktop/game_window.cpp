#include "app/desktop/game_window.h"

#include <cstdlib>
#include <cstring>

#include "app/desktop/quiet_stderr.h"

namespace fc::app {
namespace {

bool Virtual(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool InitVideo(std::string* why) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (why) *why = SDL_GetError();
    return false;
}

}  // namespace

GameWindow::~GameWindow() {
    Destroy();
}

void GameWindow::Destroy() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

bool GameWindow::TryCreate(std::string* why) {
    // No multisampling: on a software driver it costs more to start than the whole game, and
    // the flat shading reads well without it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // A 24-bit depth buffer where there is one, 16 bits otherwise.
    for (int depth : {24, 16}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        window_ = SDL_CreateWindow(
            "Fishcatch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
            kDefaultHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (window_ && context_) break;
        if (why) *why = SDL_GetError();
        Destroy();
    }
    if (!context_) return false;
    SDL_SetWindowMinimumSize(window_, 180, 320);
    SDL_GL_MakeCurrent(window_, context_);
    // Late swaps tear rather than stall, where the driver offers it.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    return true;
}

GameWindow::Outcome GameWindow::Open(bool offscreenOk, std::string* why,
                                     const std::function<void()>& displayFound) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch is the pointer once, not twice
    SDL_SetHint(SDL_HINT_APP_NAME, "Fishcatch");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool chosen = asked && *asked;
    bool ok = InitVideo(why);
    if (ok && !chosen && Virtual(SDL_GetCurrentVideoDriver())) {
        if (!offscreenOk) {
            if (why) *why = "no display found";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return Outcome::NoDisplay;
        }
    } else if (ok) {
        if (displayFound) displayFound();
        if (TryCreate(why)) {
            offscreen_ = Virtual(SDL_GetCurrentVideoDriver());
            return Outcome::Ok;
        }
    }
    if (!offscreenOk) return ok ? Outcome::Failed : Outcome::NoDisplay;
    // A screenshot needs no screen: render offscreen.
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!InitVideo(why)) return Outcome::Failed;
    if (displayFound) displayFound();
    if (!TryCreate(why)) return Outcome::Failed;
    offscreen_ = true;
    return Outcome::Ok;
}

bool GameWindow::Fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GameWindow::ToggleFullscreen() {
    if (!Fullscreen()) {
        // The windowed size comes back on the way out, whatever the window manager keeps.
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    if (windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
}

double GameWindow::RefreshHz() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60.0;
}

}  // namespace fc::app

// The game's window and its OpenGL ES 2 context: portrait 540 x 960 to begin with, resizable,
// high-DPI aware, F11 for full screen.
//
// No display: when SDL can only offer its offscreen or dummy video (and nobody asked for one
// through SDL_VIDEODRIVER), Open() reports NoDisplay, unless `offscreenOk` (a screenshot run),
// which then renders offscreen. A display whose window or context fails is retried offscreen
// the same way.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <string>

namespace fc::app {

class GameWindow {
public:
    enum class Outcome { Ok, NoDisplay, Failed };
    static constexpr int kDefaultWidth = 540, kDefaultHeight = 960;

    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // `displayFound`, when given, is called once a display (or, for a screenshot run, the
    // offscreen driver) is known to be there, before the window and its context are made.
    Outcome Open(bool offscreenOk, std::string* why,
                 const std::function<void()>& displayFound = {});

    SDL_Window* sdl() const { return window_; }
    void WindowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
    void DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
    // Full screen on the desktop's resolution, and back to the size the window had.
    void ToggleFullscreen();
    bool Fullscreen() const;
    void Swap() { SDL_GL_SwapWindow(window_); }

    bool Vsync() const { return vsync_; }
    double RefreshHz() const;
    bool Offscreen() const { return offscreen_; }
    const char* VideoDriver() const { return SDL_GetCurrentVideoDriver(); }

private:
    bool TryCreate(std::string* why);
    void Destroy();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    bool offscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0;
};

}  // namespace fc::app

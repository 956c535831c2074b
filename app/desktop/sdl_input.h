// The window's events as the game's input: the left mouse button and the first finger on a
// touch screen are the primary pointer; keys go in by their names ("F", "Escape", "Space").
//
// Positions reach the game in framebuffer pixels, origin top left: mouse positions come in
// window units and are scaled by the drawable-to-window ratio (2 on a high-DPI screen), touch
// positions come as fractions of the window; both from the corner of the game's area (the
// drawable less its bars). The world's screen size is the game's area.
//
// A second finger, other mouse buttons and the mouse events SDL makes up from touches are not
// the pointer. Losing the window's focus lets go of a held pointer, so no drag is left hanging.
#pragma once

#include <SDL2/SDL.h>

#include "platform/core/input.h"

namespace fc::app {

class SdlInput {
public:
    // Window size (SDL_GetWindowSize) and drawable size (SDL_GL_GetDrawableSize).
    void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
    Vec2 DrawableSize() const { return drawable_; }
    // The game's area in the drawable (pixels from its top left): positions reach the game
    // from that corner, so a tap on a bar lands outside the game's screen.
    void SetGameArea(Vec2 topLeft) { areaOrigin_ = topLeft; }

    // Feeds one event to `input`; true when it was input the game takes.
    bool Handle(const SDL_Event& event, Input& input);
    // Lets go of a held pointer at its last position.
    void Release(Input& input);
    bool PointerHeld() const { return mouseHeld_ || fingerHeld_; }

private:
    Vec2 FromWindow(int x, int y) const;
    Vec2 FromTouch(float x, float y) const;
    void Down(Input& input, Vec2 p);
    void Move(Input& input, Vec2 p);
    void Up(Input& input, Vec2 p);

    Vec2 window_{540, 960};
    Vec2 drawable_{540, 960};
    Vec2 areaOrigin_{0, 0};
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;
    Vec2 last_;
};

}  // namespace fc::app

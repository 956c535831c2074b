/*
 * Turns SDL events into one pointer and named key presses for the game's Input. Handle() picks the
 * events that count, converts their positions to pixels of the game's area and passes them to
 * Down(), Move() and Up(), which also remember the last position. Mouse and finger share that
 * pointer: whichever presses first holds it until it lifts or Release() ends the hold. SetSizes()
 * has to follow changes of the window's size, or positions are scaled by stale sizes.
 */
#include "app/desktop/sdl_input.h"

#include <algorithm>

namespace fc::app {

void SdlInput::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
    // At least 1 each way, so FromWindow() never divides by zero.
    window_ = {static_cast<float>(std::max(1, windowW)), static_cast<float>(std::max(1, windowH))};
    drawable_ = {static_cast<float>(std::max(1, drawableW)),
                 static_cast<float>(std::max(1, drawableH))};
}

Vec2 SdlInput::FromWindow(int x, int y) const {
    // With a 540-wide window, a 1080-wide drawable and the area starting at x = 40, a click at x =
    // 100 becomes 100 * 1080 / 540 - 40 = 160.
    return Vec2{static_cast<float>(x) * drawable_.x / window_.x,
                static_cast<float>(y) * drawable_.y / window_.y} -
           areaOrigin_;
}

Vec2 SdlInput::FromTouch(float x, float y) const {
    return Vec2{x * drawable_.x, y * drawable_.y} - areaOrigin_;
}

void SdlInput::Down(Input& input, Vec2 p) {
    input.FeedPointerDown(p);
    last_ = p;
}

void SdlInput::Move(Input& input, Vec2 p) {
    input.FeedPointerMove(p);
    last_ = p;
}

void SdlInput::Up(Input& input, Vec2 p) {
    input.FeedPointerUp(p);
    last_ = p;
}

void SdlInput::Release(Input& input) {
    if (!PointerHeld()) return;
    // Cleared before the pointer goes up, so the real button or finger release that may come later
    // is ignored and the game gets a single up.
    mouseHeld_ = fingerHeld_ = false;
    Up(input, last_);
}

bool SdlInput::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                PointerHeld())
                return false;
            mouseHeld_ = true;
            Down(input, FromWindow(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return false;
            Move(input, FromWindow(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseHeld_)
                return false;
            mouseHeld_ = false;
            Up(input, FromWindow(e.button.x, e.button.y));
            return true;
        case SDL_FINGERDOWN:
            if (PointerHeld()) return false;
            fingerHeld_ = true;
            finger_ = e.tfinger.fingerId;
            Down(input, FromTouch(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            if (!fingerHeld_ || e.tfinger.fingerId != finger_) return false;
            Move(input, FromTouch(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (!fingerHeld_ || e.tfinger.fingerId != finger_) return false;
            fingerHeld_ = false;
            Up(input, FromTouch(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            // Auto-repeat is dropped, so holding a key feeds one down until its release.
            if (!name || !*name || (e.type == SDL_KEYDOWN && e.key.repeat)) return false;
            if (e.type == SDL_KEYDOWN)
                input.FeedKeyDown(name);
            else
                input.FeedKeyUp(name);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && PointerHeld()) {
                Release(input);
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace fc::app

// The primary pointer and keyboard keys, as one snapshot per frame.
//
// Front ends feed raw events at any time on the frame thread; the world takes a snapshot at the
// start of each frame, so every component sees the same input for the whole frame. A press and
// a release between two frames are both seen (pressed and released in the same frame).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace fc {

struct PointerState {
    bool pressed = false;   // went down this frame
    bool held = false;      // down at the end of the event list of this frame
    bool released = false;  // went up this frame
    Vec2 position;          // screen pixels, origin top left
};

class Input {
public:
    // Room for a frame's events from the start (a click is a press and a release at once).
    Input() { pending_.reserve(8); }

    // Feeding (front ends, scripts, the autoplay bot).
    void FeedPointerDown(Vec2 position);
    void FeedPointerMove(Vec2 position);
    void FeedPointerUp(Vec2 position);
    void FeedKeyDown(std::string_view name);  // names like "F", "Escape", "Space"
    void FeedKeyUp(std::string_view name);
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }

    // Called by the world at the start of each frame.
    void Snapshot();

    // Reading (components).
    const PointerState& Pointer() const { return pointer_; }
    bool KeyWentDown(std::string_view name) const;
    bool KeyHeld(std::string_view name) const;
    Vec2 ScreenSize() const { return screenSize_; }

private:
    enum class Kind { Down, Move, Up, KeyDown, KeyUp };
    struct Event {
        Kind kind;
        Vec2 position;
        std::string key;
    };
    std::vector<Event> pending_;
    PointerState pointer_;
    bool pointerDown_ = false;
    Vec2 pointerPos_;
    std::set<std::string, std::less<>> keysHeld_;
    std::set<std::string, std::less<>> keysDown_;
    Vec2 screenSize_{1080, 1920};
};

}  // namespace fc

/*
 * Turns a queue of raw events into one state per frame. The Feed methods append to pending_, and
 * Snapshot replays it in arrival order on top of the pointer and key state carried over from
 * earlier frames. Pointer and key answers therefore change at a snapshot and not in between.
 */
#include "platform/core/input.h"

namespace fc {

void Input::FeedPointerDown(Vec2 p) {
    pending_.push_back({Kind::Down, p, {}});
}
void Input::FeedPointerMove(Vec2 p) {
    pending_.push_back({Kind::Move, p, {}});
}
void Input::FeedPointerUp(Vec2 p) {
    pending_.push_back({Kind::Up, p, {}});
}
void Input::FeedKeyDown(std::string_view name) {
    pending_.push_back({Kind::KeyDown, {}, std::string(name)});
}
void Input::FeedKeyUp(std::string_view name) {
    pending_.push_back({Kind::KeyUp, {}, std::string(name)});
}

void Input::Snapshot() {
    pointer_.pressed = false;
    pointer_.released = false;
    keysDown_.clear();
    for (const Event& e : pending_) {
        switch (e.kind) {
            case Kind::Down:
                // A second Down with no Up in between is not a new press.
                if (!pointerDown_) pointer_.pressed = true;
                pointerDown_ = true;
                pointerPos_ = e.position;
                break;
            case Kind::Move:
                pointerPos_ = e.position;
                break;
            case Kind::Up:
                if (pointerDown_) pointer_.released = true;
                pointerDown_ = false;
                pointerPos_ = e.position;
                break;
            case Kind::KeyDown:
                // A key already held is left out, so auto-repeat counts as one press. One tapped
                // within a frame stays in keysDown_ though KeyUp takes it out of keysHeld_.
                if (!keysHeld_.contains(e.key)) keysDown_.insert(e.key);
                keysHeld_.insert(e.key);
                break;
            case Kind::KeyUp:
                keysHeld_.erase(e.key);
                break;
        }
    }
    pending_.clear();
    pointer_.held = pointerDown_;
    pointer_.position = pointerPos_;
}

bool Input::KeyWentDown(std::string_view name) const {
    return keysDown_.contains(name);
}
bool Input::KeyHeld(std::string_view name) const {
    return keysHeld_.contains(name);
}

}  // namespace fc

/*
 * Keeps a list of clips and one clock for the current one. Play sets the name, time and flag;
 * OnFrame then adds each frame's delta until IsPlaying, which looks the clip up by name again,
 * says it is over.
 */
#include "platform/ui/ui_animation.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace fc {

void UiAnimation::AddClip(std::string name, float lengthSeconds, bool loop) {
    clips.push_back({std::move(name), lengthSeconds, loop});
}

const UiAnimation::Clip* UiAnimation::Find(std::string_view name) const {
    for (const Clip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool UiAnimation::HasClip(std::string_view name) const {
    return Find(name) != nullptr;
}

bool UiAnimation::Play(std::string_view name) {
    if (!Find(name)) {
        log::Error(Cat("animation on ", object().name, ": no clip named \"", name, "\""));
        return false;
    }
    current_ = std::string(name);
    time_ = 0;
    playing_ = true;
    ++plays_;
    return true;
}

void UiAnimation::Stop() {
    playing_ = false;
}

bool UiAnimation::IsPlaying() const {
    if (!playing_) return false;
    const Clip* c = Find(current_);
    if (!c) return false;
    if (c->loop) return c->length > 0;
    return time_ < c->length;  // a NaN length never plays
}

void UiAnimation::OnFrame() {
    if (!IsPlaying()) {
        // Dropping the flag keeps a clip found missing here from resuming if its name is added
        // again.
        playing_ = false;
        return;
    }
    const Clip* c = Find(current_);
    time_ += world().Time().deltaTime;
    if (c->loop) {
        // The remainder keeps the overshoot: with length 2, a time of 2.2 becomes 0.2. IsPlaying
        // has already ruled out a zero length.
        time_ = std::fmod(time_, c->length);
    } else if (time_ >= c->length) {
        time_ = c->length;
        playing_ = false;
    }
}

}  // namespace fc

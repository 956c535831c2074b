// An animation player: plays one named clip at a time and tracks its time in game time. The
// clips' contents are authored elsewhere; here a clip is a name, a length and a loop flag.
//
// Play(name) starts the clip from its beginning (also when it is already playing). A clip
// ends when its length has passed; a looping clip plays until stopped. Hiding the object (or
// disabling the component) stops the clip. Time advances only while the component is shown
// and started, so a clip played while hidden waits at its start until it is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace fc {

class UiAnimation final : public Component {
    FC_COMPONENT(UiAnimation)
public:
    struct Clip {
        std::string name;
        float length = 0;  // seconds; 0 or less ends at once
        bool loop = false;
    };

    std::vector<Clip> clips;
    std::string defaultClip;  // what Play() plays

    void AddClip(std::string name, float lengthSeconds, bool loop = false);
    bool HasClip(std::string_view name) const;

    // Starts the clip; false (with an error line, the current clip left alone) for an unknown
    // name.
    bool Play(std::string_view name);
    bool Play() { return Play(defaultClip); }
    void Stop();

    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const { return IsPlaying() && current_ == name; }
    // The clip played last (empty before any).
    const std::string& CurrentClip() const { return current_; }
    // Seconds into the current clip (for a looping clip, into the current loop).
    float ClipTime() const { return time_; }
    int PlayCount() const { return plays_; }

    void OnFrame() override;
    void OnHidden() override { Stop(); }

private:
    const Clip* Find(std::string_view name) const;

    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    int plays_ = 0;
};

}  // namespace fc

// A level change or a restart reloads the scene at once; the new scene then comes up out of
// black instead of cutting in. The cover fades in wall time, so a game held at time scale 0 (the
// first level's help, carried over a restart) is never left behind a black screen.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class UiImage;

class SceneFadeIn final : public Component {
    FC_COMPONENT(SceneFadeIn)
public:
    Ref<UiImage> cover;  // a full-screen image over everything; hidden once the fade is done
    float seconds = 0.35f;

    void OnSceneStart() override;
    void OnFrame() override;

private:
    float elapsed = 0;
};

}  // namespace fc

// Sits on the camera that rides behind the box group: keeps all three boxes on screen. The
// camera stands still while the boxes are in view and slides sideways only as far as it must
// when the group nears an edge of the picture, so the boxes follow the finger exactly in the
// middle of the screen and none ever leaves it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class BoxSlider;
class Camera;

class BoxesInView final : public Component {
    FC_COMPONENT(BoxesInView)
public:
    Ref<BoxSlider> boxes;  // the group; the camera and the group share a parent
    float margin = 0.55f;  // room kept beside the outer boxes, in the group's units
    float restX = 0;       // where the camera stands across while it need not move

    void OnFrame() override;
    // The camera's x that keeps the boxes in view nearest to restX.
    float CameraXFor(float screenAspect) const;
};

}  // namespace fc

// What the main camera sees: the object tagged "MainCamera" and its Camera, turned into the
// matrices and the frustum the renderer draws with.
#pragma once

#include <array>
#include <optional>

#include "platform/math/vec.h"
#include "platform/render/mat4.h"

namespace fc {

class World;

struct CameraView {
    Vec3 position;
    Quat rotation;
    Mat4 view, projection, viewProjection;
    Color background = Color::Black();
    std::array<Vec4, 6> planes;  // inward-facing: a point p is inside when dot(n, p) + d >= 0

    // False only when the whole sphere lies outside one of the planes.
    bool SphereVisible(Vec3 centre, float radius) const;
};

// The view of a camera at `position` / `rotation` onto a viewport of `pixels`.
CameraView MakeCameraView(Vec3 position, Quat rotation, float fovYDegrees, float nearPlane,
                          float farPlane, Vec2 pixels);

// The view of the active object tagged "MainCamera" through its enabled Camera; nothing when
// there is none.
std::optional<CameraView> MainCameraView(const World& world, Vec2 pixels);

}  // namespace fc

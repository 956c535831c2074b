/*
 * Turns a camera's pose and lens into view and projection matrices, then cuts the six frustum
 * planes out of their product so that spheres can be tested in world space. MainCameraView finds
 * the tagged object, hands its pose and Camera values to MakeCameraView and adds the background.
 * Unusable lens or viewport values are replaced rather than reported.
 */
#include "platform/render/camera_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/renderers.h"

namespace fc {

bool CameraView::SphereVisible(Vec3 c, float radius) const {
    // The planes have unit normals, so each sum is a signed distance in world units. With radius
    // 2, a centre 1.5 outside a plane still counts as visible and one 2.5 outside does not.
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

CameraView MakeCameraView(Vec3 position, Quat rotation, float fovYDegrees, float nearPlane,
                          float farPlane, Vec2 pixels) {
    CameraView v;
    v.position = position;
    v.rotation = rotation;
    const float aspect = pixels.x > 0 && pixels.y > 0 ? pixels.x / pixels.y : 1.0f;
    // Finiteness is tested first because clamp would let a NaN through. An angle of 0 becomes 1
    // and one of 200 becomes 179.
    const float fov = std::clamp(std::isfinite(fovYDegrees) ? fovYDegrees : 60.0f, 1.0f, 179.0f);
    const float n = nearPlane > 0 ? nearPlane : 0.1f;
    const float f = farPlane > n ? farPlane : n + 1000.0f;
    v.view = ViewMatrix(position, rotation);
    v.projection = PerspectiveMatrix(fov, aspect, n, f);
    // The view is applied first, so planes taken from this product are in world space.
    v.viewProjection = v.projection * v.view;

    // The frustum's planes from the rows of the combined matrix, normalised.
    const Mat4& m = v.viewProjection;
    auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) {
        return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
    };
    // A point is in view when -w <= x <= w in clip space, and likewise for y and z. Each half of
    // that rule is row 3 plus or minus one other row.
    v.planes = {add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
                add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
    for (Vec4& p : v.planes) {
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
    return v;
}

std::optional<CameraView> MainCameraView(const World& world, Vec2 pixels) {
    SceneObject* object = world.FindWithTag("MainCamera");
    if (!object) return std::nullopt;
    const Camera* cam = object->Get<Camera>();
    if (!cam || !cam->IsActiveAndEnabled()) return std::nullopt;
    CameraView v = MakeCameraView(object->WorldPosition(), object->WorldRotation(),
                                  cam->fieldOfView, cam->nearPlane, cam->farPlane, pixels);
    v.background = cam->backgroundColor;
    return v;
}

}  // namespace fc

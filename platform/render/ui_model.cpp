/*
 * Measures a mesh's bounding sphere when it is set, advances a turn angle each frame and composes
 * the drawn rotation from it, with IsDrawn refusing a mesh whose radius came out as zero.
 */
#include "platform/render/ui_model.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

namespace fc {

void UiModel::SetMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    centre_ = {};
    radius_ = 0;
    if (!mesh_ || mesh_->vertices.empty()) return;
    Vec3 lo = mesh_->vertices.front().position, hi = lo;
    for (const Vertex& v : mesh_->vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
              std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
              std::max(hi.z, v.position.z)};
    }
    centre_ = (lo + hi) * 0.5f;
    for (const Vertex& v : mesh_->vertices)
        radius_ = std::max(radius_, Distance(v.position, centre_));
}

Quat UiModel::DrawnRotation() const {
    // With a sway the angle is a phase, not a turn: at 90 the model stands swayDegrees to one
    // side, at 270 as far to the other.
    const float turn = swayDegrees > 0 ? swayDegrees * std::sin(turned_ * kDegToRad) : turned_;
    return Quat::AngleAxis(-tiltDegrees, Vec3::Right()) * Quat::AngleAxis(turn, Vec3::Up()) *
           rotation;
}

void UiModel::OnFrame() {
    if (turnDegreesPerSecond == 0) return;
    const float step = turnDegreesPerSecond * world().Time().unscaledDeltaTime;
    // A step that is not finite is dropped, since a NaN would stay in turned_ until the model is
    // next shown.
    if (std::isfinite(step)) turned_ = std::fmod(turned_ + step, 360.0f);
}

bool UiModel::IsDrawn() const {
    return IsActiveAndEnabled() && mesh_ && mesh_->indices.size() >= 3 && material && radius_ > 0;
}

}  // namespace fc

/*
 * Places the path's points and rotations in the world through the owning object's transform; with
 * no path set, the object's own position and rotation stand in.
 */
#include "platform/path/path_object.h"

#include "platform/core/scene_object.h"

namespace fc {

Vec3 TrackPathObject::PointAtDistance(float d, EndOfPath rule) const {
    if (!path) return object().WorldPosition();
    return object().TransformPoint(path->PointAtDistance(d, rule));
}

Quat TrackPathObject::LevelRotationAtDistance(float d, EndOfPath rule) const {
    if (!path) return object().WorldRotation();
    return Normalized(object().WorldRotation() * path->RotationAtDistance(d, rule));
}

Quat TrackPathObject::RotationAtDistance(float d, EndOfPath rule) const {
    // The followers' quarter turn about their travel axis, worked out once.
    static const Quat kQuarterTurn = Quat::AngleAxis(-90.0f, Vec3::Forward());
    // Multiplying on the right turns about the frame's own forward, so the resulting up is the
    // level frame's right.
    return Normalized(LevelRotationAtDistance(d, rule) * kQuarterTurn);
}

}  // namespace fc

// The track as a scene object carries it: the object tagged "Path" holds one of these.
//
// Rotations handed to followers use the track's convention: forward is the travel direction and
// up is the track's sideways normal, so that a further turn of 90 degrees about forward (which
// every follower makes) stands the object level, its local x across the track and its local y
// up. The sideways axis is continuous along the whole track, so that turn always gives the same
// side.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/path/track_path.h"

namespace fc {

class TrackPathObject final : public Component {
    FC_COMPONENT(TrackPathObject)
public:
    std::shared_ptr<const TrackPath> path;

    float Length() const { return path ? path->Length() : 0.0f; }
    // World space: the path is authored in its object's space.
    Vec3 PointAtDistance(float d, EndOfPath rule) const;
    Quat RotationAtDistance(float d, EndOfPath rule) const;
    // The level frame itself (forward along travel, up away from the track).
    Quat LevelRotationAtDistance(float d, EndOfPath rule) const;
};

}  // namespace fc

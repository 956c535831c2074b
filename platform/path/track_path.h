// The track: a smooth curve through authored control points, queried by travelled distance.
//
// The curve is a centripetal Catmull-Rom spline through every control point (closed loop or
// open). At construction it is flattened into a dense table of samples ordered by arc length;
// each sample holds its cumulative distance, position, unit tangent and unit up vector. A query
// is a binary search in that table plus a linear blend of the two neighbouring samples, so it
// costs O(log n) and allocates nothing.
//
// Frames. Forward (+z of a rotation) follows the curve. Up (+y) starts from world up and is
// carried along by a rotation-minimising frame (double reflection), so it never flips and never
// spins about the track, even through vertical stretches and loops. Carried frames slowly bank
// on slopes that turn, so wherever the track is not steep (60 degrees or less) up is then rolled
// onto the level normal: world up tipped forward or back by the slope only. Through steeper
// stretches the roll runs evenly from the level part before to the level part after; a section
// the curve carries upside down (the top of a loop) stays upside down. On a closed path any
// twist left between the frame that comes back round and the one that left (possible only when
// the seam itself is steep) is spread evenly over the steep stretch through the seam, or over
// the whole length if nothing is level, so the frame at L equals the frame at 0. The sideways
// axis (+x) is therefore continuous along the whole path.
//
// Distances. Any float is accepted, negative ones included; the end-of-path rule decides what a
// distance outside 0 … L means:
//   Loop    d wraps modulo L into [0, L) (−1 is 1 before the end). On an open path the point
//           jumps from the end back to the start.
//   Reverse the point runs 0 → L → 0 → … (period 2L). The mapping is even, so −x gives the same
//           point as x. Forward is the way the point moves as d grows: the tangent on the
//           outward leg, the reversed tangent on the way back. At the ends the point has already
//           turned: d = 0, 2L … face along the tangent, d = L, 3L … face against it. Up stays the
//           same on both legs, so the sideways axis swaps sides with the direction.
//   Stop    d is clamped to [0, L]; forward is the tangent.
// A NaN distance is logged and read as 0; ±infinity is logged and read as the matching end
// under Stop and as 0 otherwise.
//
// Bad control points never crash: non-finite points and consecutive duplicates (also the last
// point repeating the first on a closed path) are dropped with an error line; a closed path
// with fewer than 3 distinct points is built open; fewer than 2 leave a path of length 0 that
// answers every query with its single point (the origin if there is none).
//
// Immutable after construction; const queries may run from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vec.h"

namespace fc {

// The values are stored as ints by the game's content; do not reorder.
enum class EndOfPath { Loop = 0, Reverse = 1, Stop = 2 };

class TrackPath {
public:
    TrackPath(std::vector<Vec3> controlPoints, bool closed);

    // Total arc length; 0 for a degenerate path.
    float Length() const { return length_; }
    // True when the path was built as a loop (a closed request with too few points is open).
    bool Closed() const { return closed_; }
    // The control points actually used, after dropping the bad ones.
    const std::vector<Vec3>& ControlPoints() const { return controlPoints_; }

    Vec3 PointAtDistance(float d, EndOfPath rule) const;
    // Forward (+z) along the direction of travel, up (+y) the path's normal.
    Quat RotationAtDistance(float d, EndOfPath rule) const;
    // Unit forward of RotationAtDistance.
    Vec3 DirectionAtDistance(float d, EndOfPath rule) const;
    // Unit up of RotationAtDistance; perpendicular to the direction.
    Vec3 NormalAtDistance(float d, EndOfPath rule) const;

private:
    struct Sample {
        Vec3 point;
        Vec3 tangent;
        Vec3 normal;
    };
    struct Frame {
        Vec3 point;
        Vec3 forward;
        Vec3 up;
    };

    void CleanControlPoints();
    void BuildSamples();
    void BuildFrames();
    // Maps any distance into 0 … L and tells whether travel runs against the tangent there.
    float MapDistance(float d, EndOfPath rule, bool* backwards) const;
    Frame FrameAt(float d, EndOfPath rule) const;
    Frame WorkOutFrame(float d, EndOfPath rule) const;

    std::vector<Vec3> controlPoints_;
    bool closed_ = false;
    float length_ = 0;
    // Cumulative arc length of each sample, kept apart from the samples for a compact search.
    std::vector<float> distances_;
    std::vector<Sample> samples_;
    // Names this path's samples (a copy shares its original's): the key of FrameAt's memo.
    uint64_t serial_;
};

}  // namespace fc

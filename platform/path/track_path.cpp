#include "platform/path/track_path.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/core/log.h"

namespace fc {
namespace {

// Control points closer than this are the same point.
constexpr float kSamePoint = 1e-4f;
// A span of the flattened table turns the tangent by at most this much (1 degree); the chord of
// such a span is shorter than its arc by less than 0.002%.
const float kMaxSpanCos = std::cos(1.0f * kDegToRad);
// Every curve piece is cut into at least 2^(kMinDepth+1) and at most 2^(kMaxDepth+1) spans.
constexpr int kMinDepth = 2;
constexpr int kMaxDepth = 10;
// The frame is levelled to world up where the tangent's horizontal part is at least this long,
// that is where the track climbs or falls at 60 degrees or less.
constexpr float kLevelMinHorizontal = 0.5f;

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One cubic piece p(u) = ((a u + b) u + c) u + d for u in 0 … 1.
struct Cubic {
    Vec3 a, b, c, d;
    Vec3 fallbackTangent;  // used where the derivative vanishes

    Vec3 Point(float u) const { return ((a * u + b) * u + c) * u + d; }
    Vec3 Tangent(float u) const {
        Vec3 t = Normalized((a * (3 * u) + b * 2) * u + c);
        return Dot(t, t) > 0.5f ? t : fallbackTangent;
    }
};

// The centripetal Catmull-Rom piece from p1 to p2 with neighbours p0 and p3, written as a cubic
// Hermite piece. Knot spacing is the square root of the chord length, which keeps the curve
// free of cusps and self-loops however unevenly the points are spaced.
Cubic CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    auto knot = [](Vec3 from, Vec3 to) {
        float k = std::sqrt(Distance(from, to));
        return k > 1e-6f ? k : 1.0f;
    };
    float k0 = knot(p0, p1), k1 = knot(p1, p2), k2 = knot(p2, p3);
    // Derivatives with respect to the knot parameter at p1 and p2, scaled to the piece's 0 … 1.
    Vec3 m1 = ((p1 - p0) / k0 - (p2 - p0) / (k0 + k1) + (p2 - p1) / k1) * k1;
    Vec3 m2 = ((p2 - p1) / k1 - (p3 - p1) / (k1 + k2) + (p3 - p2) / k2) * k1;
    Cubic c;
    c.a = p1 * 2 - p2 * 2 + m1 + m2;
    c.b = p2 * 3 - p1 * 3 - m1 * 2 - m2;
    c.c = m1;
    c.d = p1;
    c.fallbackTangent = Normalized(p2 - p1);
    return c;
}

struct RawSample {
    Vec3 point;
    Vec3 tangent;
};

// Appends the samples after u0 up to and including u1, splitting until no span turns by more
// than the limit.
void Refine(const Cubic& c, float u0, Vec3 t0, float u1, Vec3 t1, int depth,
            std::vector<RawSample>& out) {
    float um = 0.5f * (u0 + u1);
    Vec3 tm = c.Tangent(um);
    bool split = depth < kMinDepth ||
                 (depth < kMaxDepth && (Dot(t0, tm) < kMaxSpanCos || Dot(tm, t1) < kMaxSpanCos));
    if (split) {
        Refine(c, u0, t0, um, tm, depth + 1, out);
        Refine(c, um, tm, u1, t1, depth + 1, out);
    } else {
        out.push_back({c.Point(um), tm});
        out.push_back({c.Point(u1), t1});
    }
}

// Any unit vector perpendicular to the unit vector t, as close to world up as possible.
Vec3 UpFor(Vec3 t) {
    for (Vec3 hint : {Vec3::Up(), Vec3::Forward(), Vec3::Right()}) {
        Vec3 up = hint - t * Dot(hint, t);
        if (Dot(up, up) > 1e-4f) return Normalized(up);
    }
    return Vec3::Up();
}

// The angle wrapped into -pi … pi.
float WrapAngle(float radians) {
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    return radians - kTwoPi * std::round(radians / kTwoPi);
}

// Rotates v (perpendicular to the unit axis) by the angle in radians about the axis.
Vec3 RotateAbout(Vec3 v, Vec3 axis, float radians) {
    return v * std::cos(radians) + Cross(axis, v) * std::sin(radians);
}

uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

TrackPath::TrackPath(std::vector<Vec3> controlPoints, bool closed)
    : controlPoints_(std::move(controlPoints)), closed_(closed), serial_(NextSerial()) {
    CleanControlPoints();
    BuildSamples();
    BuildFrames();
}

void TrackPath::CleanControlPoints() {
    std::vector<Vec3> kept;
    kept.reserve(controlPoints_.size());
    for (size_t i = 0; i < controlPoints_.size(); ++i) {
        Vec3 p = controlPoints_[i];
        if (!IsFinite(p)) {
            log::Error(Cat("TrackPath: control point ", i, " is not finite (", p.x, ", ", p.y, ", ",
                           p.z, "); dropped"));
        } else if (!kept.empty() && Distance(kept.back(), p) < kSamePoint) {
            log::Error(Cat("TrackPath: control point ", i, " repeats the one before; dropped"));
        } else {
            kept.push_back(p);
        }
    }
    if (closed_) {
        while (kept.size() > 1 && Distance(kept.back(), kept.front()) < kSamePoint) {
            log::Error(
                Cat("TrackPath: last control point of a closed path repeats the first "
                    "(the loop closes by itself); dropped"));
            kept.pop_back();
        }
        if (kept.size() == 2) {
            log::Error(
                "TrackPath: a closed path needs at least 3 distinct control points, got 2; "
                "built as an open path");
            closed_ = false;
        }
    }
    if (kept.size() < 2) {
        log::Error(Cat("TrackPath: needs at least 2 distinct control points, got ", kept.size(),
                       "; the path is a single point of length 0"));
        closed_ = false;
    }
    controlPoints_ = std::move(kept);
}

void TrackPath::BuildSamples() {
    const std::vector<Vec3>& p = controlPoints_;
    const size_t n = p.size();
    std::vector<RawSample> raw;
    if (n < 2) {
        raw.push_back({n == 1 ? p[0] : Vec3::Zero(), Vec3::Forward()});
    } else {
        const size_t pieces = closed_ ? n : n - 1;
        for (size_t i = 0; i < pieces; ++i) {
            Vec3 p1 = p[i];
            Vec3 p2 = p[(i + 1) % n];
            // An open path's ends get a phantom neighbour mirrored through the end point, so the
            // curve leaves the first point heading towards the second.
            Vec3 p0 = i > 0 ? p[i - 1] : (closed_ ? p[n - 1] : p1 * 2 - p2);
            Vec3 p3 = i + 2 < n ? p[i + 2] : (closed_ ? p[(i + 2) % n] : p2 * 2 - p1);
            Cubic c = CatmullRom(p0, p1, p2, p3);
            Vec3 t0 = c.Tangent(0), t1 = c.Tangent(1);
            if (i == 0) raw.push_back({p1, t0});
            Refine(c, 0, t0, 1, t1, 0, raw);
            raw.back().point = p2;  // land exactly on the control point
        }
        if (closed_) raw.back() = raw.front();  // the seam is one point with one tangent
    }

    samples_.clear();
    distances_.clear();
    samples_.reserve(raw.size());
    distances_.reserve(raw.size());
    double total = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (i > 0) total += Distance(raw[i - 1].point, raw[i].point);
        distances_.push_back(static_cast<float>(total));
        samples_.push_back({raw[i].point, raw[i].tangent, Vec3::Up()});
    }
    length_ = static_cast<float>(total);
}

void TrackPath::BuildFrames() {
    const size_t n = samples_.size();
    if (n == 0) return;

    // 1. Carry a frame along the curve by double reflection: reflect it in the plane halfway
    // between two neighbouring samples, then in the plane that takes the reflected tangent onto
    // the next tangent. This never spins the normal about the tangent, so it cannot flip, even
    // where the track goes vertical or upside down.
    std::vector<Vec3> carried(n);
    carried[0] = UpFor(samples_[0].tangent);
    for (size_t i = 0; i + 1 < n; ++i) {
        const Sample& a = samples_[i];
        const Sample& b = samples_[i + 1];
        Vec3 v1 = b.point - a.point;
        float c1 = Dot(v1, v1);
        Vec3 r = carried[i], t = a.tangent;
        if (c1 > 1e-12f) {
            r = r - v1 * (2 / c1 * Dot(v1, r));
            t = t - v1 * (2 / c1 * Dot(v1, t));
        }
        Vec3 v2 = b.tangent - t;
        float c2 = Dot(v2, v2);
        if (c2 > 1e-12f) r = r - v2 * (2 / c2 * Dot(v2, r));
        r = r - b.tangent * Dot(r, b.tangent);  // keep it perpendicular and unit against drift
        carried[i + 1] = Dot(r, r) > 1e-8f ? Normalized(r) : UpFor(b.tangent);
    }

    // 2. Level it. On a slope that turns, the carried frame rolls against the road by
    // sin(slope) per radian of turn (a 5 degree climb through a hairpin would bank the rider 16
    // degrees), so wherever the track is not steep the frame is rolled onto the level normal:
    // world up tipped only by the slope. The roll at every such sample is kept continuous from
    // sample to sample; a frame the curve has carried upside down (the top of a loop) is levelled
    // upside down.
    std::vector<float> roll(n, 0.0f);
    std::vector<bool> level(n, false);
    float lastRoll = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec3 t = samples_[i].tangent;
        if (t.x * t.x + t.z * t.z < kLevelMinHorizontal * kLevelMinHorizontal) continue;
        Vec3 up = Normalized(Vec3::Up() - t * t.y);
        if (Dot(RotateAbout(carried[i], t, lastRoll), up) < 0) up = -up;
        float angle = std::atan2(Dot(Cross(carried[i], up), t), Dot(carried[i], up));
        lastRoll += WrapAngle(angle - lastRoll);
        roll[i] = lastRoll;
        level[i] = true;
    }
    // Across steep stretches the roll runs evenly, by distance, from the level sample before to
    // the level sample after; before the first and after the last it holds.
    size_t prev = n;  // last level sample seen
    for (size_t i = 0; i < n; ++i) {
        if (!level[i]) continue;
        if (prev == n) {
            std::fill(roll.begin(), roll.begin() + static_cast<std::ptrdiff_t>(i), roll[i]);
        } else if (i > prev + 1) {
            float span = distances_[i] - distances_[prev];
            for (size_t k = prev + 1; k < i; ++k) {
                float f = span > 0 ? (distances_[k] - distances_[prev]) / span : 0.0f;
                roll[k] = Lerp(roll[prev], roll[i], f);
            }
        }
        prev = i;
    }
    if (prev != n)
        std::fill(roll.begin() + static_cast<std::ptrdiff_t>(prev) + 1, roll.end(), roll[prev]);
    for (size_t i = 0; i < n; ++i) {
        samples_[i].normal = Normalized(RotateAbout(carried[i], samples_[i].tangent, roll[i]));
    }

    // 3. A closed path's frame must come back round to the frame it left with. Levelling already
    // does that when the seam is level. Otherwise the twist left at the seam (the loop's
    // holonomy) is undone gradually, in proportion to distance: over the steep stretch through
    // the seam when the path has level parts, else over the whole length. Either way the frame
    // at L meets the frame at 0.
    if (closed_ && length_ > 0) {
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        float twist = std::atan2(Dot(Cross(last.normal, first.normal), first.tangent),
                                 Dot(last.normal, first.normal));
        // The stretch that takes the correction: from the last level sample on through the seam
        // to the first one, or the whole length.
        const bool throughSeam = !level.front() && prev != n;
        float from = 0, to = length_;
        if (throughSeam) {
            from = distances_[prev];
            to = distances_[static_cast<size_t>(std::find(level.begin(), level.end(), true) -
                                                level.begin())];
        }
        const float span = throughSeam ? length_ - from + to : length_;
        if (std::fabs(twist) > 1e-6f && span > 0) {
            for (size_t i = 0; i < n; ++i) {
                float s = distances_[i];
                float turn = 0;
                if (!throughSeam || s >= from) {
                    turn = twist * (s - from) / span;
                } else if (s <= to) {
                    turn = -twist * (to - s) / span;
                }
                Sample& sample = samples_[i];
                sample.normal = Normalized(RotateAbout(sample.normal, sample.tangent, turn));
            }
        }
        samples_.back().normal = samples_.front().normal;
    }
}

float TrackPath::MapDistance(float d, EndOfPath rule, bool* backwards) const {
    *backwards = false;
    if (std::isnan(d)) {
        log::Error("TrackPath: distance is NaN; using 0");
        d = 0;
    } else if (std::isinf(d)) {
        bool toEnd = rule == EndOfPath::Stop && d > 0;
        log::Error(Cat("TrackPath: distance is ", d > 0 ? "+" : "-", "infinite; using ",
                       toEnd                     ? "the end"
                       : rule == EndOfPath::Stop ? "the start"
                                                 : "0"));
        return toEnd ? length_ : 0;
    }
    if (!(length_ > 0)) return 0;
    const double len = length_;
    switch (rule) {
        case EndOfPath::Loop: {
            double r = std::fmod(static_cast<double>(d), len);
            if (r < 0) r += len;
            return static_cast<float>(r < len ? r : 0.0);
        }
        case EndOfPath::Reverse: {
            double period = 2 * len;
            double r = std::fmod(static_cast<double>(d), period);
            if (r < 0) r += period;
            if (r >= period) r = 0;
            if (r < len) return static_cast<float>(r);
            *backwards = true;
            return static_cast<float>(period - r);
        }
        case EndOfPath::Stop:
            break;
    }
    return std::clamp(d, 0.0f, length_);
}

// A follower asks for the point and then the turn at one distance in a row: the second is the
// frame worked out for the first. Only finite distances are kept (the others log a line each).
TrackPath::Frame TrackPath::FrameAt(float d, EndOfPath rule) const {
    struct Memo {
        uint64_t serial = 0;
        float d = 0;
        EndOfPath rule = EndOfPath::Loop;
        Frame frame;
    };
    thread_local Memo memo;
    if (memo.serial == serial_ && std::memcmp(&memo.d, &d, sizeof d) == 0 && memo.rule == rule)
        return memo.frame;
    const Frame frame = WorkOutFrame(d, rule);
    if (std::isfinite(d)) memo = {serial_, d, rule, frame};
    return frame;
}

TrackPath::Frame TrackPath::WorkOutFrame(float d, EndOfPath rule) const {
    bool backwards = false;
    float s = MapDistance(d, rule, &backwards);
    if (samples_.size() < 2) {
        const Sample& only = samples_.front();
        return {only.point, only.tangent, only.normal};
    }
    // The span [i, i + 1] that holds s.
    auto it = std::upper_bound(distances_.begin(), distances_.end(), s);
    size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(it - distances_.begin() - 1, 0));
    i = std::min(i, samples_.size() - 2);
    const Sample& a = samples_[i];
    const Sample& b = samples_[i + 1];
    float span = distances_[i + 1] - distances_[i];
    float f = span > 0 ? std::clamp((s - distances_[i]) / span, 0.0f, 1.0f) : 0.0f;

    Frame out;
    out.point = Lerp(a.point, b.point, f);
    out.forward = Normalized(Lerp(a.tangent, b.tangent, f));
    if (Dot(out.forward, out.forward) < 0.5f) out.forward = a.tangent;
    Vec3 up = Lerp(a.normal, b.normal, f);
    up = up - out.forward * Dot(up, out.forward);
    out.up = Dot(up, up) > 1e-8f ? Normalized(up) : UpFor(out.forward);
    if (backwards) out.forward = -out.forward;
    return out;
}

Vec3 TrackPath::PointAtDistance(float d, EndOfPath rule) const {
    return FrameAt(d, rule).point;
}

Quat TrackPath::RotationAtDistance(float d, EndOfPath rule) const {
    Frame f = FrameAt(d, rule);
    return Quat::LookRotation(f.forward, f.up);
}

Vec3 TrackPath::DirectionAtDistance(float d, EndOfPath rule) const {
    return FrameAt(d, rule).forward;
}

Vec3 TrackPath::NormalAtDistance(float d, EndOfPath rule) const {
    return FrameAt(d, rule).up;
}

}  // namespace fc

#include "platform/path/track_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace fc {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr EndOfPath kRules[] = {EndOfPath::Loop, EndOfPath::Reverse, EndOfPath::Stop};

const char* Name(EndOfPath rule) {
    switch (rule) {
        case EndOfPath::Loop:
            return "Loop";
        case EndOfPath::Reverse:
            return "Reverse";
        case EndOfPath::Stop:
            return "Stop";
    }
    return "?";
}

std::string Str(Vec3 v) {
    return Cat("(", v.x, ", ", v.y, ", ", v.z, ")");
}

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
float QuatLength(Quat q) {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

// Four evenly spaced points along +x: the curve is the straight line itself, L = 30 and the
// point at distance d is (d, 0, 0).
std::vector<Vec3> StraightLine() {
    return {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
}

// A closed track of 24 authored points: the radius swings in and out three times, so the curve
// bends one way and then the other (S-bends), while the height rolls in gentle hills.
std::vector<Vec3> WindingTrack() {
    std::vector<Vec3> pts;
    const int n = 24;
    for (int k = 0; k < n; ++k) {
        float a = 2 * kPi * static_cast<float>(k) / n;
        float r = 60 * (1 + 0.3f * std::sin(3 * a));
        float y = 3 * std::sin(2 * a) + 1.5f * std::sin(5 * a + 0.7f);
        pts.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    return pts;
}

// The winding track's outline with no hills at all.
std::vector<Vec3> FlatWindingTrack() {
    std::vector<Vec3> pts = WindingTrack();
    for (Vec3& p : pts) p.y = 0;
    return pts;
}

// A circle of radius 50 about the origin in the ground plane.
std::vector<Vec3> Circle(int n) {
    std::vector<Vec3> pts;
    for (int k = 0; k < n; ++k) {
        float a = 2 * kPi * static_cast<float>(k) / n;
        pts.push_back({50 * std::cos(a), 0, 50 * std::sin(a)});
    }
    return pts;
}

// An open run with a full vertical loop in it (climbing straight up, upside down at the top),
// drifting sideways so it does not cross itself. World up is useless as a reference on it.
std::vector<Vec3> VerticalLoop() {
    std::vector<Vec3> pts = {{0, 0, -40}, {0, 0, -20}};
    const int n = 12;
    for (int k = 0; k <= n; ++k) {
        float a = 2 * kPi * static_cast<float>(k) / n;
        pts.push_back({6 * static_cast<float>(k) / n, 15 - 15 * std::cos(a), 15 * std::sin(a)});
    }
    pts.push_back({6, 0, 20});
    pts.push_back({6, 0, 40});
    return pts;
}

// The vertical loop closed by a wide return run on the ground; the list starts half way up the
// climb, so the seam itself is vertical.
std::vector<Vec3> ClosedWithLoop() {
    std::vector<Vec3> loop = VerticalLoop();
    std::vector<Vec3> pts(loop.begin() + 5, loop.end());
    for (Vec3 p : std::vector<Vec3>{{30, 0, 60}, {60, 0, 30}, {60, 0, -40}, {30, 0, -60}}) {
        pts.push_back(p);
    }
    pts.insert(pts.end(), loop.begin(), loop.begin() + 5);
    return pts;
}

// A spiral ramp: two full turns of radius 30 climbing steadily at about 8 degrees.
std::vector<Vec3> SpiralRamp() {
    std::vector<Vec3> pts;
    const int n = 32;
    for (int k = 0; k <= n; ++k) {
        float a = 4 * kPi * static_cast<float>(k) / n;
        pts.push_back({30 * std::cos(a), 4.2f * a, 30 * std::sin(a)});
    }
    return pts;
}

// Open, with control points from 0.5 to 40 units apart.
std::vector<Vec3> UnevenOpen() {
    return {{0, 0, 0}, {0.5f, 0, 0.2f}, {40, 2, 5}, {41, 2, 6}, {45, 1, 30}, {10, 0, 35}};
}

struct NamedTrack {
    const char* name;
    std::vector<Vec3> points;
    bool closed;
};

std::vector<NamedTrack> Tracks() {
    return {{"straight line", StraightLine(), false},
            {"winding closed track with hills", WindingTrack(), true},
            {"flat winding closed track", FlatWindingTrack(), true},
            {"open run with a vertical loop", VerticalLoop(), false},
            {"closed track with a vertical loop, seam half way up it", ClosedWithLoop(), true},
            {"spiral ramp", SpiralRamp(), false},
            {"open run with very uneven point spacing", UnevenOpen(), false}};
}

// ---------------------------------------------------------------------------------------------
// End-of-path rules

TEST(TrackPathRules, EnumValuesAreTheStoredInts) {
    EXPECT_EQ(static_cast<int>(EndOfPath::Loop), 0);
    EXPECT_EQ(static_cast<int>(EndOfPath::Reverse), 1);
    EXPECT_EQ(static_cast<int>(EndOfPath::Stop), 2);
}

TEST(TrackPathRules, MapEveryDistanceOntoTheTrack) {
    LogCapture logs;
    TrackPath path(StraightLine(), false);
    ASSERT_NEAR(path.Length(), 30.0f, 1e-4f);
    const float L = path.Length();
    struct Row {
        EndOfPath rule;
        float d;
        float x;         // expected point (x, 0, 0)
        float forwardX;  // expected forward (forwardX, 0, 0)
        const char* fault;
    };
    const Row rows[] = {
        {EndOfPath::Loop, -L, 0, 1, "Loop: -L must wrap to the start"},
        {EndOfPath::Loop, 0, 0, 1, "Loop: 0 is the start"},
        {EndOfPath::Loop, L, 0, 1, "Loop: L wraps to the start, not held at the end"},
        {EndOfPath::Loop, 2.5f * L, 15, 1, "Loop: 2.5L is half way round the third lap"},
        {EndOfPath::Loop, -0.25f * L, 22.5f, 1, "Loop: a negative distance counts from the end"},
        {EndOfPath::Loop, 3000015.0f, 15, 1, "Loop: a huge distance still wraps exactly"},
        {EndOfPath::Reverse, -L, 30, -1, "Reverse: -L mirrors L (at the end, turned back)"},
        {EndOfPath::Reverse, 0, 0, 1, "Reverse: 0 is the start, facing along the path"},
        {EndOfPath::Reverse, L, 30, -1, "Reverse: at L the follower has turned round"},
        {EndOfPath::Reverse, 2.5f * L, 15, 1, "Reverse: 2.5L is the outward leg of lap two"},
        {EndOfPath::Reverse, 1.5f * L, 15, -1, "Reverse: 1.5L is on the way back, facing back"},
        {EndOfPath::Reverse, -0.25f * L, 7.5f, -1,
         "Reverse: -x gives the point of x; forward is the way it moves as d grows"},
        {EndOfPath::Reverse, -1.25f * L, 22.5f, 1, "Reverse: -1.25L mirrors 1.25L"},
        {EndOfPath::Stop, -L, 0, 1, "Stop: below 0 holds at the start"},
        {EndOfPath::Stop, 0, 0, 1, "Stop: 0 is the start"},
        {EndOfPath::Stop, L, 30, 1, "Stop: L is the end"},
        {EndOfPath::Stop, 2.5f * L, 30, 1, "Stop: beyond L holds at the end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Cat(row.fault, " [", Name(row.rule), ", d=", row.d, "]"));
        Vec3 p = path.PointAtDistance(row.d, row.rule);
        EXPECT_NEAR(p.x, row.x, 1e-3f);
        EXPECT_NEAR(p.y, 0, 1e-4f);
        EXPECT_NEAR(p.z, 0, 1e-4f);
        Vec3 f = path.DirectionAtDistance(row.d, row.rule);
        EXPECT_NEAR(f.x, row.forwardX, 1e-4f);
        Quat q = path.RotationAtDistance(row.d, row.rule);
        EXPECT_NEAR(Dot(q.Forward(), Vec3{row.forwardX, 0, 0}), 1, 1e-4f);
        // Up is world up on both legs of Reverse; only forward (and so the side) turns round.
        EXPECT_NEAR(Dot(q.Up(), Vec3::Up()), 1, 1e-4f);
        EXPECT_NEAR(Dot(path.NormalAtDistance(row.d, row.rule), Vec3::Up()), 1, 1e-4f);
    }
    EXPECT_EQ(logs.ErrorCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Shape and length

TEST(TrackPathShape, FollowsTheCurveThroughTheControlPoints) {
    struct Row {
        const char* fault;
        std::vector<Vec3> points;
        bool closed;
        float expectedLength;  // < 0: not checked
        float tolerance;       // relative
    };
    const Row rows[] = {
        {"two points make the straight segment between them",
         {{1, 2, 3}, {4, 6, 3}},
         false,
         5,
         1e-5f},
        {"length measured along the curve, not along the control polygon (circle)", Circle(64),
         true, 2 * kPi * 50, 1e-4f},
        // Without the closing piece the length would be 5/6 of this.
        {"a closed path includes the closing piece back to the first point", Circle(6), true,
         2 * kPi * 50, 0.02f},
        {"the curve interpolates the points rather than approximating them", UnevenOpen(), false,
         -1, 0},
        {"winding track", WindingTrack(), true, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TrackPath path(row.points, row.closed);
        if (row.expectedLength >= 0) {
            EXPECT_NEAR(path.Length(), row.expectedLength, row.expectedLength * row.tolerance);
        }
        // Every control point is met by the curve, in order, at increasing distances.
        const int steps = 20000;
        float previousHit = -1;
        for (size_t k = 0; k < row.points.size(); ++k) {
            float best = 1e30f, bestD = 0;
            for (int i = 0; i <= steps; ++i) {
                float d = path.Length() * static_cast<float>(i) / steps;
                float gap = Distance(path.PointAtDistance(d, EndOfPath::Stop), row.points[k]);
                if (gap < best) best = gap, bestD = d;
            }
            SCOPED_TRACE(Cat("control point ", k, " ", Str(row.points[k])));
            EXPECT_LT(best, path.Length() / steps + 1e-3f);
            EXPECT_GT(bestD, previousHit);
            previousHit = bestD;
        }
    }
    {
        SCOPED_TRACE("a circle through many points stays on the circle");
        TrackPath circle(Circle(64), true);
        for (int i = 0; i < 1000; ++i) {
            float d = circle.Length() * static_cast<float>(i) / 1000;
            EXPECT_NEAR(Length(circle.PointAtDistance(d, EndOfPath::Loop)), 50, 0.02f);
        }
    }
}

TEST(TrackPathShape, EqualDistanceStepsGiveEqualArcSteps) {
    for (const NamedTrack& track : Tracks()) {
        SCOPED_TRACE(track.name);
        TrackPath path(track.points, track.closed);
        const float L = path.Length();
        ASSERT_GT(L, 0);
        // An odd step count so the queries do not line up with the table's samples.
        const float step = L / 997;
        struct Range {
            const char* what;
            float from, to;
            EndOfPath rule;
        };
        std::vector<Range> ranges = {{"whole length", 0, L, EndOfPath::Stop}};
        if (track.closed)
            ranges.push_back({"across the loop seam", 0.5f * L, 1.5f * L, EndOfPath::Loop});
        for (const Range& range : ranges) {
            SCOPED_TRACE(range.what);
            Vec3 prev = path.PointAtDistance(range.from, range.rule);
            float worst = 1;
            for (float d = range.from + step; d <= range.to; d += step) {
                Vec3 p = path.PointAtDistance(d, range.rule);
                float ratio = Distance(prev, p) / step;
                if (std::fabs(ratio - 1) > std::fabs(worst - 1)) worst = ratio;
                EXPECT_GT(ratio, 0.99f) << "d=" << d;
                // A chord is no longer than its arc; the slack is float rounding of d.
                EXPECT_LT(ratio, 1.001f) << "d=" << d;
                prev = p;
            }
            RecordProperty(Cat(track.name, " ", range.what).c_str(), Cat(worst).c_str());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Frames

TEST(TrackPathFrames, ForwardIsTheDirectionOfTravel) {
    for (const NamedTrack& track : Tracks()) {
        TrackPath path(track.points, track.closed);
        const float L = path.Length();
        const float h = L * 1e-3f;
        for (EndOfPath rule : kRules) {
            SCOPED_TRACE(Cat(track.name, ", ", Name(rule)));
            int checked = 0;
            for (float d = -2 * L; d <= 3 * L; d += L / 331) {
                // Skip where a rule makes a jump or a turn between d - h and d + h.
                float s = std::fmod(std::fabs(d), L);
                bool nearEnd = s < 2 * h || s > L - 2 * h;
                if (rule == EndOfPath::Stop && (d < 2 * h || d > L - 2 * h)) continue;
                if (rule == EndOfPath::Reverse && nearEnd) continue;
                if (rule == EndOfPath::Loop && !track.closed && nearEnd) continue;
                Vec3 ahead = path.PointAtDistance(d + h, rule);
                Vec3 behind = path.PointAtDistance(d - h, rule);
                Vec3 moved = Normalized(ahead - behind);
                Vec3 forward = path.DirectionAtDistance(d, rule);
                EXPECT_GT(Dot(forward, moved), 0.9995f)
                    << "d=" << d << " forward " << Str(forward) << " moved " << Str(moved);
                // The rotation agrees with the direction and normal queries.
                Quat q = path.RotationAtDistance(d, rule);
                EXPECT_NEAR(QuatLength(q), 1, 1e-4f);
                EXPECT_GT(Dot(q.Forward(), forward), 0.9999f) << "d=" << d;
                EXPECT_GT(Dot(q.Up(), path.NormalAtDistance(d, rule)), 0.9999f) << "d=" << d;
                ++checked;
            }
            EXPECT_GT(checked, 300);
        }
    }
}

TEST(TrackPathFrames, UpAndSideNeverFlip) {
    for (const NamedTrack& track : Tracks()) {
        SCOPED_TRACE(track.name);
        TrackPath path(track.points, track.closed);
        const float L = path.Length();
        // Loop over two laps so a closed track is also checked across its seam.
        const EndOfPath rule = track.closed ? EndOfPath::Loop : EndOfPath::Stop;
        const float end = track.closed ? 2 * L : L;
        Quat prev = path.RotationAtDistance(0, rule);
        float worstUp = 1, worstSide = 1;
        for (float d = L / 2000; d <= end; d += L / 2000) {
            Quat q = path.RotationAtDistance(d, rule);
            ASSERT_TRUE(IsFinite(q));
            EXPECT_NEAR(Dot(q.Up(), q.Forward()), 0, 1e-4f);
            float up = Dot(prev.Up(), q.Up());
            // The followers turn 90 degrees about forward, so the path's side becomes their up.
            Quat turn = Quat::AngleAxis(90, Vec3::Forward());
            float side = Dot((prev * turn).Up(), (q * turn).Up());
            worstUp = std::min(worstUp, up);
            worstSide = std::min(worstSide, side);
            EXPECT_GT(up, 0.99f) << "d=" << d;
            EXPECT_GT(side, 0.99f) << "d=" << d;
            prev = q;
        }
        RecordProperty(Cat(track.name, " worst up dot").c_str(), Cat(worstUp).c_str());
        RecordProperty(Cat(track.name, " worst side dot").c_str(), Cat(worstSide).c_str());
    }
}

TEST(TrackPathFrames, UpIsLevelWhereverTheTrackIsNotSteep) {
    struct Row {
        const char* fault;
        std::vector<Vec3> points;
        bool closed;
        bool hasLoop;  // its top is ridden upside down (checked separately)
    };
    const Row rows[] = {
        // A curve's own bending normal would lie in the ground plane here.
        {"a flat track keeps up exactly world up", FlatWindingTrack(), true, false},
        // A frame that is only carried along banks by sin(slope) per radian of turn: some
        // 15 degrees on these hills, more than 90 degrees after two turns of the ramp.
        {"hills through S-bends must not bank the rider", WindingTrack(), true, false},
        {"a climbing spiral must not bank the rider", SpiralRamp(), false, false},
        {"the flat parts around a vertical loop are level again", ClosedWithLoop(), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TrackPath path(row.points, row.closed);
        float worstLeanDeg = 0;
        for (int i = 0; i <= 4000; ++i) {
            float d = path.Length() * static_cast<float>(i) / 4000;
            Vec3 forward = path.DirectionAtDistance(d, EndOfPath::Stop);
            float horizontal = std::sqrt(forward.x * forward.x + forward.z * forward.z);
            if (horizontal < 0.9f) continue;  // steeper than about 25 degrees
            // The most upright frame possible leans back or forward by the slope only.
            Vec3 level = Normalized(Vec3::Up() - forward * forward.y);
            Vec3 up = path.NormalAtDistance(d, EndOfPath::Stop);
            if (row.hasLoop && Dot(up, Vec3::Up()) < 0) continue;
            float lean = std::acos(std::min(1.0f, Dot(up, level))) * kRadToDeg;
            worstLeanDeg = std::max(worstLeanDeg, lean);
        }
        EXPECT_LT(worstLeanDeg, 0.5f);
    }
}

TEST(TrackPathFrames, LoopIsRiddenUpsideDownAtTheTop) {
    // Levelling must not roll the rider upright at the top of a loop: the carried frame is
    // upside down there and stays so.
    TrackPath path(VerticalLoop(), false);
    float topD = 0, topY = -1e30f;
    for (int i = 0; i <= 4000; ++i) {
        float d = path.Length() * static_cast<float>(i) / 4000;
        float y = path.PointAtDistance(d, EndOfPath::Stop).y;
        if (y > topY) topY = y, topD = d;
    }
    EXPECT_LT(path.NormalAtDistance(topD, EndOfPath::Stop).y, -0.99f);
    EXPECT_GT(path.NormalAtDistance(0, EndOfPath::Stop).y, 0.999f);
    EXPECT_GT(path.NormalAtDistance(path.Length(), EndOfPath::Stop).y, 0.999f);
}

TEST(TrackPathFrames, ClosedTrackIsSeamless) {
    struct Row {
        const char* fault;
        std::vector<Vec3> points;
    };
    const Row rows[] = {
        {"hills and S-bends", WindingTrack()},
        {"circle", Circle(16)},
        // The frame carried round this loop comes back twisted; the twist must be spread out,
        // not left as a jump at the seam.
        {"the seam half way up a vertical loop", ClosedWithLoop()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TrackPath path(row.points, true);
        const float L = path.Length();
        const float eps = L * 1e-4f;
        // Just before and just after the seam are neighbours.
        Vec3 before = path.PointAtDistance(L - eps, EndOfPath::Loop);
        Vec3 after = path.PointAtDistance(eps, EndOfPath::Loop);
        EXPECT_NEAR(Distance(before, after), 2 * eps, 2 * eps * 0.01f);
        EXPECT_GT(Dot(path.DirectionAtDistance(L - eps, EndOfPath::Loop),
                      path.DirectionAtDistance(eps, EndOfPath::Loop)),
                  0.9999f);
        EXPECT_LT(AngleBetween(path.RotationAtDistance(L - eps, EndOfPath::Loop),
                               path.RotationAtDistance(eps, EndOfPath::Loop)),
                  0.5f);
        // The end of the table and the start are the same place and the same frame.
        Quat atStart = path.RotationAtDistance(0, EndOfPath::Stop);
        Quat atEnd = path.RotationAtDistance(L, EndOfPath::Stop);
        EXPECT_LT(Distance(path.PointAtDistance(0, EndOfPath::Stop),
                           path.PointAtDistance(L, EndOfPath::Stop)),
                  1e-3f);
        EXPECT_LT(AngleBetween(atStart, atEnd), 0.1f);
        // Going backwards over the seam under Loop continues from the far end.
        EXPECT_LT(Distance(path.PointAtDistance(-eps, EndOfPath::Loop),
                           path.PointAtDistance(L - eps, EndOfPath::Loop)),
                  1e-3f);
    }
}

TEST(TrackPathFrames, PathStartingStraightUpHasAValidFrame) {
    TrackPath path({{0, 0, 0}, {0, 10, 0}, {0, 20, 5}}, false);
    for (float d : {0.0f, 0.01f, path.Length() * 0.5f, path.Length()}) {
        SCOPED_TRACE(Cat("d=", d));
        Quat q = path.RotationAtDistance(d, EndOfPath::Stop);
        ASSERT_TRUE(IsFinite(q));
        EXPECT_NEAR(QuatLength(q), 1, 1e-4f);
        EXPECT_NEAR(Dot(q.Up(), q.Forward()), 0, 1e-4f);
        EXPECT_NEAR(Length(path.NormalAtDistance(d, EndOfPath::Stop)), 1, 1e-4f);
    }
    EXPECT_GT(Dot(path.DirectionAtDistance(0, EndOfPath::Stop), Vec3::Up()), 0.99f);
}

// ---------------------------------------------------------------------------------------------
// Bad input

void ExpectSafeQueries(const TrackPath& path) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float L = path.Length();
    EXPECT_TRUE(std::isfinite(L));
    EXPECT_GE(L, 0);
    for (EndOfPath rule : kRules) {
        for (float d : {-L, 0.0f, 0.5f * L, L, 2.5f * L, -7.0f, 1e9f, nan, inf, -inf}) {
            SCOPED_TRACE(Cat(Name(rule), " d=", d));
            EXPECT_TRUE(IsFinite(path.PointAtDistance(d, rule)));
            Quat q = path.RotationAtDistance(d, rule);
            EXPECT_TRUE(IsFinite(q));
            EXPECT_NEAR(QuatLength(q), 1, 1e-4f);
            EXPECT_NEAR(Length(path.DirectionAtDistance(d, rule)), 1, 1e-4f);
            EXPECT_NEAR(Length(path.NormalAtDistance(d, rule)), 1, 1e-4f);
        }
    }
}

// Keeps the expected error lines of a test off stderr; a LogCapture still sees them.
class QuietLog {
public:
    QuietLog() { log::SetEcho(false); }
    ~QuietLog() { log::SetEcho(was_); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    bool was_ = log::Echo();
};

bool AnyErrorContains(const LogCapture& logs, const std::string& text) {
    for (const LogLine& line : logs.Lines()) {
        if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The point and the turn at a distance are the same whatever was asked before, of this path or
// of another (the last frame worked out is kept for the next question).
TEST(TrackPathFrames, AnAnswerDependsOnlyOnThePathTheDistanceAndTheRule) {
    const TrackPath winding(WindingTrack(), false);
    const TrackPath loop(ClosedWithLoop(), true);
    struct Asked {
        const TrackPath* path;
        std::vector<Vec3> points;
        bool closed;
    };
    const Asked paths[] = {{&winding, WindingTrack(), false}, {&loop, ClosedWithLoop(), true}};
    const auto same = [](Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (float d : {3.5f, -7.25f, 61.0f}) {
        for (EndOfPath rule : kRules) {
            for (const Asked& asked : paths) {
                SCOPED_TRACE(Cat(Name(rule), " d=", d, asked.closed ? " closed" : " open"));
                const TrackPath fresh(asked.points, asked.closed);  // nothing asked of it yet
                const Vec3 point = fresh.PointAtDistance(d, rule);
                const Vec3 forward = fresh.DirectionAtDistance(d, rule);
                // Primed with another path at the same distance, then another rule on this one.
                for (const Asked& other : paths) other.path->PointAtDistance(d, rule);
                asked.path->PointAtDistance(
                    d, rule == EndOfPath::Loop ? EndOfPath::Stop : EndOfPath::Loop);
                EXPECT_TRUE(same(asked.path->PointAtDistance(d, rule), point))
                    << "an answer kept for another path or rule was given";
                EXPECT_TRUE(same(asked.path->DirectionAtDistance(d, rule), forward));
                asked.path->PointAtDistance(d + 0.5f, rule);
                EXPECT_TRUE(same(asked.path->PointAtDistance(d, rule), point))
                    << "an answer kept for another distance was given";
            }
        }
    }
    // A distance that is no number logs each time it is asked, not only the first.
    QuietLog quiet;
    LogCapture logs;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    winding.PointAtDistance(nan, EndOfPath::Loop);
    winding.RotationAtDistance(nan, EndOfPath::Loop);
    EXPECT_EQ(logs.ErrorCount(), 2);
}

TEST(TrackPathBadInput, ControlPointsAreCleanedAndLogged) {
    QuietLog quiet;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Vec3> fine = {{0, 0, 0}, {10, 0, 0}, {20, 0, 5}, {30, 1, 5}};
    struct Row {
        const char* fault;
        std::vector<Vec3> points;
        bool closed;
        const char* logged;        // part of the expected error line
        std::vector<Vec3> sameAs;  // the path must equal the one built from these …
        bool sameAsClosed;         // … closed or open
        Vec3 singlePoint;          // for a length-0 path: where every query lands
    };
    const Row rows[] = {
        {"no control points at all", {}, false, "at least 2", {}, false, {0, 0, 0}},
        {"a single control point", {{5, 1, 2}}, true, "at least 2", {}, false, {5, 1, 2}},
        {"two identical points", {{3, 0, 3}, {3, 0, 3}}, false, "repeats", {}, false, {3, 0, 3}},
        {"consecutive duplicates make no zero-length piece",
         {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {20, 0, 5}, {20, 0, 5}, {20, 0, 5}, {30, 1, 5}},
         false,
         "repeats",
         fine,
         false,
         {}},
        {"a closed path that repeats its first point at the end",
         {{0, 0, 0}, {10, 0, 0}, {20, 0, 5}, {30, 1, 5}, {0, 0, 0}},
         true,
         "repeats the first",
         fine,
         true,
         {}},
        {"a closed path of two points cannot loop",
         {{0, 0, 0}, {10, 0, 0}},
         true,
         "open",
         {{0, 0, 0}, {10, 0, 0}},
         false,
         {}},
        {"a NaN control point",
         {{0, 0, 0}, {10, 0, 0}, {nan, 0, 0}, {20, 0, 5}, {30, 1, 5}},
         false,
         "not finite",
         fine,
         false,
         {}},
        {"an infinite control point",
         {{0, 0, 0}, {10, 0, 0}, {20, 0, 5}, {30, 1, 5}, {0, -inf, 0}},
         true,
         "not finite",
         fine,
         true,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        LogCapture logs;
        TrackPath path(row.points, row.closed);
        EXPECT_TRUE(AnyErrorContains(logs, row.logged));
        ExpectSafeQueries(path);
        if (row.sameAs.empty()) {
            EXPECT_EQ(path.Length(), 0);
            EXPECT_FALSE(path.Closed());
            for (EndOfPath rule : kRules) {
                EXPECT_EQ(path.PointAtDistance(3, rule), row.singlePoint);
            }
        } else {
            TrackPath clean(row.sameAs, row.sameAsClosed);
            EXPECT_EQ(path.Closed(), row.sameAsClosed);
            EXPECT_NEAR(path.Length(), clean.Length(), 1e-4f);
            for (int i = 0; i <= 50; ++i) {
                float d = clean.Length() * static_cast<float>(i) / 50;
                EXPECT_LT(Distance(path.PointAtDistance(d, EndOfPath::Stop),
                                   clean.PointAtDistance(d, EndOfPath::Stop)),
                          1e-4f)
                    << "d=" << d;
            }
        }
    }
}

TEST(TrackPathBadInput, NonFiniteDistanceGivesAFinitePointAndALogLine) {
    QuietLog quiet;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TrackPath path(StraightLine(), false);
    struct Row {
        EndOfPath rule;
        float d;
        float x;  // expected point (x, 0, 0)
        const char* fault;
    };
    const Row rows[] = {
        {EndOfPath::Loop, nan, 0, "Loop: NaN must not reach the wrap (fmod of NaN)"},
        {EndOfPath::Reverse, nan, 0, "Reverse: NaN must not reach the wrap"},
        {EndOfPath::Stop, nan, 0, "Stop: a clamp passes NaN through"},
        {EndOfPath::Loop, inf, 0, "Loop: fmod of infinity is NaN"},
        {EndOfPath::Reverse, -inf, 0, "Reverse: fmod of infinity is NaN"},
        {EndOfPath::Stop, inf, 30, "Stop: +infinity holds at the end"},
        {EndOfPath::Stop, -inf, 0, "Stop: -infinity holds at the start"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Cat(row.fault, " [", Name(row.rule), ", d=", row.d, "]"));
        LogCapture logs;
        Vec3 p = path.PointAtDistance(row.d, row.rule);
        EXPECT_TRUE(IsFinite(p));
        EXPECT_NEAR(p.x, row.x, 1e-4f);
        EXPECT_TRUE(IsFinite(path.RotationAtDistance(row.d, row.rule)));
        EXPECT_GE(logs.ErrorCount(), 1);
    }
}

}  // namespace
}  // namespace fc

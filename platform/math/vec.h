// Small value types for positions, directions, rotations and colours.
// Conventions: right-handed, y up, z forward; angles in degrees at the API, radians inside.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fc {

// Supplies the vector, rotation and colour arithmetic the track code builds on, all as plain
// values with no shared state. Degrees become radians inside the functions that need them.
// Rotations are built by AngleAxis, Euler or LookRotation, chained with the quaternion product and
// applied by multiplying a vector. The product and the vector rotation assume unit quaternions and
// do not check, so long chains should pass through Normalized.
inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters, as swapping the arguments flips the sign: Cross(Right, Up) is +Forward, Cross(Up,
// Right) is -Forward.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Length(Vec3 v) {
    return std::sqrt(Dot(v, v));
}
inline float Distance(Vec3 a, Vec3 b) {
    return Length(a - b);
}
// A vector too short to have a direction comes back as zero instead of NaN, so callers can detect
// it by testing the squared length of the result.
inline Vec3 Normalized(Vec3 v) {
    float len = Length(v);
    return len > 1e-12f ? v / len : Vec3{};
}
// t is not clamped, so values outside 0 … 1 extrapolate.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Unit quaternion rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = Normalized(axis);
        // A quaternion stores half the angle: 90 degrees about y gives h = 45 degrees and (0,
        // 0.707, 0, 0.707).
        float h = degrees * kDegToRad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation whose forward (+z) is `forward` and whose up (+y) is as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    // Applied in the order z, x, y (roll, pitch, yaw), degrees.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts on a vector first, hence roll is written last.
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
               AngleAxis(zDeg, Vec3::Forward());
    }

    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expands q v q⁻¹ into two cross products, which holds only for a unit quaternion; any other
    // length would distort the result.
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // Negating the vector part inverts the rotation only at unit length, since nothing is divided
    // by the squared length.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    // Compares components exactly, so q and -q differ here although they rotate alike;
    // AngleBetween gives 0 for them.
    constexpr bool operator==(const Quat&) const = default;

    Vec3 Forward() const { return *this * Vec3::Forward(); }
    Vec3 Up() const { return *this * Vec3::Up(); }
    Vec3 Right() const { return *this * Vec3::Right(); }
};

inline Quat Normalized(Quat q) {
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Without a usable length there is no rotation to recover, so no turn is returned.
    if (len < 1e-12f) return Quat::Identity();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// The angle in degrees between two rotations.
inline float AngleBetween(Quat a, Quat b) {
    // The absolute value treats q and -q as one rotation and keeps the result within 0 … 180.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can push the dot product just above 1, where acos would return NaN.
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalized(forward);
    if (Dot(f, f) < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    // An up that is zero or parallel to forward leaves no sideways axis, so another hint is taken.
    // Looking straight up has f.y = 1, which picks Right and gives r = (0, 0, 1).
    if (Dot(r, r) < 1e-12f) r = Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Right(), f);
    r = Normalized(r);
    Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one quaternion component. Choosing one that is well away
    // from zero keeps the division stable. Facing (0, 0, -1) gives a trace of -1 with m11 largest,
    // so s = 4 and q = (0, 1, 0, 0), a half turn about y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalized(q);
}

// Linear RGBA colour, components 0 … 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace fc

// 4x4 matrices for drawing: column-major, the layout GL takes.
//
// Eye space follows the scene's convention: x right, y up, z forward (into the screen). The
// projection maps z = near to depth -1 and z = far to +1, so clip space is the usual GL one.
#pragma once

#include "platform/math/vec.h"

namespace fc {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    Vec4 operator*(Vec4 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
                at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
    }
};

// Looks along +z of `rotation` from `eye`: world to eye space.
inline Mat4 ViewMatrix(Vec3 eye, Quat rotation) {
    Vec3 r = rotation.Right(), u = rotation.Up(), f = rotation.Forward();
    Mat4 v;
    const Vec3 axes[3] = {r, u, f};
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = axes[row].x;
        v.at(row, 1) = axes[row].y;
        v.at(row, 2) = axes[row].z;
        v.at(row, 3) = -Dot(axes[row], eye);
    }
    return v;
}

// Vertical field of view in degrees; aspect is width / height.
inline Mat4 PerspectiveMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    p.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    p.at(3, 2) = 1.0f;
    p.at(3, 3) = 0.0f;
    return p;
}

// Rotation and scale of an object as a 3x3 matrix (rows), for moving many points at once.
struct Basis {
    Vec3 row[3];

    static Basis From(Quat q, Vec3 scale) {
        Vec3 x = q * Vec3{scale.x, 0, 0}, y = q * Vec3{0, scale.y, 0}, z = q * Vec3{0, 0, scale.z};
        return {{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}};
    }
    Vec3 operator*(Vec3 v) const { return {Dot(row[0], v), Dot(row[1], v), Dot(row[2], v)}; }
};

}  // namespace fc

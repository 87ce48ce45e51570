/*
 * Single-precision vector and quaternion helpers: normalising a vector, building a rotation from
 * an axis and an angle and taking it apart again, composing two rotations, and turning a vector by
 * a rotation. Each function widens its float inputs to double, computes in double, and narrows the
 * results to float only at the end.
 */
#include "view/Rotation.h"

#include <cmath>

namespace orbiline {

void normalize(Vector& vector) {
    const double x = vector.x, y = vector.y, z = vector.z;
    const double squared = x * x + y * y + z * z;
    if (squared == 1.0) return;
    const double length = std::sqrt(squared);
    vector = {static_cast<float>(x / length), static_cast<float>(y / length),
              static_cast<float>(z / length)};
}

// The vector part is the unit axis times sin(θ/2), and w is cos(θ/2). For example, a quarter turn
// (π/2) about z gives (0, 0, ≈0.707, ≈0.707). The axis is taken by value, so normalising it leaves
// the caller's vector alone.
Quaternion quaternionFromAxisAngle(Vector axis, float radians) {
    normalize(axis);
    const double half = static_cast<double>(radians) / 2;
    const double s = std::sin(half);
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s),
            static_cast<float>(axis.z * s), static_cast<float>(std::cos(half))};
}

// Inverts quaternionFromAxisAngle: acos(w) is the half angle, and the vector part divided by its
// sine is the axis. For example, (0, 0, 0.707, 0.707) gives a half angle of π/4, so the axis is
// (0, 0, 1) and the angle is π/2.
AxisAngle axisAngleOf(const Quaternion& rotation) {
    // A w of ±1 (within rounding) is no turn at all; dividing by sin(acos(w)) would give no axis.
    if (rotation.w == 1.0f || std::fabs(rotation.w) >= 1.0f) return {{0, 0, 1}, 0};
    const double halfAngle = std::acos(static_cast<double>(rotation.w));
    const double s = std::sin(halfAngle);
    return {{static_cast<float>(rotation.x / s), static_cast<float>(rotation.y / s),
             static_cast<float>(rotation.z / s)},
            static_cast<float>(2 * halfAngle)};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    return {static_cast<float>(aw * bx + ax * bw + ay * bz - az * by),
            static_cast<float>(aw * by - ax * bz + ay * bw + az * bx),
            static_cast<float>(aw * bz + ax * by - ay * bx + az * bw),
            static_cast<float>(aw * bw - ax * bx - ay * by - az * bz)};
}

// Applies the rotation matrix of a unit quaternion. For example, the quarter turn about z maps (1,
// 0, 0) to (0, 1, 0), counter-clockwise seen from z's tip.
Vector rotate(const Quaternion& q, const Vector& v) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double vx = v.x, vy = v.y, vz = v.z;
    return {static_cast<float>((1 - 2 * (y * y + z * z)) * vx + 2 * (x * y - w * z) * vy +
                               2 * (x * z + w * y) * vz),
            static_cast<float>(2 * (x * y + w * z) * vx + (1 - 2 * (x * x + z * z)) * vy +
                               2 * (y * z - w * x) * vz),
            static_cast<float>(2 * (x * z - w * y) * vx + 2 * (y * z + w * x) * vy +
                               (1 - 2 * (x * x + y * y)) * vz)};
}

}  // namespace orbiline

#pragma once

namespace orbiline {

// Directions and rotations in single precision; intermediate arithmetic runs in double.
struct Vector {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Vector&, const Vector&) = default;
};

// A unit quaternion, vector part first; the default is the identity.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

// start + times · step
inline Vector along(const Vector& start, const Vector& step, float times) {
    return {start.x + times * step.x, start.y + times * step.y, start.z + times * step.z};
}

struct AxisAngle {
    Vector axis;
    float radians = 0;
};

// Divides by the length unless the squared length is exactly 1. Never given a zero vector.
void normalize(Vector& vector);

// Rotates by `radians` counter-clockwise about `axis` seen from its tip, as OpenGL's rotation does.
Quaternion quaternionFromAxisAngle(Vector axis, float radians);
AxisAngle axisAngleOf(const Quaternion& rotation);
// The Hamilton product a ⊗ b: rotating by it applies b first, then a.
Quaternion operator*(const Quaternion& a, const Quaternion& b);
Vector rotate(const Quaternion& rotation, const Vector& vector);

}  // namespace orbiline

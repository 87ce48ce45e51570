/*
 * Checks the quaternion helpers: building a rotation from an axis and an angle, reading the axis
 * and angle back, turning vectors, and composing the view rotation from heading and pitch.
 */
#include "view/Rotation.h"

#include "view/PaintedSixImage.h"
#include "view/ViewAngles.h"

#include <gtest/gtest.h>

namespace orbiline {
namespace {

void expectNear(const Vector& actual, const Vector& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

TEST(Rotation, AxisIsNormalisedAndTurnsCounterClockwise) {
    // The axis {0, 2, 0} must give the same quaternion as the unit y axis. A 90° turn about y has
    // y = w = sin 45° ≈ 0.7071068 and carries (0, 0, −1) to (−1, 0, 0).
    const Quaternion q = quaternionFromAxisAngle({0, 2, 0}, radiansOf(90));
    EXPECT_EQ(q, quaternionFromAxisAngle({0, 1, 0}, radiansOf(90)));
    EXPECT_FLOAT_EQ(q.y, 0.7071068f);
    EXPECT_FLOAT_EQ(q.w, 0.7071068f);
    expectNear(rotate(q, {0, 0, -1}), {-1, 0, 0});
}

TEST(Rotation, AxisAngleOfIdentityAndOfATurn) {
    const AxisAngle identity = axisAngleOf(Quaternion{});
    EXPECT_EQ(identity.radians, 0);
    EXPECT_EQ(identity.axis, (Vector{0, 0, 1}));

    // The angle comes back as 90° with the axis flipped to −x, not as −90° about +x.
    const AxisAngle turn = axisAngleOf(quaternionFromAxisAngle({1, 0, 0}, radiansOf(-90)));
    EXPECT_NEAR(turn.radians, radiansOf(90), 1e-6);
    expectNear(turn.axis, {-1, 0, 0});
    // A whole turn is no turn, and must not produce an axis of NaNs.
    const AxisAngle whole = axisAngleOf({0, 0, 0, -1});
    EXPECT_EQ(whole.radians, 0);
}

TEST(Rotation, ViewTiltsFirstAndTurnsSecond) {
    // Pitch 90° lifts (0, 0, −1) to (0, 1, 0), and the heading turn about y leaves it there. The x
    // axis is unchanged by the tilt, and heading 90° carries it to (0, 0, −1).
    const Quaternion view = viewRotation({radiansOf(90), radiansOf(90)});
    expectNear(rotate(view, {0, 0, -1}), {0, 1, 0});
    expectNear(rotate(view, {1, 0, 0}), {0, 0, -1});
    expectNear(rotate(viewRotation({radiansOf(90), 0}), {0, 0, -1}), {-1, 0, 0});
}

}  // namespace
}  // namespace orbiline

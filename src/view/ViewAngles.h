#pragma once

#include "images/ImageSize.h"

#include <array>
#include <optional>

namespace orbiline {

// Degrees to radians and back, worked out once in single precision so that every part of the
// program turns the same degree value into the same bits.
inline constexpr float degreeFactor = 3.1415927f * 0.0055555557f;
inline constexpr float radianFactor = 180.0f / 3.1415927f;

inline constexpr float radiansOf(float degrees) { return degrees * degreeFactor; }

// A direction of view: h turns left about +Y, v looks up; radians. h is never wrapped.
struct ViewAngles {
    float h = 0;
    float v = 0;
    friend bool operator==(const ViewAngles&, const ViewAngles&) = default;
};

// Full opening angles in radians; either component 0 means "not set".
struct FieldOfView {
    float horizontal = 0;
    float vertical = 0;
    bool isSet() const { return horizontal != 0 && vertical != 0; }
    friend bool operator==(const FieldOfView&, const FieldOfView&) = default;
};

// h unchanged, v clamped to ±90°.
ViewAngles clampedView(ViewAngles angles);
// The view turned by a step in degrees, v clamped.
ViewAngles turnedView(ViewAngles angles, float degreesH, float degreesV);

// The view after one of the view keys (platform::keys): Home looks ahead, the arrows turn by
// 10°. None for any other key.
std::optional<ViewAngles> viewAfterKey(ViewAngles view, int key);

// The two numbers of the window title: the heading grows turning right and lies in 0..359, the
// pitch is positive up.
int shownHeading(float h);
int shownPitch(float v);
// The inverse for command lines that speak in the title's terms.
ViewAngles viewFromShown(double heading, double pitch);

struct PresetView {
    int commandId;
    ViewAngles angles;
};
extern const std::array<PresetView, 6> presetViews;
const PresetView* presetForCommand(int commandId);

// The field of view at which a picture of `canvas` pixels has the faces' resolution at its
// centre, and the inverse. Both give zero when an input is zero, with a warning while run-time
// debugging is on.
FieldOfView nominalFieldOfView(ImageSize canvas, ImageSize face);
ImageSize nominalSize(FieldOfView fieldOfView, ImageSize face);

}  // namespace orbiline

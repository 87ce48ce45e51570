/*
 * Converts view directions between the radians used inside the program and the whole degrees shown
 * in the title. It also applies key turns and preset commands, and relates a canvas size to a
 * field of view through the face size. clampedView bounds the pitch to ±90°; the heading is left
 * unwrapped except when it is shown.
 */
#include "view/ViewAngles.h"

#include "platform/SceneSurface.h"
#include "platform/UserInterface.h"
#include "shell/ErrorReport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbiline {

namespace {

constexpr float pitchLimit = radiansOf(90);

void warnWhileDebugging(const char* text) {
    if (runtimeDebugging()) platform::showProgramMessage(text);
}

// Whole pixels of a size, or nothing when the value is not a representable pixel count.
bool toPixels(double value, std::int32_t& pixels) {
    // The bounds are 2^31 and −2^31−1, so truncation toward zero always lands inside int32. NaN
    // and infinities are refused.
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) return false;
    pixels = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

ViewAngles clampedView(ViewAngles angles) {
    angles.v = std::clamp(angles.v, -pitchLimit, pitchLimit);
    return angles;
}

ViewAngles turnedView(ViewAngles angles, float degreesH, float degreesV) {
    return clampedView({angles.h + degreesH * degreeFactor, angles.v + degreesV * degreeFactor});
}

int shownHeading(float h) {
    // The shown heading grows turning right, so h is negated, and floor(x + 0.5) rounds halves up.
    // For example, radiansOf(90) gives floor(−89.5) = −90, which wraps to 270.
    const float degrees = std::floor(0.5f - h * radianFactor);
    // A NaN or infinite h shows as 0 instead of reaching an undefined cast.
    if (!std::isfinite(degrees)) return 0;
    // fmod keeps the sign of −90, so a negative remainder is moved up by 360.
    double wrapped = std::fmod(static_cast<double>(degrees), 360.0);
    if (wrapped < 0) wrapped += 360.0;
    return static_cast<int>(wrapped);
}

int shownPitch(float v) {
    const float degrees = std::floor(v * radianFactor + 0.5f);
    if (!std::isfinite(degrees)) return 0;
    // The clamp keeps the shown pitch within −90..90 even when v was never clamped.
    return static_cast<int>(std::clamp(degrees, -90.0f, 90.0f));
}

ViewAngles viewFromShown(double heading, double pitch) {
    // The heading is negated back, so a shown heading of 270 becomes radiansOf(−270), which
    // shownHeading shows as 270 again.
    return clampedView({radiansOf(static_cast<float>(-heading)), radiansOf(static_cast<float>(pitch))});
}

std::optional<ViewAngles> viewAfterKey(ViewAngles view, int key) {
    switch (key) {
        // Home resets the heading as well as the pitch.
        case platform::keys::home: return ViewAngles{0, 0};
        case platform::keys::left: return turnedView(view, 10, 0);
        case platform::keys::right: return turnedView(view, -10, 0);
        case platform::keys::up: return turnedView(view, 0, 10);
        case platform::keys::down: return turnedView(view, 0, -10);
        default: return std::nullopt;
    }
}

// Each entry pairs a command id with a view along one cube axis: four headings at zero pitch, then
// straight up and straight down.
const std::array<PresetView, 6> presetViews = {{
    {40006, {0, 0}},
    {40008, {radiansOf(-90), 0}},
    {40009, {radiansOf(180), 0}},
    {40007, {radiansOf(90), 0}},
    {40010, {0, radiansOf(90)}},
    {40011, {0, radiansOf(-90)}},
}};

const PresetView* presetForCommand(int commandId) {
    const auto found = std::find_if(presetViews.begin(), presetViews.end(),
                                    [&](const PresetView& preset) { return preset.commandId == commandId; });
    // Gives null for a command that has no preset.
    return found != presetViews.end() ? &*found : nullptr;
}

FieldOfView nominalFieldOfView(ImageSize canvas, ImageSize face) {
    // A zero size would divide by zero below.
    if (canvas.width == 0 || canvas.height == 0 || face.width == 0 || face.height == 0) {
        warnWhileDebugging("Warning: bg->calculateNominalFOV returning zero FOV");
        return {};
    }
    // Each full angle is twice atan(canvas / face). A 1024-pixel canvas over a 512-pixel face
    // gives 2·atan(2) ≈ 126.9°; equal sizes give 90°.
    return {static_cast<float>(2 * std::atan(double(canvas.width) / face.width)),
            static_cast<float>(2 * std::atan(double(canvas.height) / face.height))};
}

ImageSize nominalSize(FieldOfView fieldOfView, ImageSize face) {
    // A NaN compares unequal to everything, so it counts as zero only by asking for it.
    const auto nonZero = [](float value) { return value != 0 && !std::isnan(value); };
    ImageSize size;
    // This is the inverse: a side is face × tan(angle / 2), so 90° over a 512-pixel face gives
    // 512. If either side does not fit in int32, the whole result is zero.
    if (nonZero(fieldOfView.horizontal) && nonZero(fieldOfView.vertical) && face.width != 0 &&
        face.height != 0 &&
        toPixels(face.width * std::tan(double(fieldOfView.horizontal) / 2), size.width) &&
        toPixels(face.height * std::tan(double(fieldOfView.vertical) / 2), size.height)) {
        return size;
    }
    warnWhileDebugging("Warning: bg->calculateNominalSize returning zero");
    return {};
}

}  // namespace orbiline

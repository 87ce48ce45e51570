/*
 * Checks the view-angle rules. Pitch is held within ±90°, while heading is never wrapped, and
 * turns add steps of degreeFactor. The title shows both angles as whole degrees, with heading
 * counted turning right, and shown degrees convert back to angles. Command ids map to preset
 * views. Nominal image size and field of view convert into each other, giving empty results that
 * warn only while debugging.
 */
#include "view/ViewAngles.h"

#include "shell/ErrorReport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbiline {
namespace {

// Degrees to radians in double, so expected values carry more precision than the float angles
// under test.
constexpr double degrees(double d) { return d * 3.141592653589793 / 180; }

TEST(ViewAngles, PitchIsClampedAndHeadingKept) {
    EXPECT_EQ(clampedView({0, radiansOf(100)}).v, radiansOf(90));
    EXPECT_EQ(clampedView({0, radiansOf(-95)}).v, radiansOf(-90));
    EXPECT_EQ(clampedView({radiansOf(725), 0}).h, radiansOf(725));
    // A turn of 10 steps each way. Heading gains 10 · degreeFactor, while pitch 85° passes 90° and
    // is clamped there.
    const ViewAngles turned = turnedView({radiansOf(10), radiansOf(85)}, 10, 10);
    EXPECT_FLOAT_EQ(turned.h, radiansOf(10) + 10 * degreeFactor);
    EXPECT_EQ(turned.v, radiansOf(90));
}

TEST(ViewAngles, TitleShowsHeadingTurningRightAndPitchUp) {
    struct Case {
        float h;
        int heading;
    };
    // Heading shows as 360° minus h, wrapped into 0–359 and rounded. So −90° shows 90, 370° shows
    // 350 and −725° shows 5. −0.2° rounds to 0 but −0.6° to 1, and NaN shows 0.
    for (const Case& c : {Case{radiansOf(-90), 90}, Case{radiansOf(90), 270}, Case{radiansOf(180), 180},
                          Case{0, 0}, Case{radiansOf(-0.2f), 0}, Case{radiansOf(-0.6f), 1},
                          Case{radiansOf(370), 350}, Case{radiansOf(-725), 5}, Case{NAN, 0}}) {
        EXPECT_EQ(shownHeading(c.h), c.heading) << c.h;
    }
    // 45.4° shows 45, and −45.5° shows −45, not −46.
    EXPECT_EQ(shownPitch(static_cast<float>(degrees(45.4))), 45);
    EXPECT_EQ(shownPitch(static_cast<float>(degrees(-45.5))), -45);
    EXPECT_EQ(shownPitch(radiansOf(90)), 90);
}

TEST(ViewAngles, ShownAnglesTurnBackIntoTheView) {
    const ViewAngles right = viewFromShown(90, 0);
    // Shown heading 90, pitch 0 is the same view as command 40008's preset.
    EXPECT_EQ(right, presetForCommand(40008)->angles);
    EXPECT_EQ(shownHeading(viewFromShown(270, 30).h), 270);
    EXPECT_EQ(shownPitch(viewFromShown(0, 30).v), 30);
    // Shown pitch 120 clamps to 90°.
    EXPECT_EQ(viewFromShown(0, 120).v, radiansOf(90));
}

TEST(ViewAngles, PresetsSetBothAngles) {
    EXPECT_EQ(presetForCommand(40010)->angles, (ViewAngles{0, radiansOf(90)}));
    EXPECT_EQ(presetForCommand(40006)->angles, (ViewAngles{0, 0}));
    EXPECT_EQ(shownHeading(presetForCommand(40007)->angles.h), 270);
    EXPECT_EQ(shownHeading(presetForCommand(40009)->angles.h), 180);
    // A command with no preset yields null.
    EXPECT_EQ(presetForCommand(40005), nullptr);
}

TEST(ViewAngles, NominalSizeAndFieldOfViewAreInverses) {
    const ImageSize face{256, 256};
    // A 256-wide view of a 256 face spans 90°. Twice the width, 512, spans 126.87°, which is 2 ·
    // atan(2), while the height still spans 90°. Each angle converts back to its size exactly.
    const FieldOfView square = nominalFieldOfView({256, 256}, face);
    EXPECT_FLOAT_EQ(square.horizontal, static_cast<float>(degrees(90)));
    EXPECT_EQ(nominalSize(square, face), (ImageSize{256, 256}));
    EXPECT_EQ(nominalSize({radiansOf(90), radiansOf(90)}, face), (ImageSize{256, 256}));

    const FieldOfView wide = nominalFieldOfView({512, 256}, face);
    EXPECT_NEAR(wide.horizontal, degrees(126.8698976), 1e-6);
    EXPECT_NEAR(wide.vertical, degrees(90), 1e-6);
    EXPECT_EQ(nominalSize(wide, face), (ImageSize{512, 256}));
}

// A zero or NaN angle, a zero size or an empty face size each give an empty result. Only while
// debugging does such a result also show a warning: three here, shown with no icon.
TEST(ViewAngles, ZeroResultsWarnOnlyWhileDebugging) {
    testing::ScriptedUserInterface ui;
    const ImageSize face{256, 256};
    EXPECT_EQ(nominalSize({0, radiansOf(90)}, face), (ImageSize{}));
    EXPECT_EQ(nominalSize({NAN, radiansOf(90)}, face), (ImageSize{}));
    EXPECT_FALSE(nominalFieldOfView({0, 256}, face).isSet());
    EXPECT_TRUE(ui.shown.empty());

    setRuntimeDebugging(true);
    EXPECT_EQ(nominalSize({radiansOf(90), 0}, face), (ImageSize{}));
    EXPECT_FALSE(nominalFieldOfView({256, 256}, {}).isSet());
    // Angles whose sizes no integer holds are refused the same way, not overflowed.
    EXPECT_EQ(nominalSize({3.1415925f, radiansOf(90)}, face), (ImageSize{}));
    // Debugging is switched off before the asserts, so a failing one cannot leave it on for later
    // tests.
    setRuntimeDebugging(false);
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].text, "Warning: bg->calculateNominalSize returning zero");
    EXPECT_EQ(ui.shown[1].text, "Warning: bg->calculateNominalFOV returning zero FOV");
    EXPECT_EQ(ui.shown[0].icon, platform::MessageIcon::none);
}

}  // namespace
}  // namespace orbiline

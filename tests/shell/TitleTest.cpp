/*
 * Checks FormatTitle, which builds the window title from the document's name, its dirty mark and
 * the view's two angles in degrees, and which cuts the result to the title buffer.
 */
#include "shell/Title.h"

#include "document/SixImage.h"

#include <gtest/gtest.h>

namespace orbiline {
namespace {

TEST(FormatTitle, NamesTheDocumentAndTheView) {
    EXPECT_EQ(FormatTitle(nullptr, {}), "Untitled [h=0\u00B0 v=0\u00B0] - Orbiline by Kavrel");

    SixImage map;
    map.title = "sky";
    map.dirty = true;
    EXPECT_EQ(FormatTitle(&map, {radiansOf(-90), radiansOf(90)}),
              "sky *  [h=90\u00B0 v=90\u00B0] - Orbiline by Kavrel");
    map.dirty = false;
    EXPECT_EQ(FormatTitle(&map, {radiansOf(90), radiansOf(-45)}),
              "sky [h=270\u00B0 v=-45\u00B0] - Orbiline by Kavrel");
}

TEST(FormatTitle, ShowsTheHeadingTurnedAndWrapped) {
    const struct {
        float degrees;
        int shown;
    } cases[] = {{0, 0}, {90, 270}, {-90, 90}, {-450, 90}, {100, 260}, {720, 0}, {-359.6f, 0}};
    for (const auto& c : cases) {
        // Only the start is compared, so the program name that follows never affects these cases.
        const std::string expected = "Untitled [h=" + std::to_string(c.shown) + "\u00B0 v=0\u00B0]";
        EXPECT_EQ(FormatTitle(nullptr, {radiansOf(c.degrees), 0}).substr(0, expected.size()), expected)
            << c.degrees;
    }
}

TEST(FormatTitle, CutsALongNameToTheTitleBuffer) {
    SixImage map;
    map.title = std::string(2000, 'x');
    const std::string title = FormatTitle(&map, {});
    // A 2000-character name fills all but one byte of textBufferSize, so neither the view nor the
    // program name is left in the title.
    EXPECT_EQ(title.size(), textBufferSize - 1);
    EXPECT_EQ(title, std::string(textBufferSize - 1, 'x'));
}

}  // namespace
}  // namespace orbiline

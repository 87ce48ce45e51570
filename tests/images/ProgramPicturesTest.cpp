/*
 * Loads every picture the program ships, by resource name and type, through BGRAImage and
 * RawImage. It checks their sizes, checks that 24-bit bitmaps come out fully opaque, and checks
 * that 32-bit Targa buttons have soft edges. It also checks that the background texture tiles
 * without a visible seam.
 */
#include "images/Images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orbiline {
namespace {

// The layout's arithmetic depends on the sizes given here; 0 leaves that side free.
struct ProgramPicture {
    const char* name;
    const char* type;
    // Expected size in pixels; a 0 leaves that side unchecked.
    std::int32_t width, height;
};

const ProgramPicture programPictures[] = {
    {"BACKGROUND", "BITMAP24", 64, 64},
    {"BUTTON_FILE", "TARGA32", 0, 28},
    {"BUTTON_PAINT", "TARGA32", 0, 28},
    {"BUTTON_HELP", "TARGA32", 0, 28},
    {"BUTTON_ARROWLEFT", "TARGA32", 0, 39},
    {"BUTTON_ARROWRIGHT", "TARGA32", 0, 39},
    {"BUTTON_ARROWFLBR", "TARGA32", 0, 39},
    {"BUTTON_ARROWUP", "TARGA32", 32, 0},
    {"BUTTON_ARROWDOWN", "TARGA32", 32, 0},
    {"BUTTON_ARROWUHD", "TARGA32", 32, 0},
    {"BUTTON_LOGO", "TARGA32", 0, 28},
    {"ABOUT_LOGO", "BITMAP24", 0, 0},
    {"OrbilineIcon", "TARGA32", 32, 32},
    {"OrbilineIcon16", "TARGA32", 16, 16},
};

// Four bytes per pixel with alpha last, and rows stride bytes apart; callers keep x and y inside
// the picture.
std::uint8_t alphaAt(const BGRAImage& image, std::int32_t x, std::int32_t y) {
    return image.pixels[y * image.stride + 4 * x + 3];
}

TEST(ProgramPicturesTest, EveryPictureLoadsWithItsSize) {
    for (const auto& picture : programPictures) {
        SCOPED_TRACE(picture.name);
        // A picture that fails to load shows up as an empty image, which stops this picture's
        // checks.
        const BGRAImage image(picture.name, picture.type);
        ASSERT_FALSE(image.empty());
        if (picture.width != 0) {
            EXPECT_EQ(image.width, picture.width);
        }
        if (picture.height != 0) {
            EXPECT_EQ(image.height, picture.height);
        }
        if (std::string(picture.type) == "BITMAP24") {
            // The raw load of the same bitmap must have the size of its BGRA conversion.
            const RawImage raw(picture.name, picture.type);
            EXPECT_EQ(raw.size(), image.size());
            // Black would turn transparent; these pictures are meant to be opaque.
            for (std::int32_t i = 0; i < image.width * image.height; ++i)
                ASSERT_EQ(image.pixels[4 * i + 3], 255) << "pixel " << i;
        }
    }
    // ABOUT_LOGO has no fixed size in the table, only upper bounds of 123 x 58.
    const BGRAImage about("ABOUT_LOGO", "BITMAP24");
    EXPECT_LE(about.width, 123);
    EXPECT_LE(about.height, 58);
}

// A soft edge: no opaque pixel touches a fully transparent one, and partly covered pixels exist.
TEST(ProgramPicturesTest, ButtonsHaveSoftEdges) {
    for (const auto& picture : programPictures) {
        // Only TARGA32 pictures carry an alpha channel worth checking.
        if (std::string(picture.type) != "TARGA32") continue;
        SCOPED_TRACE(picture.name);
        const BGRAImage image(picture.name, picture.type);
        ASSERT_FALSE(image.empty());
        int soft = 0;
        for (std::int32_t y = 0; y < image.height; ++y)
            for (std::int32_t x = 0; x < image.width; ++x) {
                const auto alpha = alphaAt(image, x, y);
                if (alpha > 0 && alpha < 255) ++soft;
                // Only fully opaque pixels have their neighbours examined.
                if (alpha != 255) continue;
                const std::int32_t neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& [nx, ny] : neighbours) {
                    // Neighbours outside the picture are skipped, so opaque pixels on the border
                    // pass.
                    if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                    EXPECT_NE(alphaAt(image, nx, ny), 0) << "hard edge at " << x << ", " << y;
                }
            }
        // There must be more partly covered pixels than width plus height, for example over 60 for
        // a 32 x 28 button.
        EXPECT_GT(soft, image.width + image.height);
    }
}

// Wrapping around from one edge to the other changes the colour no more than a step inside does.
TEST(ProgramPicturesTest, BackgroundTilesWithoutSeams) {
    const RawImage tile("BACKGROUND", "BITMAP24");
    ASSERT_EQ(tile.size(), (ImageSize{64, 64}));
    // Sum of absolute differences of the three colour bytes of two pixels, from 0 to 765.
    const auto difference = [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        int sum = 0;
        for (int k = 0; k < 3; ++k)
            sum += std::abs(tile.row(y0)[3 * x0 + k] - tile.row(y1)[3 * x1 + k]);
        return static_cast<double>(sum);
    };
    double inside = 0, acrossColumns = 0, acrossRows = 0;
    // For each i this adds the 63 horizontal steps of row i and the 63 vertical steps of column i.
    // It also adds the wrap from column 63 to 0 in row i, and from row 63 to 0 in column i.
    for (std::int32_t i = 0; i < 64; ++i) {
        for (std::int32_t j = 0; j + 1 < 64; ++j)
            inside += difference(j, i, j + 1, i) + difference(i, j, i, j + 1);
        acrossColumns += difference(63, i, 0, i);
        acrossRows += difference(i, 63, i, 0);
    }
    // These become averages: 2 * 63 * 64 = 8064 inside steps, and 64 wraps in each direction.
    inside /= 2 * 63 * 64;
    acrossColumns /= 64;
    acrossRows /= 64;
    EXPECT_GT(inside, 0.0) << "a texture, not a flat colour";
    // A wrap may differ at most 1.5 times the average inside step plus 0.5; the 0.5 covers
    // textures whose steps are very small.
    EXPECT_LE(acrossColumns, 1.5 * inside + 0.5);
    EXPECT_LE(acrossRows, 1.5 * inside + 0.5);
}

}  // namespace
}  // namespace orbiline

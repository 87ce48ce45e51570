/*
 * Checks that a painted six-face map becomes a flat picture. Each test paints faces with
 * testing::paintedMap, aims the view with lookAt, and renders with extractView or extractRect. It
 * then reads the picture back through picturePixel, which has four bytes per pixel in the reverse
 * colour order of the faces' BGR texels, and compares it with face texels or expected numbers. The
 * last two tests cover the BMP export with its corner tag and the linear-light box filter.
 */
#include "view/PaintedSixImage.h"

#include "ViewTestSupport.h"
#include "images/Images.h"
#include "support/TestSupport.h"
#include "view/LinearLight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbiline {
namespace {

using testing::Bgr;
using testing::lookAt;
using testing::scrambled;

// Gives every texel of a face the same blue byte, face * 40 + 10, so a picture pixel's red byte
// names the face it came from; face index 2, for example, gives 90.
Bgr faceColour(int face, int, int) {
    return {static_cast<std::uint8_t>(face * 40 + 10), 0, 0};
}

TEST(Extraction, SquareNinetyDegreeViewReproducesTheFrontFace) {
    const auto map = testing::paintedMap(256, scrambled);
    // The nominal field of view for a 256 × 256 canvas on 256-texel faces makes one picture pixel
    // cover exactly one front texel.
    lookAt(*map, {}, map->calculateNominalFOV({256, 256}));
    map->extractView(256, 256);
    ASSERT_EQ(map->pictureSize(), (ImageSize{256, 256}));
    EXPECT_TRUE(map->glSetUpNeeded());
    const auto& toLinear = toLinearTable();
    const auto& toGamma = toGammaTable();
    // All four sub-samples of a pixel meet the same texel: only the trip through linear light
    // can change a value.
    int mismatches = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Picture rows count from the top and face rows from the bottom, so picture row y
            // meets face row 255 - y.
            const Bgr face = testing::pixelAt(*map->face(front), x, 255 - y);
            const auto pixel = testing::picturePixel(*map, x, y);
            // Each comparison adds 1 for a pixel whose colour differs from the gamma-linear-gamma
            // round trip of its texel or whose fourth byte is not 255.
            mismatches += pixel[0] != toGamma[toLinear[face[2]]] || pixel[1] != toGamma[toLinear[face[1]]] ||
                          pixel[2] != toGamma[toLinear[face[0]]] || pixel[3] != 255;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Extraction, WideViewsReachTheSideFacesOnlyPastNinetyDegrees) {
    const auto map = testing::paintedMap(64, faceColour);
    // The faces' first byte is blue, the picture's third.
    const auto redOf = [&](int x, int y) { return testing::picturePixel(*map, x, y)[2]; };
    // Eighty degrees across stays inside the front face's ninety, so every pixel must be front.
    lookAt(*map, {}, {radiansOf(80), radiansOf(60)});
    map->extractView(100, 50);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) ASSERT_EQ(redOf(x, y), front * 40 + 10);
    }
    lookAt(*map, {}, {radiansOf(120), radiansOf(60)});
    // At 120 degrees the edges look 60 degrees off-axis, past the front face's 45, so the outer
    // columns reach left and right while the middle column stays front.
    map->extractView(120, 50);
    EXPECT_EQ(redOf(0, 25), left * 40 + 10);
    EXPECT_EQ(redOf(119, 25), right * 40 + 10);
    EXPECT_EQ(redOf(60, 25), front * 40 + 10);
    // Turned to the Right preset, the right face is ahead.
    lookAt(*map, {radiansOf(-90), 0}, {radiansOf(60), radiansOf(60)});
    map->extractView(10, 10);
    EXPECT_EQ(redOf(5, 5), right * 40 + 10);
}

TEST(Extraction, SizesThatCannotBePaintedChangeNothing) {
    const auto map = testing::paintedMap(16, scrambled);
    lookAt(*map, {}, {radiansOf(90), radiansOf(90)});
    map->extractView(10, 10);
    const std::uint8_t* picture = map->picture();
    // A zero or negative side leaves both the picture's address and its size untouched.
    map->extractView(0, 10);
    map->extractView(10, -3);
    EXPECT_EQ(map->picture(), picture);
    EXPECT_EQ(map->pictureSize(), (ImageSize{10, 10}));
    // Sides above largestCanvasSide throw CanvasSizeError instead, as does prepareCanvas with a
    // zero side, and the size stays 10 × 10 afterwards.
    EXPECT_THROW(map->extractView(largestCanvasSide + 1, 10), CanvasSizeError);
    EXPECT_THROW(map->extractView(10, largestCanvasSide + 1), CanvasSizeError);
    EXPECT_THROW(map->prepareCanvas(0, 10), CanvasSizeError);
    EXPECT_EQ(map->pictureSize(), (ImageSize{10, 10}));

    map->prepareCanvas(3, 2);
    // A prepared canvas starts with all four bytes of a pixel at 255.
    EXPECT_EQ(testing::picturePixel(*map, 2, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

TEST(Extraction, RectanglesMatchTheWholeViewAndFillThePicture) {
    const auto map = testing::paintedMap(64, scrambled);
    lookAt(*map, {radiansOf(30), radiansOf(-20)}, {radiansOf(100), radiansOf(70)});
    map->extractView(300, 200);
    const std::vector<std::uint8_t> whole(map->picture(), map->picture() + 300 * 200 * 4);
    map->prepareCanvas(300, 200);
    std::vector<std::uint8_t> tile(44 * 200 * 3);
    // The tile is written with 3 bytes per pixel into the caller's buffer, and the same pixels
    // also land in the map's own picture.
    ASSERT_TRUE(map->extractRect({256, 0}, {44, 200}, {300, 200}, 3, tile.data()));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 44; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Starting mid-picture rounds the ray directions a little differently.
                const int value = tile[testing::at((y * 44 + x) * 3 + c)];
                ASSERT_NEAR(value, whole[testing::at((y * 300 + 256 + x) * 4 + c)], 2);
                ASSERT_EQ(testing::picturePixel(*map, 256 + x, y)[testing::at(c)], value);
            }
        }
    }
    // Both are refused: x 257 with 44 columns ends at 301, past the 300-wide canvas, and the
    // second asks for 2 bytes per pixel.
    EXPECT_FALSE(map->extractRect({257, 0}, {44, 200}, {300, 200}, 3, tile.data()));
    EXPECT_FALSE(map->extractRect({0, 0}, {44, 200}, {300, 200}, 2, tile.data()));
}

TEST(Extraction, ExportWritesPaddedRowsWithTheTagInTheCorners) {
    testing::TemporaryFolder folder;
    const auto map = testing::paintedMap(32, scrambled);
    lookAt(*map, {}, {radiansOf(90), radiansOf(60)});
    map->extractView(255, 7);
    map->exportPicture(folder.file("ahead.bmp"));
    // Each 255-pixel row takes 765 bytes, padded to 768, so 7 rows plus the 54-byte header give
    // 5430 bytes.
    EXPECT_EQ(testing::readFileBytes(folder.file("ahead.bmp")).size(), 54u + 768 * 7);

    const RawImage ahead{std::filesystem::path(folder.file("ahead.bmp"))};
    const Bgr tag = testing::pixelAt(ahead, 0, 0);
    for (const auto& [x, y] : {std::pair{254, 0}, std::pair{0, 6}, std::pair{254, 6}}) {
        EXPECT_EQ(testing::pixelAt(ahead, x, y), tag);
    }
    for (int y = 0; y < 7; ++y) {
        for (int x = 1; x < 254; ++x) {
            // The file stores rows bottom-up, so file row y holds picture row 6 - y, with the
            // colour bytes swapped back to BGR.
            const auto pixel = testing::picturePixel(*map, x, 6 - y);
            ASSERT_EQ(testing::pixelAt(ahead, x, y), (Bgr{pixel[2], pixel[1], pixel[0]}));
        }
    }

    // The heading's byte moves from 128 straight ahead to 192 for the Left preset.
    map->setHAngle(presetForCommand(40007)->angles.h);
    map->exportPicture(folder.file("left.bmp"));
    const Bgr leftTag = testing::pixelAt(RawImage{std::filesystem::path(folder.file("left.bmp"))}, 0, 0);
    // XOR shows which bits changed: only the middle byte differs, by 128 ^ 192 = 64.
    EXPECT_EQ(leftTag[0] ^ tag[0], 0);
    EXPECT_EQ(leftTag[1] ^ tag[1], 128 ^ 192);
    EXPECT_EQ(leftTag[2] ^ tag[2], 0);
}

TEST(Extraction, BoxFilterAveragesInLinearLight) {
    // Black and white average to the middle of the light, not of the numbers.
    const std::uint8_t input[2 * 2 * 4] = {0, 0, 0, 10, 255, 255, 255, 20, 0, 0, 0, 30, 255, 255, 255, 40};
    std::uint8_t output[4] = {};
    boxFilterLinear(2, 1, 4, input, output);
    // A plain average would give 127; averaging in linear light gives 186.
    EXPECT_EQ(output[0], 186);
    // The fourth bytes 10, 20, 30 and 40 average plainly to 25.
    EXPECT_EQ(output[3], 25);
    EXPECT_EQ(toLinearTable()[255], 4095);
    EXPECT_EQ(toGammaTable()[0], 0);
}

}  // namespace
}  // namespace orbiline

/*
 * Tests images built from named resources of a given type and from a BMP file path. A RawImage
 * built from a BITMAP24 resource keeps its BGR bottom-up rows. A BGRAImage keeps alpha from a
 * TARGA32 resource and, from a BITMAP24 resource, gets alpha 0 exactly where the pixel is black
 * and 255 elsewhere. Missing, mistyped or damaged resources give empty images without throwing,
 * while a missing file throws ioException with the opening kind.
 */
#include "images/BmpFile.h"
#include "images/Images.h"
#include "images/IoException.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbiline {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies a row's bytes into a vector so rows compare with EXPECT_EQ.
Bytes rowOf(const std::uint8_t* row, std::int32_t bytes) { return {row, row + bytes}; }

// test24.bmp: bottom row black, red, green; top row blue, white, black.
const Bytes bottomRow = {0, 0, 0, 0, 0, 255, 0, 255, 0};
const Bytes topRow = {255, 0, 0, 255, 255, 255, 0, 0, 0};

TEST(ImageResourcesTest, RawImageFromABitmapResource) {
    const RawImage image("TEST_BMP24", "BITMAP24");
    ASSERT_EQ(image.size(), (ImageSize{3, 2}));
    // Three pixels of three bytes make 9 bytes, padded to 12.
    EXPECT_EQ(image.stride, 12);
    EXPECT_TRUE(image.ownsPixels());
    EXPECT_EQ(rowOf(image.row(0), 9), bottomRow);
    EXPECT_EQ(rowOf(image.row(1), 9), topRow);
}

TEST(ImageResourcesTest, BGRAImageFromATargaResourceKeepsAlpha) {
    const BGRAImage image("TEST_TGA32", "TARGA32");
    ASSERT_EQ(image.size(), (ImageSize{2, 2}));
    // Two pixels of four bytes make 8 bytes per row, with no padding.
    EXPECT_EQ(image.stride, 8);
    EXPECT_EQ(rowOf(image.pixels, 16),
              (Bytes{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 100, 110, 120, 64}));
}

TEST(ImageResourcesTest, BGRAImageFromABitmapIsTransparentExactlyWhereBlack) {
    const BGRAImage image("TEST_BMP24", "BITMAP24");
    ASSERT_EQ(image.size(), (ImageSize{3, 2}));
    EXPECT_EQ(image.stride, 12);
    // Black 0, 0, 0 gets alpha 0; red 0, 0, 255 and every other colour get 255.
    EXPECT_EQ(rowOf(image.pixels, 12), (Bytes{0, 0, 0, 0, 0, 0, 255, 255, 0, 255, 0, 255}));
    EXPECT_EQ(rowOf(image.pixels + 12, 12), (Bytes{255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0}));
}

TEST(ImageResourcesTest, MissingOtherOrDamagedResourcesGiveEmptyImages) {
    const std::pair<const char*, const char*> resources[] = {
        {"NO_SUCH_PICTURE", "BITMAP24"},
        {"TEST_TGA32", "BITMAP24"},     // a name under another type is another resource
        {"TEST_NOT_A_BMP", "BITMAP24"},  // Targa bytes
        {"TEST_BMP24", "BITMAP"},
    };
    for (const auto& [name, type] : resources) {
        // Each of these fails quietly, giving null pixels and size 0 x 0.
        const RawImage raw(name, type);
        EXPECT_EQ(raw.pixels, nullptr) << name << " " << type;
        EXPECT_EQ(raw.size(), (ImageSize{0, 0})) << name << " " << type;
    }
    const std::pair<const char*, const char*> pictures[] = {
        {"NO_SUCH_PICTURE", "TARGA32"},
        {"TEST_NOT_A_BMP", "BITMAP24"},
        {"TEST_NOT_A_TGA", "TARGA32"},  // BMP bytes
        {"TEST_TGA32", "BITMAP"},
    };
    for (const auto& [name, type] : pictures) {
        const BGRAImage image(name, type);
        EXPECT_TRUE(image.empty()) << name << " " << type;
        EXPECT_EQ(image.size(), (ImageSize{0, 0})) << name << " " << type;
    }
}

TEST(ImageResourcesTest, RawImageFromABmpFile) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("painted.bmp");
    const RawImage source("TEST_BMP24", "BITMAP24");
    WriteBMPFile(path, source.size(), source.stride, 3, source.pixels);
    // The file written from the resource reads back as the same two padded rows, 24 bytes.
    const RawImage image{std::filesystem::path(path)};
    ASSERT_EQ(image.size(), source.size());
    EXPECT_EQ(rowOf(image.pixels, 24), rowOf(source.pixels, 24));
    try {
        const RawImage missing{std::filesystem::path(folder.file("missing.bmp"))};
        FAIL() << "no exception";
    } catch (const ioException& error) {
        EXPECT_EQ(error.kind(), IoErrorKind::opening);
        EXPECT_EQ(error.fileName(), folder.file("missing.bmp"));
    }
}

}  // namespace
}  // namespace orbiline

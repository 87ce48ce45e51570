/*
 * Tests the basics of BGR images: rows padded to a multiple of four bytes, sizes with no memory
 * refused with bad_alloc, owned memory that starts zeroed versus wrapped memory used in place,
 * quarter turns, and copyRect with scaling by truncation. positionPixel encodes a pixel's
 * coordinates in its colour, so every moved pixel can be traced back to its source.
 */
#include "images/Images.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace orbiline {
namespace {

using Pixel = testing::Bgr;
using testing::pixelAt;
using testing::setPixel;

// A pixel value that names its own position, so that moves are easy to follow.
Pixel positionPixel(int x, int y) {
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x * 16 + y)};
}

std::unique_ptr<RawImage> numbered(int width, int height) {
    auto image = std::make_unique<RawImage>(ImageSize{width, height});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(*image, x, y, positionPixel(x, y));
    return image;
}

TEST(BGRImageTest, RowsArePaddedToFourBytes) {
    // The stride is width * 3 rounded up to a multiple of four: width 5 needs 15 bytes, giving 16.
    const std::vector<std::pair<int, int>> cases = {{1, 4}, {4, 12}, {5, 16}, {256, 768}};
    for (auto [width, stride] : cases) {
        RawImage image({width, 2});
        EXPECT_EQ(image.stride, stride) << "width " << width;
        EXPECT_EQ(image.byteCount(), static_cast<std::size_t>(stride * 2));
    }
}

TEST(BGRImageTest, SizesWithoutMemoryAreRefusedAsAllocationFailures) {
    // Negative dimensions are refused, and so is a width of 2^30, which needs 3 * 2^30 bytes per
    // row.
    for (ImageSize size : {ImageSize{-1, 4}, ImageSize{4, -1}, ImageSize{1 << 30, 1}})
        EXPECT_THROW(RawImage{size}, std::bad_alloc) << size.width << " x " << size.height;
}

TEST(BGRImageTest, NewRawImageIsBlackAndWrapperDoesNotOwn) {
    RawImage image({5, 3});
    // Owned memory starts at zero.
    for (std::size_t i = 0; i < image.byteCount(); ++i) ASSERT_EQ(image.pixels[i], 0);
    EXPECT_TRUE(image.ownsPixels());
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(image.stride * 3), 7);
    // Wrapped memory is used in place and is not owned.
    RawImage wrapper({5, 3}, memory.data());
    EXPECT_FALSE(wrapper.ownsPixels());
    EXPECT_EQ(wrapper.pixels, memory.data());
}

TEST(BGRImageTest, QuarterTurnOfTwoByTwoAsSeen) {
    const Pixel p{1, 1, 1}, q{2, 2, 2}, r{3, 3, 3}, s{4, 4, 4};
    RawImage image({2, 2});
    setPixel(image, 0, 0, p);
    setPixel(image, 1, 0, q);
    setPixel(image, 0, 1, r);
    setPixel(image, 1, 1, s);
    image.rotateQuarter(1);
    // After a direction-1 turn, (0, 0) holds r from (0, 1) and (1, 0) holds p from (0, 0); each
    // new (col, row) takes old (row, n - 1 - col).
    EXPECT_EQ(pixelAt(image, 0, 0), r);
    EXPECT_EQ(pixelAt(image, 1, 0), p);
    EXPECT_EQ(pixelAt(image, 0, 1), s);
    EXPECT_EQ(pixelAt(image, 1, 1), q);
}

TEST(BGRImageTest, QuarterTurnsFollowTheirFormulasAndUndoEachOther) {
    for (int n : {1, 2, 3, 4, 5, 8}) {
        const auto owned = numbered(n, n);
        RawImage& image = *owned;
        image.rotateQuarter(1);
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                ASSERT_EQ(pixelAt(image, col, row), positionPixel(row, n - 1 - col)) << "n " << n;
        // One direction-1 turn and two direction-0 turns leave a net direction-0 turn, where new
        // (col, row) holds old (n - 1 - row, col). A final direction-1 turn restores the original.
        image.rotateQuarter(0);
        image.rotateQuarter(0);
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                ASSERT_EQ(pixelAt(image, col, row), positionPixel(n - 1 - row, col)) << "n " << n;
        image.rotateQuarter(1);
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col) ASSERT_EQ(pixelAt(image, col, row), positionPixel(col, row));
    }
}

TEST(BGRImageTest, CopyRectOfEqualFullWidthCopiesBytesWithPadding) {
    auto sourceImage = numbered(5, 4);
    RawImage& source = *sourceImage;
    // Byte 15 is the padding byte of each 16-byte row; marking it shows whether a full-width copy
    // moves padding too.
    for (int y = 0; y < 4; ++y) source.row(y)[15] = static_cast<std::uint8_t>(200 + y);
    RawImage destination({5, 4});
    // Unscaled full-width copy of source rows 1 and 2 into destination rows 2 and 3; the memcmp
    // over two strides checks the padding as well.
    destination.copyRect(source, {0, 1}, {5, 2}, {0, 2}, {5, 2});
    EXPECT_EQ(0, std::memcmp(destination.row(2), source.row(1), static_cast<std::size_t>(source.stride * 2)));
    EXPECT_EQ(pixelAt(destination, 0, 0), (Pixel{0, 0, 0}));
}

TEST(BGRImageTest, CopyRectScalesByTruncation) {
    const auto source = numbered(3, 3);
    RawImage enlarged({6, 6});
    // When doubling, destination (x, y) takes source (x / 2, y / 2).
    enlarged.copyRect(*source, {0, 0}, {3, 3}, {0, 0}, {6, 6});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(pixelAt(enlarged, x, y), positionPixel(x / 2, y / 2));

    const auto big = numbered(7, 7);
    RawImage reduced({3, 2});
    // A 6 x 6 window at (1, 1) shrinks to 3 x 2, stepping 2 in x and 3 in y, so (2, 1) takes (5,
    // 4).
    reduced.copyRect(*big, {1, 1}, {6, 6}, {0, 0}, {3, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) ASSERT_EQ(pixelAt(reduced, x, y), positionPixel(1 + x * 2, 1 + y * 3));

    // Same width, other height: whole rows are repeated.
    RawImage tall({4, 4});
    tall.copyRect(*numbered(4, 2), {0, 0}, {4, 2}, {0, 0}, {4, 4});
    for (int y = 0; y < 4; ++y) ASSERT_EQ(pixelAt(tall, 3, y), positionPixel(3, y / 2));

    // Same size but a window of a wider image: row by row at the given columns.
    RawImage window({2, 2});
    // The window starts at (3, 2), so destination (1, 1) takes source (4, 3).
    window.copyRect(*numbered(6, 6), {3, 2}, {2, 2}, {0, 0}, {2, 2});
    EXPECT_EQ(pixelAt(window, 1, 1), positionPixel(4, 3));
}

}  // namespace
}  // namespace orbiline

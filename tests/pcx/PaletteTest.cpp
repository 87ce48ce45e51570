#include "pcx/Colormap.h"
#include "pcx/Palette.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orbiline {
namespace {

using testing::Bgr;

Palette paletteOf(const std::vector<Bgr>& colours) {
    std::vector<std::uint8_t> bytes;
    for (const Bgr& colour : colours) bytes.insert(bytes.end(), colour.begin(), colour.end());
    return Palette(static_cast<std::uint32_t>(colours.size()), bytes);
}

// A picture of rows given bottom row first.
std::unique_ptr<RawImage> pictureOf(const std::vector<std::vector<Bgr>>& rows) {
    auto image = std::make_unique<RawImage>(
        ImageSize{static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size())});
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            testing::setPixel(*image, static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    return image;
}

TEST(PaletteTest, LumaChromaOfTheWorkedColours) {
    struct Case {
        Bgr colour;
        LumaChroma expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 127, 127}},      {{255, 255, 255}, {255, 127, 127}}, {{255, 0, 0}, {28, 254, 107}},
        {{0, 255, 0}, {149, 43, 20}},    {{0, 0, 255}, {76, 84, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToLumaChroma(c.colour[0], c.colour[1], c.colour[2]), c.expected)
            << int(c.colour[0]) << " " << int(c.colour[1]) << " " << int(c.colour[2]);
    for (int grey = 0; grey < 256; ++grey) {
        const auto g = static_cast<std::uint8_t>(grey);
        EXPECT_EQ(ToLumaChroma(g, g, g), (LumaChroma{g, 127, 127})) << grey;
    }
}

TEST(PaletteTest, FastSqrtKeepsSevenMantissaBits) {
    const std::pair<float, float> cases[] = {{0.0f, 0.0f},       {4.0f, 2.0f},   {2.0f, 1.4140625f},
                                             {3.0f, 1.7265625f}, {32258.0f, 179.0f}, {1.0f, 1.0f},
                                             {0.25f, 0.5f},      {65536.0f, 256.0f}};
    for (const auto& [argument, root] : cases) EXPECT_EQ(FastSqrt(argument), root) << argument;
}

TEST(PaletteTest, EveryLookupCellHoldsTheNearestEntryToItsCentre) {
    const auto palette = QuakePalette();
    ASSERT_EQ(palette->count(), 256u);
    for (int y = 4; y < 256; y += 8)
        for (int u = 4; u < 256; u += 8)
            for (int v = 4; v < 256; v += 8) {
                const LumaChroma centre{static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(u),
                                        static_cast<std::uint8_t>(v)};
                ASSERT_EQ(palette->LookUp(centre), palette->nearestEntry(centre)) << y << " " << u << " " << v;
            }
}

TEST(PaletteTest, NearestEntriesAndTies) {
    // Identical colours: the lower index always wins, also in the table.
    const Palette twins = paletteOf({{10, 200, 30}, {90, 90, 90}, {10, 200, 30}});
    EXPECT_EQ(twins.MapColor(Bgr{10, 200, 30}.data()), 0);
    EXPECT_EQ(twins.nearestEntry(ToLumaChroma(10, 200, 30)), 0);

    // One entry takes every pixel.
    const Palette single = paletteOf({{40, 50, 60}});
    for (const Bgr colour : {Bgr{0, 0, 0}, Bgr{255, 255, 255}, Bgr{0, 0, 255}})
        EXPECT_EQ(single.MapColor(colour.data()), 0);

    // Two colours in one lookup cell are not told apart.
    const Palette close = paletteOf({{100, 100, 100}, {101, 101, 101}});
    EXPECT_EQ(Palette::cellOf(ToLumaChroma(100, 100, 100)), Palette::cellOf(ToLumaChroma(101, 101, 101)));
    EXPECT_EQ(close.MapColor(Bgr{101, 101, 101}.data()), close.MapColor(Bgr{100, 100, 100}.data()));

    // No entries at all still name an entry: one black.
    const Palette none(0, {});
    EXPECT_EQ(none.count(), 1u);
    EXPECT_EQ(none.MapColor(Bgr{255, 255, 255}.data()), 0);
    EXPECT_EQ((Bgr{none.Entry(0)[0], none.Entry(0)[1], none.Entry(0)[2]}), (Bgr{0, 0, 0}));
}

TEST(PaletteTest, DitherStepPassesOnTheOwnColoursError) {
    const Palette blackAndWhite = paletteOf({{0, 0, 0}, {255, 255, 255}});
    DitherError passed{};
    // An exact entry colour passes on nothing, whatever was carried to it.
    const Palette exact = paletteOf({{0, 0, 0}, {60, 120, 180}});
    EXPECT_EQ(exact.DitherStep(Bgr{60, 120, 180}.data(), {-30, 20, 7}, 255, passed), 1);
    EXPECT_EQ(passed, (DitherError{0, 0, 0}));
    // The error is the pixel's own colour minus the entry, not the adjusted colour.
    EXPECT_EQ(blackAndWhite.DitherStep(Bgr{100, 100, 100}.data(), {45, 45, 45}, 255, passed), 1);
    EXPECT_EQ(passed, (DitherError{-155, -155, -155}));
    // The carried error is clamped into the byte range before the look-up.
    EXPECT_EQ(blackAndWhite.DitherStep(Bgr{250, 250, 250}.data(), {400, 400, 400}, 255, passed), 1);
    EXPECT_EQ(passed, (DitherError{-5, -5, -5}));
    // With amount 100 white passes on nothing, dark pixels do.
    EXPECT_EQ(blackAndWhite.DitherStep(Bgr{250, 250, 250}.data(), {}, 100, passed), 1);
    EXPECT_EQ(passed, (DitherError{0, 0, 0}));
    EXPECT_EQ(blackAndWhite.DitherStep(Bgr{60, 60, 60}.data(), {}, 100, passed), 0);
    EXPECT_EQ(passed, (DitherError{60, 60, 60}));
}

TEST(PaletteTest, DitheringSpreadsErrorsRightAndUpwards) {
    const Palette blackAndWhite = paletteOf({{0, 0, 0}, {255, 255, 255}});
    const Bgr grey{100, 100, 100};
    const auto picture = pictureOf({{grey, grey, grey}, {grey, grey, grey}});
    const RawImage& image = *picture;
    // Worked by hand: the bottom row's errors 100, -155, 100 leave 7/16 to the right, and 2, 21
    // (-24 + 45) and 67 (22 + 45) reach the row above.
    std::vector<std::uint8_t> indices(6, 9);
    blackAndWhite.DitherImage(image, indices, 255);
    EXPECT_EQ(indices, (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 1}));
    // The same picture mapped without dithering is all black.
    blackAndWhite.MapImage(image, indices);
    EXPECT_EQ(indices, (std::vector<std::uint8_t>(6, 0)));
    // A ceiling below the grey's luma dithers nothing.
    blackAndWhite.DitherImage(image, indices, 99);
    EXPECT_EQ(indices, (std::vector<std::uint8_t>(6, 0)));
    // An index buffer too short for the picture is refused, not overrun.
    std::vector<std::uint8_t> short5(5);
    EXPECT_THROW(blackAndWhite.DitherImage(image, short5, 255), std::length_error);
    EXPECT_THROW(blackAndWhite.MapImage(image, short5), std::length_error);
}

}  // namespace
}  // namespace orbiline

/*
 * Checks how palettes are built: the fixed QuakeII table, ACT files of raw colour bytes, PAL text
 * files, and the palette picked by the PCXColormap user setting, plus the PCX options read from
 * settings or overrides. The loaders answer nullptr when a file yields no entry. GetCurrentPalette
 * falls back to the QuakeII palette and caches by file name, so the order of disk and settings
 * writes in the fixture test matters.
 */
#include "PcxTestSupport.h"
#include "pcx/Colormap.h"
#include "pcx/QuakePalette.h"
#include "support/PictureFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace orbiline {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
using testing::Bytes;

// Palette entries hold blue, green, red; this reverses them so the expectations below read as red,
// green, blue.
Rgb rgbOf(const Palette& palette, std::uint32_t index) {
    const std::uint8_t* entry = palette.Entry(index);
    return {entry[2], entry[1], entry[0]};
}

Bytes textBytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

TEST(ColormapTest, QuakePaletteHasTheKnownEntries) {
    const auto palette = QuakePalette();
    ASSERT_EQ(palette->count(), 256u);
    const int greys[] = {0, 15, 31, 47, 63, 75, 91, 107, 123, 139, 155, 171, 187, 203, 219, 235};
    for (std::uint32_t i = 0; i < 16; ++i) {
        const auto g = static_cast<std::uint8_t>(greys[i]);
        EXPECT_EQ(rgbOf(*palette, i), (Rgb{g, g, g})) << i;
    }
    EXPECT_EQ(rgbOf(*palette, 16), (Rgb{99, 75, 35}));
    EXPECT_EQ(rgbOf(*palette, 255), (Rgb{159, 91, 83}));
    // The raw table is kept as red, green, blue, so entry 255's red sits at 255 * 3, the reverse
    // of what Entry returns.
    EXPECT_EQ(quakePaletteRgb[255 * 3], 159);
}

TEST(ColormapTest, ActFilesOfAnyLength) {
    struct Case {
        std::size_t length;
        std::uint32_t entries;  // 0: no palette
    };
    // Entries are the length divided by 3, capped at 256, with spare bytes ignored: 770 gives 256,
    // 300 gives 100, 5 gives 1, and fewer than 3 bytes give no palette.
    const Case cases[] = {{770, 256}, {768, 256}, {300, 100}, {5, 1}, {3, 1}, {2, 0}, {0, 0}, {100000, 256}};
    for (const Case& c : cases) {
        Bytes bytes(c.length);
        // Byte i is i * 7 mod 256, so entry 0 is 0, 7, 14; for 100000 bytes the last entry read,
        // 255, comes from bytes 765 to 767, that is 235, 242, 249.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
        const auto palette = PaletteFromAct(bytes);
        if (c.entries == 0) {
            EXPECT_EQ(palette, nullptr) << c.length;
            continue;
        }
        ASSERT_NE(palette, nullptr) << c.length;
        EXPECT_EQ(palette->count(), c.entries) << c.length;
        EXPECT_EQ(rgbOf(*palette, 0), (Rgb{0, 7, 14}));
        // An ACT triple is red, green, blue in file order, which rgbOf's reversal must give back.
        EXPECT_EQ(rgbOf(*palette, c.entries - 1),
                  (Rgb{bytes[c.entries * 3 - 3], bytes[c.entries * 3 - 2], bytes[c.entries * 3 - 1]}));
    }
}

TEST(ColormapTest, PalFiles) {
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t entries;  // 0: no palette
        std::vector<Rgb> first;
    };
    // The text is read as words, not lines: the first two words are skipped, the third is the
    // count, and the rest fill triples in order, so "A B 2 1\n2 3 4 5\n6" gives two entries.
    // Numbers keep their low 8 bits, so 300 gives 44 and -1 gives 255. Values missing up to the
    // count are 0, but with no whole triple there is no palette.
    const Case cases[] = {
        {"JASC layout", "JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 128 0\r\n1 2 3\r\n", 3, {{255, 0, 0}, {0, 128, 0}, {1, 2, 3}}},
        {"low 8 bits of each number", "JASC-PAL\n0100\n2\n256 300 -1\n99999999999999999999 -256 511\n", 2,
         {{0, 44, 255}, {255, 0, 255}}},
        {"a count above 256 is cut", "JASC-PAL\n0100\n4000\n" + repeated("7 8 9\n", 300), 256, {{7, 8, 9}}},
        {"fewer triples: the rest black", "JASC-PAL\n0100\n3\n10 20 30\n40 50\n", 3, {{10, 20, 30}, {40, 50, 0}, {0, 0, 0}}},
        {"triples run across lines", "A B 2 1\n2 3 4 5\n6", 2, {{1, 2, 3}, {4, 5, 6}}},
        {"missing count", "JASC-PAL\n0100\n", 0, {}},
        {"count not a number", "JASC-PAL\n0100\nmany\n1 2 3\n", 0, {}},
        {"count of 0", "JASC-PAL\n0100\n0\n1 2 3\n", 0, {}},
        {"negative count", "JASC-PAL\n0100\n-3\n1 2 3\n", 0, {}},
        {"no whole triple", "JASC-PAL\n0100\n5\n1 2\n", 0, {}},
        {"one header word", "JASC-PAL", 0, {}},
        {"empty", "", 0, {}},
    };
    for (const Case& c : cases) {
        const auto palette = PaletteFromPal(textBytes(c.text));
        if (c.entries == 0) {
            EXPECT_EQ(palette, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(palette, nullptr) << c.name;
        EXPECT_EQ(palette->count(), c.entries) << c.name;
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(rgbOf(*palette, static_cast<std::uint32_t>(i)), c.first[i]) << c.name << " entry " << i;
    }
}

class CurrentPaletteTest : public ::testing::Test {
protected:
    std::string writeColormap(const std::string& name, const Bytes& bytes) {
        const std::string path = settings.folder.file(name);
        testing::writeFileBytes(path, bytes);
        return path;
    }
    // The path goes in double quotes, as one line of the user settings.
    void useColormap(const std::string& path) { settings.writeUser("PCXColormap = \"" + path + "\"\n"); }

    testing::PcxSettings settings;
};

TEST_F(CurrentPaletteTest, ChosenByTheColormapSettingAndCachedByName) {
    const auto quake = QuakePalette();
    // A 256-entry palette whose entry 16 matches QuakeII's counts as the fallback.
    auto isQuake = [&](const Palette& palette) {
        return palette.count() == 256 && rgbOf(palette, 16) == rgbOf(*quake, 16);
    };
    EXPECT_TRUE(isQuake(*GetCurrentPalette()));  // no setting

    const std::string act = writeColormap("sky.act", Bytes(30, 200));
    useColormap(act);
    const auto fromAct = GetCurrentPalette();
    // 30 bytes of 200 make 10 entries.
    EXPECT_EQ(fromAct->count(), 10u);
    // The file changes on disk, the name does not: the palette stays.
    testing::writeFileBytes(act, Bytes(60, 100));
    // The same pointer comes back, so the file was not read again.
    EXPECT_EQ(GetCurrentPalette(), fromAct);

    const std::string pal = writeColormap("sky.pal", textBytes("JASC-PAL\n0100\n2\n1 2 3\n4 5 6\n"));
    useColormap(pal);
    EXPECT_EQ(GetCurrentPalette()->count(), 2u);
    EXPECT_EQ(rgbOf(*GetCurrentPalette(), 1), (Rgb{4, 5, 6}));

    // Names the palette cannot come from give the QuakeII palette.
    const std::string capitals = writeColormap("SKY.PAL", textBytes("JASC-PAL\n0100\n1\n1 2 3\n"));
    // An upper-case .PAL, a missing file, the extensions .b and .bmp, and the empty name all fall
    // back.
    for (const std::string& name : {capitals, settings.folder.file("missing.act"), std::string("a.b"),
                                    settings.folder.file("sky.bmp"), std::string("")}) {
        useColormap(name);
        EXPECT_TRUE(isQuake(*GetCurrentPalette())) << name;
    }

    // A name that failed once is not tried again until the setting changes.
    const std::string late = settings.folder.file("late.act");
    useColormap(late);
    EXPECT_TRUE(isQuake(*GetCurrentPalette()));
    testing::writeFileBytes(late, Bytes(9, 50));
    EXPECT_TRUE(isQuake(*GetCurrentPalette()));
    useColormap(act);
    // The 60-byte rewrite of sky.act is read now, giving 60 / 3 = 20 entries, because a changed
    // name drops the cached result.
    EXPECT_EQ(GetCurrentPalette()->count(), 20u);
}

TEST_F(CurrentPaletteTest, OptionsFromSettingsOrOverrides) {
    PcxOptions options = currentPcxOptions();
    // With nothing set: no colormap, dither 160, resize on.
    EXPECT_EQ(options.colormap, "");
    EXPECT_EQ(options.dither, 160u);
    EXPECT_TRUE(options.resize);

    settings.writeUser("PCXColormap = \"a.act\"\nPCXDither = 0\nPCXResize = 0\n");
    options = currentPcxOptions();
    EXPECT_EQ(options.colormap, "a.act");
    EXPECT_EQ(options.dither, 0u);
    EXPECT_FALSE(options.resize);

    // Each value an override sets wins over the settings.
    overridePcxOptions({.colormap = "b.pal", .dither = 255, .resize = true});
    options = currentPcxOptions();
    EXPECT_EQ(options.colormap, "b.pal");
    EXPECT_EQ(options.dither, 255u);
    EXPECT_TRUE(options.resize);

    // Overriding one value leaves the others to the settings.
    overridePcxOptions({.colormap = std::nullopt, .dither = 7, .resize = std::nullopt});
    options = currentPcxOptions();
    EXPECT_EQ(options.colormap, "a.act");
    EXPECT_EQ(options.dither, 7u);
    EXPECT_FALSE(options.resize);
}

}  // namespace
}  // namespace orbiline

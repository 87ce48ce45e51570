/*
 * Tests writing and reading PCX files. The writer turns a 3-byte-per-pixel face into 8-bit palette
 * indices, optionally dithered and, by its width, resized to 256. It writes a 128-byte header,
 * run-length rows top row first, then a 12 marker and a 768-byte red, green, blue palette, and the
 * tests decode those bytes by hand. The reader gets hand-built files of each bit depth and plane
 * count and fills a picture through an allocation callback. Bad files must fail with one message
 * before that callback runs.
 */
#include "PcxFiles.h"
#include "PcxTestSupport.h"
#include "images/IoException.h"
#include "pcx/Colormap.h"
#include "pcx/PcxFile.h"
#include "support/IoFailure.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace orbiline {
namespace {

using testing::Bytes;
using testing::DecodedPicture;
using testing::PcxHeader;

// A picture of noise with flat stretches, so that both runs and single bytes occur.
std::unique_ptr<RawImage> noisyPicture(ImageSize size, unsigned seed) {
    // Bytes of pixels whose index mod 7 is 0, 1 or 2 take the row's value y * 5 and form runs; the
    // rest are random and give mostly single bytes.
    auto picture = std::make_unique<RawImage>(size);
    std::mt19937 random(seed);
    for (std::int32_t y = 0; y < size.height; ++y)
        for (std::int32_t x = 0; x < size.width * 3; ++x)
            picture->row(y)[x] = (x / 3) % 7 < 3 ? static_cast<std::uint8_t>(y * 5) : static_cast<std::uint8_t>(random());
    return picture;
}

Palette rampPalette(std::uint32_t count) {
    Bytes bgr;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Steps spread from 0 to 255; the max keeps a count of 1 from dividing by zero. With count
        // 20, entry 19 gets 19 * 255 / 19 = 255, and i * 37 wraps mod 256.
        const auto step = static_cast<std::uint8_t>(i * 255 / std::max(count - 1, 1u));
        bgr.insert(bgr.end(), {step, static_cast<std::uint8_t>(255 - step), static_cast<std::uint8_t>(i * 37)});
    }
    return Palette(count, bgr);
}

// Runs through the rows of a file we wrote, one row at a time: every row must end exactly at
// its own end, never inside a run.
std::vector<Bytes> decodeRowsSeparately(const Bytes& file, std::size_t width, std::size_t height) {
    std::vector<Bytes> rows;
    // Pixel data starts after the 128-byte header.
    std::size_t at = 128;
    for (std::size_t k = 0; k < height; ++k) {
        Bytes row;
        while (row.size() < width) {
            const std::uint8_t byte = file.at(at++);
            // A byte of 192 or more is a run of byte - 192 copies of the next byte; a lower byte
            // is one pixel. file.at throws instead of reading past the end.
            if (byte >= 192) {
                row.insert(row.end(), byte - 192u, file.at(at++));
            } else {
                row.push_back(byte);
            }
        }
        // A run crossing the row's end makes the row longer than width, which fails here.
        EXPECT_EQ(row.size(), width) << "row " << k << " runs on";
        rows.push_back(row);
    }
    // After the last row only the marker byte and the 768 palette bytes may remain.
    EXPECT_EQ(at, file.size() - 769);
    return rows;
}

DecodedPicture readBack(const std::string& path) {
    DecodedPicture decoded;
    ReadPcxFace(path, DecodedPicture::allocate, &decoded);
    return decoded;
}

class PcxFileTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return settings.folder.file(name); }
    testing::PcxSettings settings;
};

TEST_F(PcxFileTest, RowsAreEncodedRunByRun) {
    struct Case {
        const char* name;
        Bytes row;
        Bytes encoded;
    };
    // A run holds at most 63 bytes (count byte 255), so 200 fives are three full runs and one of
    // 11 (203). A lone byte below 192 is written as itself; one of 192 or above needs a run of one
    // (193) so it is not read as a count. 64 equal bytes end in a literal 7.
    const Case cases[] = {
        {"200 bytes of 5", Bytes(200, 5), {255, 5, 255, 5, 255, 5, 203, 5}},
        {"a single 200", {200}, {193, 200}},
        {"a single 191", {191}, {191}},
        {"a single 192", {192}, {193, 192}},
        {"63 and one more", Bytes(64, 7), {255, 7, 7}},
        {"126 equal", Bytes(126, 0), {255, 0, 255, 0}},
        {"mixed", {1, 1, 2, 255, 255, 255, 3}, {194, 1, 2, 195, 255, 3}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        Bytes encoded;
        encodePcxRow(c.row, encoded);
        EXPECT_EQ(encoded, c.encoded) << c.name;
    }
}

TEST_F(PcxFileTest, WrittenLayout) {
    // An odd width: bytes per line stays odd and every row holds exactly that many bytes.
    const auto facePicture = noisyPicture({255, 6}, 1);
    const RawImage& face = *facePicture;
    const Palette palette = rampPalette(20);
    // Dither 0 and no resize, so the rows must be the plain mapping checked below.
    WritePcxFace(path("odd.pcx"), face.size(), face.stride, face.pixels, palette, 0, false);
    const Bytes file = testing::readFileBytes(path("odd.pcx"));

    // Manufacturer 10, version 5, encoding 1, 8 bits, then little-endian Xmin 0, Ymin 0, Xmax 254
    // and Ymax 5 (width and height less one), then 44, 1, that is 300, twice.
    const Bytes expectedStart = {10, 5, 1, 8, 0, 0, 0, 0, 254, 0, 5, 0, 44, 1, 44, 1};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), expectedStart);
    // Byte 65 is the plane count, bytes 66 and 67 the bytes per line, 68 and 69 the value 1, and
    // the rest up to 128 are zero.
    EXPECT_EQ(file[64], 0);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(little16(&file[66]), 255u);
    EXPECT_EQ(little16(&file[68]), 1u);
    EXPECT_TRUE(std::all_of(file.begin() + 70, file.begin() + 128, [](std::uint8_t b) { return b == 0; }));

    // The palette as red, green, blue: 16 entries in the header, 256 at the end after the 12,
    // black past the palette's own entries.
    Bytes rgb(768, 0);
    // Entry holds blue, green, red, so index 2 - c puts red first; entries 20 to 255 stay black.
    for (std::uint32_t i = 0; i < palette.count(); ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + static_cast<std::uint32_t>(c)] = palette.Entry(i)[2 - c];
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 64), Bytes(rgb.begin(), rgb.begin() + 48));
    EXPECT_EQ(file[file.size() - 769], 12);
    EXPECT_EQ(Bytes(file.end() - 768, file.end()), rgb);

    // Top row first, each the plain mapping of the face's pixels.
    const std::vector<Bytes> rows = decodeRowsSeparately(file, 255, 6);
    const std::vector<std::uint8_t> indices = testing::faceIndices(palette, face, 0);
    // File row k is face row 5 - k, since the face stores its bottom row first: file row 0 is
    // indices 1275 to 1529.
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k], Bytes(indices.begin() + static_cast<std::ptrdiff_t>((5 - k) * 255),
                                 indices.begin() + static_cast<std::ptrdiff_t>((6 - k) * 255)))
            << "row " << k;
}

TEST_F(PcxFileTest, ResizingFollowsTheWidth) {
    struct Case {
        ImageSize face;
        bool resize;
        ImageSize written;
    };
    // Widths of 512 and 100 with resize on become 256 by 256; resize off keeps 512.
    const Case cases[] = {{{512, 512}, true, {256, 256}},
                          {{256, 256}, true, {256, 256}},
                          {{512, 512}, false, {512, 512}},
                          {{100, 100}, true, {256, 256}},
                          {{256, 64}, true, {256, 64}}};  // only the width is looked at
    const Palette palette = rampPalette(256);
    for (const Case& c : cases) {
        const auto facePicture = noisyPicture(c.face, 2);
        const RawImage& face = *facePicture;
        // Each case overwrites the same file, with dither 160.
        WritePcxFace(path("face.pcx"), face.size(), face.stride, face.pixels, palette, 160, c.resize);
        const DecodedPicture decoded = readBack(path("face.pcx"));
        EXPECT_EQ(decoded.size, c.written) << c.face.width << " " << c.resize;
    }
    // The scaled face is the nearest-neighbour copy of the face.
    const auto facePicture = noisyPicture({512, 512}, 3);
    const RawImage& face = *facePicture;
    RawImage scaled({256, 256});
    scaled.copyRect(face, {0, 0}, {512, 512}, {0, 0}, {256, 256});
    // Letting the writer scale must give the same bytes as writing the scaled copy without resize.
    WritePcxFace(path("scaled.pcx"), face.size(), face.stride, face.pixels, palette, 0, true);
    WritePcxFace(path("direct.pcx"), scaled.size(), scaled.stride, scaled.pixels, palette, 0, false);
    EXPECT_EQ(testing::readFileBytes(path("scaled.pcx")), testing::readFileBytes(path("direct.pcx")));
}

TEST_F(PcxFileTest, ReadsBackThePaletteColoursOfItsIndices) {
    const auto facePicture = noisyPicture({40, 30}, 4);
    const RawImage& face = *facePicture;
    const auto palette = QuakePalette();
    // Each dither amount gives its own indices, and every decoded pixel must be its index's
    // palette entry, blue first.
    for (const std::uint32_t dither : {0u, 100u, 255u}) {
        WritePcxFace(path("face.pcx"), face.size(), face.stride, face.pixels, *palette, dither, false);
        const std::vector<std::uint8_t> indices = testing::faceIndices(*palette, face, dither);
        const DecodedPicture decoded = readBack(path("face.pcx"));
        ASSERT_EQ(decoded.size, face.size());
        for (std::int32_t y = 0; y < 30; ++y) {
            const Bytes row = decoded.row(y);
            for (std::int32_t x = 0; x < 40; ++x) {
                const std::uint8_t* entry = palette->Entry(indices[static_cast<std::size_t>(y * 40 + x)]);
                ASSERT_EQ(Bytes(row.begin() + x * 3, row.begin() + x * 3 + 3), Bytes(entry, entry + 3))
                    << "dither " << dither << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(decoded.paddingKept());
    }
}

TEST_F(PcxFileTest, WritesWithTheCurrentOptions) {
    const auto facePicture = noisyPicture({300, 300}, 5);
    const RawImage& face = *facePicture;
    const std::string act = path("two.act");
    // Six bytes: two ACT entries, black and white.
    testing::writeFileBytes(act, {0, 0, 0, 255, 255, 255});
    settings.writeUser("PCXColormap = \"" + act + "\"\nPCXDither = 0\nPCXResize = 0\n");
    // This overload takes the palette and options from the settings just written; 300 wide with
    // resize off stays 300, so Xmax at offset 8 is 299.
    WritePcxFace(path("face.pcx"), face.size(), face.stride, face.pixels);
    const Bytes file = testing::readFileBytes(path("face.pcx"));
    EXPECT_EQ(little16(&file[8]), 299u);
    // The trailer's first two entries are the ACT colours in file order.
    EXPECT_EQ(Bytes(file.end() - 768, file.end() - 762), (Bytes{0, 0, 0, 255, 255, 255}));
    const auto palette = GetCurrentPalette();
    WritePcxFace(path("explicit.pcx"), face.size(), face.stride, face.pixels, *palette, 0, false);
    // Giving the same palette, dither 0 and no resize explicitly yields an identical file.
    EXPECT_EQ(testing::readFileBytes(path("explicit.pcx")), file);
}

TEST_F(PcxFileTest, WritingFailures) {
    const auto facePicture = noisyPicture({8, 8}, 6);
    const RawImage& face = *facePicture;
    const Palette palette = rampPalette(4);
    const std::string missingFolder = path("missing/face.pcx");
    // A folder that does not exist gives the writing message with the path.
    EXPECT_EQ(testing::failureMessageOf([&] { WritePcxFace(missingFolder, face.size(), face.stride, face.pixels, palette, 0, false); }),
              "IO Error writing " + missingFolder);
    // Zero width or height, width 32769 and a negative width fail even with a large stride, so the
    // size alone is refused.
    for (const ImageSize size : {ImageSize{0, 8}, ImageSize{8, 0}, ImageSize{32769, 1}, ImageSize{-1, 8}}) {
        EXPECT_EQ(testing::failureMessageOf([&] { WritePcxFace(path("bad.pcx"), size, 1 << 20, face.pixels, palette, 0, false); }),
                  "IO Error writing " + path("bad.pcx"))
            << size.width << " x " << size.height;
    }
    // A stride of 23 is one short of 8 pixels times 3 bytes.
    EXPECT_EQ(testing::failureMessageOf([&] { WritePcxFace(path("bad.pcx"), face.size(), 23, face.pixels, palette, 0, false); }),
              "IO Error writing " + path("bad.pcx"));
    // No failure leaves bad.pcx on disk.
    EXPECT_FALSE(std::filesystem::exists(path("bad.pcx")));
}

// A 5 x 3 picture in every variant the reader knows, with samples of a pattern.
struct Variant {
    std::uint8_t bits;
    std::uint8_t planes;
};

// Samples stay below 2 to the bits; for 2 bits, plane 1, x 2, file row 0: (7 + 6 + 0 + 1) % 4 = 2.
std::uint32_t sampleOf(std::size_t plane, std::size_t x, std::size_t fileRow, unsigned bits) {
    return static_cast<std::uint32_t>((plane * 7 + x * 3 + fileRow * 5 + 1) % (1u << bits));
}

TEST_F(PcxFileTest, ReadsEveryVariant) {
    constexpr std::size_t width = 5;
    constexpr std::size_t height = 3;
    const Variant variants[] = {{1, 1}, {2, 1}, {4, 1}, {8, 1}, {1, 3}, {2, 3}, {4, 3}, {8, 3}, {8, 4}, {1, 4}};
    for (const Variant& v : variants) {
        // One spare byte at the end of every line, which must not be read as a pixel.
        const std::size_t bytesPerLine = (width * v.bits + 7) / 8 + 1;
        // Xmin 2 and Ymin 1 show that the size comes from max minus min plus one.
        PcxHeader header{.bits = v.bits, .xMin = 2, .yMin = 1, .xMax = static_cast<std::int16_t>(2 + width - 1),
                         .yMax = static_cast<std::int16_t>(1 + height - 1),
                         .planes = v.planes, .bytesPerLine = static_cast<std::uint16_t>(bytesPerLine)};
        // The header's 16 colours and the 768-byte block get different patterns, so the result
        // shows which table the reader used.
        for (std::size_t i = 0; i < 48; ++i) header.colours[i] = static_cast<std::uint8_t>(i * 5 + 3);
        Bytes palette(768);
        for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(255 - i % 256);
        Bytes decoded;
        // Each file row holds one packed line per plane, plane 0 first.
        for (std::size_t row = 0; row < height; ++row)
            for (std::size_t plane = 0; plane < v.planes; ++plane) {
                std::vector<std::uint32_t> samples;
                for (std::size_t x = 0; x < width; ++x) samples.push_back(sampleOf(plane, x, row, v.bits));
                const Bytes line = testing::packLine(samples, v.bits, bytesPerLine);
                decoded.insert(decoded.end(), line.begin(), line.end());
            }
        // Only 8 bits in one plane take the 256-colour block after the data; the other variants
        // have no trailer.
        const bool withPalette = v.planes == 1 && v.bits == 8;
        const std::string file = path("variant.pcx");
        testing::writeFileBytes(file, testing::pcxFile(header, decoded, withPalette ? palette : Bytes{}));

        for (const std::int32_t answer : {3, 4}) {
            DecodedPicture picture{.answer = answer, .slack = 5};
            ReadPcxFace(file, DecodedPicture::allocate, &picture);
            ASSERT_EQ(picture.size, (ImageSize{width, height}));
            EXPECT_TRUE(picture.paddingKept());
            for (std::size_t y = 0; y < height; ++y) {
                // The file's first row is the picture's top; picture row 0 is the bottom.
                const std::size_t fileRow = height - 1 - y;
                const Bytes row = picture.row(static_cast<std::int32_t>(y));
                for (std::size_t x = 0; x < width; ++x) {
                    std::array<std::uint8_t, 3> rgb{};
                    if (v.planes == 1 || v.bits == 1) {
                        // One-bit planes make one index, plane 0 its lowest bit.
                        std::uint32_t index = 0;
                        for (std::size_t plane = 0; plane < v.planes; ++plane)
                            index |= sampleOf(plane, x, fileRow, v.bits) << (plane * v.bits);
                        // 1-bit files of 3 or 4 planes index 8 or 16 header colours, as do single
                        // planes under 8 bits; 8 bits in one plane index the trailing 256 entries.
                        const Bytes& table = withPalette ? palette : Bytes(header.colours.begin(), header.colours.end());
                        rgb = {table[index * 3], table[index * 3 + 1], table[index * 3 + 2]};
                    } else {
                        // Other variants take the first three planes as channels scaled up to 255:
                        // a 2-bit 3 is 3 * 85 = 255, a 4-bit 15 is 15 * 17 = 255; a fourth 8-bit
                        // plane is not part of the colour.
                        const std::uint32_t scale = v.bits == 1 ? 255 : v.bits == 2 ? 85 : v.bits == 4 ? 17 : 1;
                        for (std::size_t c = 0; c < 3; ++c)
                            rgb[c] = static_cast<std::uint8_t>(sampleOf(c, x, fileRow, v.bits) * scale);
                    }
                    // Pixels lie answer bytes apart, blue first; with 4, the extra byte must be
                    // 255.
                    const std::size_t at = x * static_cast<std::size_t>(answer);
                    EXPECT_EQ((std::array<std::uint8_t, 3>{row[at + 2], row[at + 1], row[at]}), rgb)
                        << int(v.bits) << " bits, " << int(v.planes) << " planes, pixel " << x << "," << y;
                    if (answer == 4) {
                        EXPECT_EQ(row[at + 3], 255);
                    }
                }
            }
        }
    }
}

// A black-and-white 1-bit file followed by a 256-colour palette block is ImageMagick's, whose set
// bits are black; without the block the header's colours hold.
TEST_F(PcxFileTest, OneBitColoursFollowTheWriter) {
    // Header colours are black then white, and one line of 2 bytes holds the 8 pixels.
    PcxHeader header{.bits = 1, .xMax = 7, .yMax = 0, .planes = 1, .bytesPerLine = 2};
    std::copy_n(std::array<std::uint8_t, 6>{0, 0, 0, 255, 255, 255}.begin(), 6, header.colours.begin());
    Bytes blackThenWhite(768, 0);
    std::fill_n(blackThenWhite.begin() + 3, 3, std::uint8_t{255});
    struct Case {
        Bytes trailer;
        std::uint8_t setBit;
    };
    const Case cases[] = {{{}, 255}, {blackThenWhite, 0}};
    for (const Case& c : cases) {
        const std::string file = path("bits.pcx");
        // 0xF0 sets the bits of the first four pixels and clears the last four.
        testing::writeFileBytes(file, testing::pcxFile(header, Bytes{0xF0, 0}, c.trailer));
        DecodedPicture picture;
        ReadPcxFace(file, DecodedPicture::allocate, &picture);
        const Bytes row = picture.row(0);
        // With no trailer a set bit takes header colour 1, white; with the black-then-white block
        // it is black.
        EXPECT_EQ(row[0], c.setBit);
        EXPECT_EQ(row[7 * 3], 255 - c.setBit);
    }
}

TEST_F(PcxFileTest, RunsMayCrossLines) {
    // Three lines of 4 bytes: 1 2 9 9 | 9 9 9 9 | 9 9 9 9, the nines in one run of ten.
    Bytes file = testing::pcxHeader({.xMax = 3, .yMax = 2, .bytesPerLine = 4});
    // 202 is a run of ten 9s: two end the first line and eight fill the next two; then comes the
    // 12 marker.
    file.insert(file.end(), {1, 2, 202, 9, 12});
    // Palette byte i is i, so entry n is 3n, 3n + 1, 3n + 2 as red, green, blue; pixels builds the
    // blue-first expectation.
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<std::uint8_t>(i));
    testing::writeFileBytes(path("cross.pcx"), file);
    const DecodedPicture picture = readBack(path("cross.pcx"));
    auto pixels = [](std::initializer_list<std::uint8_t> indices) {
        Bytes bgr;
        for (const std::uint8_t index : indices) {
            const auto red = static_cast<std::uint8_t>(index * 3);
            bgr.insert(bgr.end(), {static_cast<std::uint8_t>(red + 2), static_cast<std::uint8_t>(red + 1), red});
        }
        return bgr;
    };
    // Row 2 is the file's first line.
    EXPECT_EQ(picture.row(2), pixels({1, 2, 9, 9}));
    EXPECT_EQ(picture.row(1), pixels({9, 9, 9, 9}));
    EXPECT_EQ(picture.row(0), pixels({9, 9, 9, 9}));
}

TEST_F(PcxFileTest, RefusesBadFiles) {
    // The good file is 4 by 2 pixels, 8 bits in one plane, 4 bytes per line.
    const PcxHeader good{.xMax = 3, .yMax = 1, .bytesPerLine = 4};
    const Bytes lines = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes palette(768, 50);
    struct Case {
        const char* name;
        Bytes file;
    };
    auto with = [&](auto change) {
        PcxHeader header = good;
        change(header);
        return testing::pcxFile(header, lines, palette);
    };
    Bytes goodFile = testing::pcxFile(good, lines, palette);
    auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes file = goodFile;
        file[at] = value;
        return file;
    };
    Bytes longRun = testing::pcxHeader(good);
    longRun.insert(longRun.end(), {1, 2, 3, 4, 5, 6, 7, 194, 8});  // the last run passes the end
    longRun.push_back(12);
    longRun.insert(longRun.end(), palette.begin(), palette.end());
    Bytes runWithoutValue = testing::pcxHeader(good);
    runWithoutValue.insert(runWithoutValue.end(), {1, 2, 3, 4, 5, 6, 7, 193});
    // The header asks for 32768 by 32768 pixels in 4 planes of 65535 bytes each, yet only 4096
    // bytes follow.
    Bytes huge = testing::pcxHeader({.xMax = 32767, .yMax = 32767, .planes = 4, .bytesPerLine = 65535});
    huge.insert(huge.end(), 4096, 255);

    // Width 5 exceeds the 4 bytes per line; 9 pixels at 4 bits need 36 bits, 5 bytes. The data cut
    // leaves 3 bytes after the header, the header cut 127 bytes.
    const Case cases[] = {
        {"manufacturer", with([](PcxHeader& h) { h.manufacturer = 11; })},
        {"version 6", with([](PcxHeader& h) { h.version = 6; })},
        {"not run-length encoded", with([](PcxHeader& h) { h.encoding = 0; })},
        {"3 bits per pixel", with([](PcxHeader& h) { h.bits = 3; })},
        {"16 bits per pixel", with([](PcxHeader& h) { h.bits = 16; })},
        {"Xmin above Xmax", with([](PcxHeader& h) { h.xMin = 4; })},
        {"Ymin above Ymax", with([](PcxHeader& h) { h.yMin = 2; })},
        {"negative Xmin", with([](PcxHeader& h) { h.xMin = -1; })},
        {"negative Ymin and Ymax", with([](PcxHeader& h) { h.yMax = -2; h.yMin = -3; })},
        {"2 planes", with([](PcxHeader& h) { h.planes = 2; })},
        {"bytes per line short of the width", with([](PcxHeader& h) { h.xMax = 4; })},
        {"bits of the width beyond the line", with([](PcxHeader& h) { h.bits = 4; h.xMax = 8; h.planes = 3; })},
        {"palette marker not 12", changed(goodFile.size() - 769, 13)},
        {"palette missing", Bytes(goodFile.begin(), goodFile.end() - 769)},
        {"palette one byte short", Bytes(goodFile.begin(), goodFile.end() - 1)},
        {"data runs short", Bytes(goodFile.begin(), goodFile.begin() + 131)},
        {"a run passes the end of the data", longRun},
        {"a run without its value", runWithoutValue},
        {"header cut short", Bytes(goodFile.begin(), goodFile.begin() + 127)},
        {"empty", {}},
        {"a huge picture in a small file", huge},
    };
    for (const Case& c : cases) {
        const std::string file = path("bad.pcx");
        testing::writeFileBytes(file, c.file);
        DecodedPicture picture;
        EXPECT_EQ(testing::failureMessageOf([&] { ReadPcxFace(file, DecodedPicture::allocate, &picture); }), "IO Error reading " + file)
            << c.name;
        // The allocation callback is never called, so each file is refused before pixel memory is
        // asked for.
        EXPECT_EQ(picture.calls, 0) << c.name;
    }
    // The good file itself reads.
    testing::writeFileBytes(path("good.pcx"), goodFile);
    EXPECT_EQ(readBack(path("good.pcx")).size, (ImageSize{4, 2}));
    // A missing file fails with the opening message, not the reading one.
    EXPECT_EQ(testing::failureMessageOf([&] { readBack(path("none.pcx")); }), "IO Error opening " + path("none.pcx"));
}

}  // namespace
}  // namespace orbiline

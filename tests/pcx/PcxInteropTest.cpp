// PCX files written by another program (ImageMagick) decode to exactly the pixels that program
// reads from them, and ours decode in it to exactly our palette's colours.

#include "PcxFiles.h"
#include "PcxTestSupport.h"
#include "pcx/Colormap.h"
#include "pcx/PcxFile.h"
#include "support/ImageMagick.h"
#include "support/PictureFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbiline {
namespace {

using testing::Bytes;
using testing::DecodedPicture;

// Each test gets its own settings and temporary folder; SetUp then writes a 37 by 23 PNG of random
// noise with a fixed seed, the source the first test converts into each PCX variant.
class PcxInteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside SetUp keeps the test body from running, so a machine without
        // convert reports a failure instead of a skip.
        if (!testing::imageMagickFound())
            FAIL() << "ImageMagick's convert is needed (Debian package imagemagick)";
        // An odd width, so that lines have an odd number of bytes or spare bits.
        testing::runImageMagick("convert -size 37x23 -seed 5 xc: +noise Random " + file("colour.png"));
    }
    // Every file a test writes or reads is placed in the temporary folder held by settings.
    std::string file(const std::string& name) const { return settings.folder.file(name); }

    testing::PcxSettings settings;
};

// For each case, convert writes the PNG as a PCX, the header bytes confirm the layout, and our
// decoding must equal the raw RGB that convert reads back from the same file.
TEST_F(PcxInteropTest, ImageMagickFilesReadAsImageMagickReadsThem) {
    struct Case {
        const char* options;
        const char* file;
        std::uint8_t bits;
        std::uint8_t planes;
    };
    // Three layouts: 8-bit indices in one plane, 24-bit colour as three 8-bit planes, and one-bit
    // black and white.
    const Case cases[] = {
        {"+dither -colors 200 -type Palette", "mapped.pcx", 8, 1},
        {"-type TrueColor", "true.pcx", 8, 3},
        {"-threshold 50% -remap pattern:gray50", "bilevel.pcx", 1, 1},
    };
    for (const Case& c : cases) {
        const std::string path = file(c.file);
        testing::runImageMagick("convert " + file("colour.png") + " " + c.options + " " + path);
        const Bytes written = testing::readFileBytes(path);
        // The variant is the one the case is about.
        ASSERT_EQ(written.at(3), c.bits) << c.file;
        ASSERT_EQ(written.at(65), c.planes) << c.file;
        // The reference is raw 8-bit RGB triples with no header, which is what topDownRgb's output
        // is compared with byte for byte.
        testing::runImageMagick("convert " + path + " -depth 8 rgb:" + path + ".rgb");
        DecodedPicture decoded;
        // DecodedPicture::allocate is handed to the reader as the callback that sizes the storage,
        // and the decoded pixels land in decoded.
        ReadPcxFace(path, DecodedPicture::allocate, &decoded);
        EXPECT_EQ(decoded.size, (ImageSize{37, 23})) << c.file;
        Bytes expected = testing::readFileBytes(path + ".rgb");
        EXPECT_EQ(testing::topDownRgb(decoded), expected) << c.file;
    }
}

// Layouts ImageMagick reads but does not write, made byte by byte: the 4-, 16- and 256-colour
// files of one plane and the 8- and 16-colour files of one-bit planes.
TEST_F(PcxInteropTest, IndexedLayoutsReadAsImageMagickReadsThem) {
    constexpr std::size_t width = 37;
    constexpr std::size_t height = 5;
    struct Case {
        std::uint8_t bits;
        std::uint8_t planes;
    };
    for (const Case c : {Case{2, 1}, Case{4, 1}, Case{8, 1}, Case{1, 3}, Case{1, 4}}) {
        // Lines are rounded up to an even byte count: 37 pixels at 2 bits are 74 bits, (74 + 15) /
        // 16 * 2 = 10 bytes; at 8 bits 296 bits give 38 bytes, one pad byte past 37.
        const std::size_t bytesPerLine = (width * c.bits + 15) / 16 * 2;
        // Designated initialisers must follow the declaration order of PcxHeader; fields left out
        // keep their defaults, such as manufacturer 10 and encoding 1.
        testing::PcxHeader header{.bits = c.bits, .xMax = width - 1, .yMax = height - 1, .planes = c.planes,
                                  .bytesPerLine = static_cast<std::uint16_t>(bytesPerLine)};
        // The 48-byte header palette gets varied values; the cast wraps each one into 0 to 255.
        for (std::size_t i = 0; i < header.colours.size(); ++i) header.colours[i] = static_cast<std::uint8_t>(i * 83 + 11);
        Bytes palette(768);
        // 768 bytes are 256 RGB triples; they are passed only for 8 bits, because pcxFile appends
        // marker 12 and a palette only when one is not empty.
        for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 29 + 5);
        Bytes lines;
        // Decoded data goes row by row, with each row's planes one after another.
        for (std::size_t row = 0; row < height; ++row)
            for (std::size_t plane = 0; plane < c.planes; ++plane) {
                std::vector<std::uint32_t> samples;
                for (std::size_t x = 0; x < width; ++x)
                    samples.push_back(static_cast<std::uint32_t>((x * 7 + row * 3 + plane * 5 + x / 4) % (1u << c.bits)));
                // packLine leaves the spare bits and pad bytes past the last pixel zero.
                const Bytes line = testing::packLine(samples, c.bits, bytesPerLine);
                lines.insert(lines.end(), line.begin(), line.end());
            }
        const std::string path = file("layout.pcx");
        // pcxRuns encodes all lines as one stream, so runs may cross line ends, a case our reader
        // must accept.
        testing::writeFileBytes(path, testing::pcxFile(header, lines, c.bits == 8 ? palette : Bytes{}));
        testing::runImageMagick("convert " + path + " -depth 8 rgb:" + path + ".rgb");
        DecodedPicture decoded;
        ReadPcxFace(path, DecodedPicture::allocate, &decoded);
        EXPECT_EQ(testing::topDownRgb(decoded), testing::readFileBytes(path + ".rgb"))
            << int(c.bits) << " bits, " << int(c.planes) << " planes";
    }
}

TEST_F(PcxInteropTest, OurFilesShowExactlyOurPaletteColours) {
    // Rows hold width * 3 bytes, three channel bytes per pixel, filled with a fixed mixed pattern.
    RawImage face({37, 23});
    for (std::int32_t y = 0; y < face.height; ++y)
        for (std::int32_t x = 0; x < face.width * 3; ++x)
            face.row(y)[x] = static_cast<std::uint8_t>((x * 41 + y * 97 + (x * y) % 13) % 256);
    const auto quake = QuakePalette();
    // Five colours as RGB triples: black, a near red, near green, near blue, and white.
    const Bytes fiveRgb = {0, 0, 0, 250, 10, 10, 10, 250, 10, 10, 10, 250, 255, 255, 255};
    const auto five = PaletteFromAct(fiveRgb);
    struct Case {
        const Palette* palette;
        std::uint32_t dither;
    };
    // Plain mapping with the 256-colour palette, dithering at 200, and full dithering at 255 with
    // the five-colour palette.
    for (const Case& c : {Case{quake.get(), 0}, Case{quake.get(), 200}, Case{five.get(), 255}}) {
        const std::string path = file("ours.pcx");
        WritePcxFace(path, face.size(), face.stride, face.pixels, *c.palette, c.dither, false);
        testing::runImageMagick("convert " + path + " -depth 8 rgb:" + path + ".rgb");
        // faceIndices predicts the indices with the same palette calls the writer is expected to
        // use, plain mapping for 0 and dithering otherwise.
        const std::vector<std::uint8_t> indices = testing::faceIndices(*c.palette, face, c.dither);
        Bytes expected;
        // Rows are taken from the last face row to the first because the raw output starts at the
        // picture's top line, which the test holds to be the face's last row.
        for (std::int32_t y = face.height - 1; y >= 0; --y)
            for (std::int32_t x = 0; x < face.width; ++x) {
                // 37 is the face width, so indices are row-major with one index per pixel.
                const std::uint8_t* entry = c.palette->Entry(indices[static_cast<std::size_t>(y * 37 + x)]);
                // Palette entries are read in reverse, as blue, green, red, and are written out in
                // RGB order.
                expected.insert(expected.end(), {entry[2], entry[1], entry[0]});
            }
        EXPECT_EQ(testing::readFileBytes(path + ".rgb"), expected) << c.palette->count() << " " << c.dither;
    }
}

}  // namespace
}  // namespace orbiline

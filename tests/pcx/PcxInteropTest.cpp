// PCX files written by another program (ImageMagick) decode to exactly the pixels that program
// reads from them, and ours decode in it to exactly our palette's colours.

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

class PcxInteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::imageMagickFound())
            FAIL() << "ImageMagick's convert is needed (Debian package imagemagick)";
        // An odd width, so that lines have an odd number of bytes or spare bits.
        testing::runImageMagick("convert -size 37x23 -seed 5 xc: +noise Random " + file("colour.png"));
    }
    std::string file(const std::string& name) const { return settings.folder.file(name); }

    testing::PcxSettings settings;
};

TEST_F(PcxInteropTest, ImageMagickFilesReadAsImageMagickReadsThem) {
    struct Case {
        const char* options;
        const char* file;
        std::uint8_t bits;
        std::uint8_t planes;
    };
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
        testing::runImageMagick("convert " + path + " -depth 8 rgb:" + path + ".rgb");
        DecodedPicture decoded;
        ReadPcxFace(path, DecodedPicture::allocate, &decoded);
        EXPECT_EQ(decoded.size, (ImageSize{37, 23})) << c.file;
        Bytes expected = testing::readFileBytes(path + ".rgb");
        EXPECT_EQ(testing::topDownRgb(decoded), expected) << c.file;
    }
}

TEST_F(PcxInteropTest, OurFilesShowExactlyOurPaletteColours) {
    RawImage face({37, 23});
    for (std::int32_t y = 0; y < face.height; ++y)
        for (std::int32_t x = 0; x < face.width * 3; ++x)
            face.row(y)[x] = static_cast<std::uint8_t>((x * 41 + y * 97 + (x * y) % 13) % 256);
    const auto quake = QuakePalette();
    const Bytes fiveRgb = {0, 0, 0, 250, 10, 10, 10, 250, 10, 10, 10, 250, 255, 255, 255};
    const auto five = PaletteFromAct(fiveRgb);
    struct Case {
        const Palette* palette;
        std::uint32_t dither;
    };
    for (const Case& c : {Case{quake.get(), 0}, Case{quake.get(), 200}, Case{five.get(), 255}}) {
        const std::string path = file("ours.pcx");
        WritePcxFace(path, face.size(), face.stride, face.pixels, *c.palette, c.dither, false);
        testing::runImageMagick("convert " + path + " -depth 8 rgb:" + path + ".rgb");
        std::vector<std::uint8_t> indices(37 * 23);
        if (c.dither == 0) {
            c.palette->MapImage(face, indices);
        } else {
            c.palette->DitherImage(face, indices, c.dither);
        }
        Bytes expected;
        for (std::int32_t y = face.height - 1; y >= 0; --y)
            for (std::int32_t x = 0; x < face.width; ++x) {
                const std::uint8_t* entry = c.palette->Entry(indices[static_cast<std::size_t>(y * 37 + x)]);
                expected.insert(expected.end(), {entry[2], entry[1], entry[0]});
            }
        EXPECT_EQ(testing::readFileBytes(path + ".rgb"), expected) << c.palette->count() << " " << c.dither;
    }
}

}  // namespace
}  // namespace orbiline

// Pictures written by another program (ImageMagick) decode to exactly the pixels that program
// itself reads from them.

#include "images/BmpFile.h"
#include "images/TargaFile.h"
#include "support/ImageMagick.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbiline {
namespace {

using testing::Bytes;
using testing::DecodedPicture;

// Fixture: before each test, SetUp makes three 37 x 23 source pictures with ImageMagick in the
// test's own folder. They are random colours, and the same picture cut without dithering to 200
// and to 16 colours, which the palette cases below need.
class InteropTest : public ::testing::Test {
protected:
    // FAIL returns from SetUp with a fatal failure, so the test body never runs without convert.
    void SetUp() override {
        if (!testing::imageMagickFound())
            FAIL() << "ImageMagick's convert is needed (Debian package imagemagick)";
        // An odd width, so that every row is padded.
        testing::runImageMagick("convert -size 37x23 -seed 5 xc: +noise Random " + folder.file("colour.png"));
        // Both palette sources are derived from colour.png, so these two steps must follow the one
        // that creates it.
        testing::runImageMagick("convert " + folder.file("colour.png") + " +dither -colors 200 " + folder.file("200.png"));
        testing::runImageMagick("convert " + folder.file("colour.png") + " +dither -colors 16 " + folder.file("16.png"));
    }

    // Writes source as file with ImageMagick's options, then checks our reading against its own.
    // format is ImageMagick's name of the file's variant ("BMP3"), or empty for the default.
    void expectSameAsImageMagick(const std::string& source, const std::string& options,
                                 const std::string& format, const std::string& file) {
        const std::string path = folder.file(file);
        // With a format, ImageMagick's "FORMAT:path" prefix picks that variant whatever the
        // extension; with none, the extension decides.
        testing::runImageMagick("convert " + folder.file(source) + " " + options + " " +
            (format.empty() ? path : format + ":" + path));
        // ImageMagick reads its own file back as raw 8-bit RGB, turned upright by -auto-orient.
        // Those bytes are the reference our decoding must match.
        testing::runImageMagick("convert " + path + " -auto-orient -depth 8 rgb:" + path + ".rgb");
        DecodedPicture decoded;
        // The reader is chosen by extension alone; any name not ending in .tga goes to the BMP
        // reader.
        if (file.ends_with(".tga")) {
            ReadTargaFile(path, DecodedPicture::allocate, &decoded);
        } else {
            ReadBMPFile(path, DecodedPicture::allocate, &decoded);
        }
        // No case resizes, so every file keeps the 37 x 23 size of the sources.
        EXPECT_EQ(decoded.size, (ImageSize{37, 23})) << file;
        // The comparison is byte for byte against the raw file, so the decoded picture must be
        // brought into its layout: top row first, three bytes per pixel.
        EXPECT_EQ(testing::topDownRgb(decoded), testing::readFileBytes(path + ".rgb")) << file;
    }

    // Each test gets its own folder; all paths above are made inside it with folder.file.
    testing::TemporaryFolder folder;
};

TEST_F(InteropTest, TargaVariants) {
    struct Case {
        const char* source;
        const char* options;
        const char* file;
    };
    const Case cases[] = {
        {"colour.png", "", "plain.tga"},
        {"colour.png", "-compress RLE", "rle.tga"},
        {"colour.png", "-alpha set", "alpha.tga"},
        {"colour.png", "-auto-orient -orient TopLeft", "top.tga"},
        {"colour.png", "-colorspace Gray", "grey.tga"},
        {"colour.png", "-colorspace Gray -compress RLE", "grey-rle.tga"},
        {"200.png", "-type Palette", "mapped.tga"},
        {"200.png", "-type Palette -compress RLE", "mapped-rle.tga"},
    };
    // The format is always empty here, so each .tga name decides the variant and the options set
    // its flavour.
    for (const Case& c : cases) expectSameAsImageMagick(c.source, c.options, "", c.file);
}

TEST_F(InteropTest, BmpVariants) {
    struct Case {
        const char* source;
        const char* options;
        const char* format;
        const char* file;
    };
    const Case cases[] = {
        {"colour.png", "-type TrueColor", "BMP3", "true.bmp"},
        {"colour.png", "-type TrueColor", "BMP", "true-v5.bmp"},  // the larger header of newer writers
        {"200.png", "-type Palette -compress None", "BMP3", "mapped.bmp"},
        {"16.png", "-type Palette -colors 16 -compress None", "BMP3", "mapped-16.bmp"},
    };
    // Once the loop has run, all four files exist, so their headers can be inspected below.
    for (const Case& c : cases) expectSameAsImageMagick(c.source, c.options, c.format, c.file);
    // The info header sizes are what the cases claim.
    EXPECT_EQ(testing::readFileBytes(folder.file("true.bmp"))[14], 40);
    // Byte 14 is the low byte of the info header's size. It is 40 in the BMP3 file above and
    // larger in the one written as plain BMP.
    EXPECT_GT(testing::readFileBytes(folder.file("true-v5.bmp"))[14], 40);
    // Byte 28 is the low byte of the bits-per-pixel field, which is 4 for the 16-colour palette.
    EXPECT_EQ(testing::readFileBytes(folder.file("mapped-16.bmp"))[28], 4);
}

// The reverse direction: pictures written by our writers must read in ImageMagick as the same
// pixels our reader took from an ImageMagick Targa.
TEST_F(InteropTest, OurFilesReadTheSameInImageMagick) {
    testing::runImageMagick("convert " + folder.file("colour.png") + " " + folder.file("colour.tga"));
    DecodedPicture picture;
    ReadTargaFile(folder.file("colour.tga"), DecodedPicture::allocate, &picture);
    // This decoding is the reference for both written files, since the other direction is covered
    // by the tests above.
    const Bytes expected = testing::topDownRgb(picture);
    for (const char* file : {"ours.tga", "ours.bmp"}) {
        const std::string path = folder.file(file);
        if (std::string(file).ends_with(".tga")) {
            // The decoded buffer is written as is, with its own stride and 3 bytes per pixel.
            WriteTargaFile(path, picture.size, picture.stride, 3, picture.pixels.get());
        } else {
            WriteBMPFile(path, picture.size, picture.stride, 3, picture.pixels.get());
        }
        testing::runImageMagick("convert " + path + " -auto-orient -depth 8 rgb:" + path + ".rgb");
        // Same reference conversion as in expectSameAsImageMagick, so both sides are top-down RGB
        // bytes.
        EXPECT_EQ(testing::readFileBytes(path + ".rgb"), expected) << file;
    }
}

}  // namespace
}  // namespace orbiline

/*
 * Tests a six-face cube map: new maps with white faces of two sizes, writing a face set as Targa
 * files or as Targa plus PCX files named by two-letter suffixes, and reading the whole set back
 * from any one of its files. The helpers read a written face file into a standalone RawImage and
 * make quarter-turned copies, because the up and down faces are stored turned on disk and must be
 * matched against the in-memory faces. The fixture gives each test its own temporary folder and
 * paints every face before writing. Later tests cover missing faces, unreadable sets, a non-square
 * up face, a failed write, long or dotted folder names and resizing.
 */
#include "document/FileTypes.h"
#include "document/MapTestSupport.h"
#include "document/SixImage.h"
#include "images/IoException.h"
#include "images/TargaFile.h"
#include "pcx/Colormap.h"
#include "pcx/PcxTestSupport.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace orbiline {
namespace {

namespace fs = std::filesystem;
using testing::paintFaces;
using testing::samePixels;

// A picture read back from a face file, kept apart from any cube map.
std::unique_ptr<RawImage> readPicture(const std::string& fileName) {
    // ReadTargaFile fills decoded through the allocate callback, and the pixels are then copied
    // into a new RawImage that owns its memory. Copying byteCount bytes relies on the decoded
    // buffer using the same padded row layout as a RawImage of that size.
    testing::DecodedPicture decoded;
    ReadTargaFile(fileName, testing::DecodedPicture::allocate, &decoded);
    auto picture = std::make_unique<RawImage>(decoded.size);
    std::memcpy(picture->pixels, decoded.pixels.get(), picture->byteCount());
    return picture;
}

// Checks only the width * 3 colour bytes of each row and skips the row padding, which need not be
// white.
bool allWhite(const BGRImage& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width * 3; ++x)
            if (image.row(y)[x] != 255) return false;
    return true;
}

// Copies the whole face at its own size and turns only the copy, so the face is left as it was.
std::unique_ptr<RawImage> turnedCopy(const BGRImage& face, int direction) {
    auto copy = std::make_unique<RawImage>(face.size());
    copy->copyRect(face, {0, 0}, face.size(), {0, 0}, face.size());
    copy->rotateQuarter(direction);
    return copy;
}

class SixImageTest : public ::testing::Test {
protected:
    // Every face is painted, so pixel comparisons check real content rather than the uniform white
    // of a new map.
    std::unique_ptr<SixImage> paintedMap(ImageSize sides, ImageSize topAndBottom) {
        auto map = std::make_unique<SixImage>(sides, topAndBottom);
        paintFaces(*map);
        return map;
    }
    std::unique_ptr<SixImage> open(const std::string& name) {
        auto map = std::make_unique<SixImage>();
        // File type -1 is the value a new map reports in fileType, as the first test checks.
        map->openFile(nullptr, -1, name);
        return map;
    }
    // Each test gets its own folder, and file(name) builds a path inside it.
    testing::TemporaryFolder folder;
};

// Face indices below up are the four sides and take the first size, 8 x 8; up and down take the
// second size, 6 x 6.
TEST_F(SixImageTest, NewMapHasSixWhiteFacesOfItsTwoSizes) {
    SixImage map({8, 8}, {6, 6});
    for (int index = 0; index < faceCount; ++index) {
        ASSERT_NE(map.face(index), nullptr);
        EXPECT_EQ(map.face(index)->size(), (index < up ? ImageSize{8, 8} : ImageSize{6, 6}));
        EXPECT_TRUE(allWhite(*map.face(index)));
    }
    EXPECT_FALSE(map.dirty);
    EXPECT_EQ(map.fileType, -1);
    EXPECT_FALSE(map.title.has_value());
    // A default-constructed map has no faces, so face returns null.
    SixImage empty;
    EXPECT_EQ(empty.face(front), nullptr);
}

TEST_F(SixImageTest, WritesTheQuakeSetAndReadsItBackExactly) {
    auto map = paintedMap({8, 8}, {8, 8});
    // The path "sky" has no extension and serves as a stem: each face file is the stem plus a
    // suffix plus .tga, such as skyft.tga. Type 0 writes Targa files only.
    map->path = folder.file("sky");
    map->fileType = 0;
    map->dirty = true;
    // writeFaces returns 0 on success, clears dirty and sets the title to the stem.
    ASSERT_EQ(map->writeFaces(), 0);
    EXPECT_FALSE(map->dirty);
    EXPECT_EQ(map->title, "sky");

    // The ft file holds the back face and the bk file the front face, while lf and rt match left
    // and right directly.
    EXPECT_TRUE(samePixels(*readPicture(folder.file("skyft.tga")), *map->face(back)));
    EXPECT_TRUE(samePixels(*readPicture(folder.file("skybk.tga")), *map->face(front)));
    EXPECT_TRUE(samePixels(*readPicture(folder.file("skylf.tga")), *map->face(left)));
    EXPECT_TRUE(samePixels(*readPicture(folder.file("skyrt.tga")), *map->face(right)));
    // Up is stored turned in direction 0 and down in direction 1, so these files are compared with
    // turned copies.
    EXPECT_TRUE(samePixels(*readPicture(folder.file("skyup.tga")), *turnedCopy(*map->face(up), 0)));
    EXPECT_TRUE(samePixels(*readPicture(folder.file("skydn.tga")), *turnedCopy(*map->face(down), 1)));

    // Opening any file of the set, whether a side, up or down, loads all six faces, and the loaded
    // map is not dirty and has an empty path.
    for (const char* name : {"skyft.tga", "skyup.tga", "skydn.tga"}) {
        const auto loaded = open(folder.file(name));
        for (int index = 0; index < faceCount; ++index)
            EXPECT_TRUE(samePixels(*loaded->face(index), *map->face(index))) << name << " face " << index;
        EXPECT_FALSE(loaded->dirty);
        EXPECT_TRUE(loaded->path.empty());
    }
}

TEST_F(SixImageTest, TargaAndPcxSetIsTwelveFilesReadFromEitherKind) {
    testing::PcxSettings settings;
    // With these options the PCX faces keep their 8 x 8 size, and each pixel maps to its nearest
    // QuakePalette colour, as the loop below checks.
    overridePcxOptions({.colormap = "", .dither = 0, .resize = false});
    auto map = paintedMap({8, 8}, {8, 8});
    map->path = folder.file("skyft.pcx");
    // The .pcx extension selects type 1, which writes a PCX file and a Targa file for each face,
    // twelve files in all.
    map->fileType = saveTypeForName(map->path, 0);
    ASSERT_EQ(map->fileType, 1);
    ASSERT_EQ(map->writeFaces(), 0);
    for (const char* suffix : {"ft", "bk", "lf", "rt", "up", "dn"})
        for (const char* extension : {".pcx", ".tga"})
            EXPECT_TRUE(fs::exists(folder.file(std::string("sky") + suffix + extension))) << suffix << extension;

    // A map opened from a Targa file gets the exact Targa faces, and one opened from a PCX file
    // reads all six PCX files, as openedFiles shows.
    const auto fromTarga = open(folder.file("skyup.tga"));
    const auto fromPcx = open(folder.file("skyft.pcx"));
    const auto quake = QuakePalette();
    for (int index = 0; index < faceCount; ++index) {
        EXPECT_TRUE(samePixels(*fromTarga->face(index), *map->face(index))) << index;
        EXPECT_TRUE(fromPcx->openedFiles()[static_cast<std::size_t>(index)].read);
        EXPECT_TRUE(fromPcx->openedFiles()[static_cast<std::size_t>(index)].fileName.ends_with(".pcx"));
        // Each pixel became its nearest palette colour.
        const BGRImage& written = *map->face(index);
        const BGRImage& read = *fromPcx->face(index);
        ASSERT_EQ(read.size(), written.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // MapColor gives the index of the palette colour nearest the written pixel and
                // Entry gives its three bytes. The read pixel must equal them exactly.
                const std::uint8_t* entry = quake->Entry(quake->MapColor(written.row(y) + x * 3));
                ASSERT_EQ(std::memcmp(read.row(y) + x * 3, entry, 3), 0) << index << " " << x << "," << y;
            }
    }

    // With the default options the PCX faces become 256 x 256; the Targa faces keep their size.
    overridePcxOptions({});
    map->writeFaces();
    EXPECT_EQ(open(folder.file("skyft.pcx"))->face(front)->size(), (ImageSize{256, 256}));
    EXPECT_EQ(open(folder.file("skyft.tga"))->face(front)->size(), (ImageSize{8, 8}));
}

TEST_F(SixImageTest, MissingFacesBecomeWhiteOfTheLastFaceReadsSize) {
    auto map = paintedMap({8, 8}, {6, 6});
    // The trailing underscore stays part of the stem, giving sky_ft.tga and so on.
    map->path = folder.file("sky_");
    map->fileType = 0;
    map->writeFaces();
    fs::remove(folder.file("sky_rt.tga"));
    const auto loaded = open(folder.file("sky_ft.tga"));
    // The right face comes out 6 x 6 rather than the 8 x 8 of the other sides. It takes the size
    // of the last face read, down at 6 x 6.
    EXPECT_EQ(loaded->face(right)->size(), (ImageSize{6, 6}));
    EXPECT_TRUE(allWhite(*loaded->face(right)));
    EXPECT_TRUE(samePixels(*loaded->face(left), *map->face(left)));
    // openedFiles is indexed by face. Entry 3 keeps the name it tried even though reading it
    // failed.
    EXPECT_FALSE(loaded->openedFiles()[3].read);
    EXPECT_TRUE(loaded->openedFiles()[2].read);
    EXPECT_EQ(loaded->openedFiles()[3].fileName, folder.file("sky_rt.tga"));

    // Only sky_ft.tga, the back face, remains, so the other five faces are white and take its 8 x
    // 8 size.
    for (const char* name : {"sky_bk.tga", "sky_lf.tga", "sky_up.tga", "sky_dn.tga"}) fs::remove(folder.file(name));
    const auto onlyBack = open(folder.file("sky_ft.tga"));
    EXPECT_TRUE(samePixels(*onlyBack->face(back), *map->face(back)));
    for (int index : {front, left, right, up, down}) {
        EXPECT_EQ(onlyBack->face(index)->size(), (ImageSize{8, 8}));
        EXPECT_TRUE(allWhite(*onlyBack->face(index)));
    }
}

TEST_F(SixImageTest, OpeningFailsWhenNothingFitsOrNothingReads) {
    // Three bytes cannot be decoded as a Targa picture.
    testing::writeFileBytes(folder.file("skyft.tga"), {1, 2, 3});
    struct Case {
        std::string name;
        IoErrorKind kind;
        std::string reported;
    };
    // A name that fits the set pattern but yields no readable face is reported as the pattern
    // sky_*.tga with the reading kind. A name outside the pattern is reported as given with the
    // opening kind, and a missing folder still reports the pattern.
    const Case cases[] = {
        {folder.file("skyft.tga"), IoErrorKind::reading, folder.file("sky_*.tga")},
        {folder.file("nothing.tga"), IoErrorKind::opening, folder.file("nothing.tga")},
        {folder.file("gone/skyft.tga"), IoErrorKind::reading, folder.file("gone/sky_*.tga")},
    };
    for (const Case& c : cases) {
        SixImage map;
        try {
            map.openFile(nullptr, -1, c.name);
            // Reaching this line means openFile returned without throwing.
            ADD_FAILURE() << c.name << " opened";
        } catch (const ioException& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_EQ(error.fileName(), c.reported);
        }
    }
}

TEST_F(SixImageTest, NonSquareUpFaceIsWrittenStretchedAndTurned) {
    auto map = paintedMap({8, 8}, {8, 8});
    // Replaces the up face with a 20 x 10 face that is given the front face as its second
    // argument, then repaints all faces so the new one has content.
    map->faces[up] = std::make_unique<GLDIBImage>(ImageSize{20, 10}, static_cast<GLDIBImage*>(map->face(front)));
    paintFaces(*map);
    // The expected file is the 20 x 10 face stretched to a 20 x 20 square and then turned like any
    // up face.
    RawImage stretched({20, 20});
    stretched.copyRect(*map->face(up), {0, 0}, {20, 10}, {0, 0}, {20, 20});
    stretched.rotateQuarter(0);
    map->path = folder.file("sky");
    map->fileType = 0;
    map->writeFaces();
    EXPECT_TRUE(samePixels(*readPicture(folder.file("skyup.tga")), stretched));
    // Only the file is squared; the up face in memory stays 20 x 10.
    EXPECT_EQ(map->face(up)->size(), (ImageSize{20, 10}));

    const auto loaded = open(folder.file("skyft.tga"));
    EXPECT_EQ(loaded->face(up)->size(), (ImageSize{20, 20}));
}

TEST_F(SixImageTest, FailedWriteKeepsFacesAndEarlierFilesAndLeavesNoPartialFile) {
    auto map = paintedMap({8, 8}, {8, 8});
    map->path = folder.file("sky");
    map->fileType = 0;
    map->dirty = true;
    // A direction-0 turn followed by a direction-1 turn gives back the original face, so upBefore
    // is a plain copy of up to compare with after the failed write.
    auto upBefore = turnedCopy(*map->face(up), 0);
    upBefore->rotateQuarter(1);
    fs::create_directory(folder.file("skyup.tga"));  // a folder where the up face should go
    try {
        map->writeFaces();
        FAIL() << "writing over a folder succeeded";
    } catch (const ioException& error) {
        EXPECT_EQ(error.fileName(), folder.file("skyup.tga"));
    }
    // The failure leaves dirty set and the up face unturned. The rt file, written before up,
    // exists, and the dn file, due after it, was never written.
    EXPECT_TRUE(map->dirty);
    EXPECT_TRUE(samePixels(*map->face(up), *upBefore));
    EXPECT_TRUE(fs::exists(folder.file("skyrt.tga")));
    EXPECT_FALSE(fs::exists(folder.file("skydn.tga")));
    // Every entry left, including the folder named skyup.tga, ends in .tga, so no partial file of
    // another extension remains.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().extension(), ".tga") << entry.path();
}

TEST_F(SixImageTest, LongFolderNamesAndDottedFoldersAreReadWhole) {
    // A 150-character folder name and a folder with a dot in its name must both survive when the
    // set's file names are built from the path.
    const fs::path deep = folder.path() / std::string(150, 'd') / "sky.maps";
    fs::create_directories(deep);
    auto map = paintedMap({4, 4}, {4, 4});
    map->path = (deep / "sky").string();
    map->fileType = 0;
    map->writeFaces();
    const auto loaded = open((deep / "skyft.tga").string());
    for (int index = 0; index < faceCount; ++index) EXPECT_TRUE(loaded->openedFiles()[static_cast<std::size_t>(index)].read);
    EXPECT_TRUE(samePixels(*loaded->face(front), *map->face(front)));
}

// The first byte of each pixel encodes face, row and column as f * 16 + y * 4 + x.
TEST(SixImageResize, DoublingRepeatsEachPixelAndSameSizeKeepsTheFace) {
    SixImage map({4, 4}, {4, 4});
    for (int f = 0; f < faceCount; ++f) {
        BGRImage& face = *map.face(f);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) face.row(y)[x * 3] = static_cast<std::uint8_t>(f * 16 + y * 4 + x);
        }
    }
    // Resizing to the current size keeps the same face objects.
    const BGRImage* kept = map.face(up);
    map.resizeFaces({4, 4});
    EXPECT_EQ(map.face(up), kept);
    // row(3)[9] is the first byte of pixel x = 3 in row 3, so its value is up * 16 + 12 + 3.
    EXPECT_EQ(map.face(up)->row(3)[9], up * 16 + 15);

    // Doubling to 8 x 8 repeats each pixel in a 2 x 2 block, so pixel (5, 6) takes the value of
    // source pixel (2, 3). After resizing, every face is drawable.
    map.resizeFaces({8, 8});
    for (int f = 0; f < faceCount; ++f) {
        const BGRImage& face = *map.face(f);
        ASSERT_EQ(face.size(), (ImageSize{8, 8}));
        EXPECT_NE(map.drawableFace(f), nullptr);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) ASSERT_EQ(face.row(y)[x * 3], f * 16 + (y / 2) * 4 + x / 2);
        }
    }
}

}  // namespace
}  // namespace orbiline

/*
 * Checks the table of picture file types and the name helpers built on it. fileTypes() holds two
 * types, Targa alone and Targa & PCX, each in a readable and a writable list, with indexes pairing
 * the two lists. suffixMatchLength compares a name's tail with semicolon-separated patterns, and
 * bestReadType, bestWriteType, the base-name helpers and the type-for-name helpers derive a type
 * or a set's base name from a path. The Targa & PCX face functions are run in a temporary folder
 * with fixed PCX options.
 */
#include "document/FileTypes.h"
#include "images/IoException.h"
#include "pcx/PcxTestSupport.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace orbiline {
namespace {

// The cases show that the ft of a pattern also matches other face letters such as up, dn or rt but
// not xx, that case is ignored, and that any pattern of a list may match.
TEST(FileTypesTest, SuffixMatchLength) {
    struct Case {
        const char* name;
        const char* pattern;
        int length;
    };
    const Case cases[] = {
        {"maps/skyft.tga", "*ft.tga", 6},
        {"maps/skyup.tga", "*ft.tga", 6},
        {"maps/SKYDN.TGA", "*ft.tga", 6},
        {"skyft.pcx", "*ft.pcx;*ft.tga", 6},
        {"skyrt.tga", "*ft.pcx;*ft.tga", 6},
        {"sky.tga", "*ft.tga", 0},
        {"skyxx.tga", "*ft.tga", 0},
        {"ft.tga", "*ft.tga", 6},
        {"t.tga", "*ft.tga", 0},
        {"sky_ft.tga", "*ft.tga", 6},
        {"anything", "***", 0},
        {"anything", "", 0},
        {"sky.tga", "*.pcx", 0},
        {"sky.PCX", "*.pcx", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suffixMatchLength(c.name, c.pattern), c.length) << c.name << " " << c.pattern;
}

// Index 0 is Targa in both lists and each is paired with the other; an index outside a list gives
// nullptr, and patternExtension takes the extension of the last pattern.
TEST(FileTypesTest, TargaTypeIsRegisteredFirstInBothLists) {
    const FileTypeTable& table = fileTypes();
    ASSERT_NE(table.readable(0), nullptr);
    ASSERT_NE(table.writable(0), nullptr);
    EXPECT_EQ(table.readable(0)->description, "QuakeII, Targa");
    EXPECT_EQ(table.readable(0)->pattern, "*ft.tga");
    EXPECT_EQ(table.readable(0)->pairedWriteType, 0);
    EXPECT_EQ(table.writable(0)->pairedReadType, 0);
    EXPECT_EQ(table.writable(0)->options, nullptr);
    EXPECT_EQ(table.readable(-1), nullptr);
    EXPECT_EQ(table.writable(table.writableCount()), nullptr);
    EXPECT_EQ(patternExtension("*ft.pcx;*ft.tga"), ".tga");
}

// Exactly two types are registered; the second reads either format and writes both.
TEST(FileTypesTest, TargaAndPcxTypeIsSecond) {
    const FileTypeTable& table = fileTypes();
    ASSERT_EQ(table.readableCount(), 2);
    ASSERT_EQ(table.writableCount(), 2);
    EXPECT_EQ(table.readable(1)->description, "QuakeII, Targa & PCX");
    EXPECT_EQ(table.writable(1)->description, "QuakeII, Targa & PCX");
    EXPECT_EQ(table.readable(1)->pattern, "*ft.pcx;*ft.tga");
    EXPECT_EQ(table.writable(1)->pattern, "*ft.pcx;*ft.tga");
    EXPECT_EQ(table.readable(1)->read, &ReadTargaOrPCXFile);
    EXPECT_EQ(table.writable(1)->write, &WriteTargaAndPCXFiles);
    EXPECT_EQ(table.readable(1)->pairedWriteType, 1);
    EXPECT_EQ(table.writable(1)->pairedReadType, 1);
    EXPECT_EQ(table.openFilters()[1].description, "QuakeII, Targa & PCX");
}

TEST(FileTypesTest, TargaAndPcxFaceFunctions) {
    testing::PcxSettings settings;
    overridePcxOptions({.colormap = "", .dither = 0, .resize = false});
    // Each 2-pixel row is 6 color bytes followed by 2 padding bytes, and the rows read back carry
    // no padding.
    const testing::Bytes pixels = {10, 20, 30, 40, 50, 60, 0, 0, 70, 80, 90, 100, 110, 120, 0, 0};
    const std::string face = settings.folder.file("skyft.tga");
    // Writing the face named skyft.tga also writes skyft.pcx, which is copied below.
    WriteTargaAndPCXFiles(face, {2, 2}, 8, 3, pixels.data());
    testing::DecodedPicture targa;
    testing::DecodedPicture pcx;
    ReadTargaOrPCXFile(face, testing::DecodedPicture::allocate, &targa);
    // Any case of ".pcx" is a PCX file.
    std::filesystem::copy_file(settings.folder.file("skyft.pcx"), settings.folder.file("SKYFT.PCX"));
    ReadTargaOrPCXFile(settings.folder.file("SKYFT.PCX"), testing::DecodedPicture::allocate, &pcx);
    EXPECT_EQ(targa.rows(), (testing::Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
    EXPECT_EQ(pcx.size, (ImageSize{2, 2}));
    // The name's extension, whatever it is, gives way to the two; a name without one is refused.
    WriteTargaAndPCXFiles(settings.folder.file("other.bmp"), {2, 2}, 8, 3, pixels.data());
    EXPECT_TRUE(std::filesystem::exists(settings.folder.file("other.pcx")));
    EXPECT_TRUE(std::filesystem::exists(settings.folder.file("other.tga")));
    // A name without an extension is refused with an ioException; the dot in "dotted.d" is in a
    // folder name and does not count.
    for (const std::string& name : {settings.folder.file("plain"), settings.folder.file("dotted.d/plain")}) {
        try {
            WriteTargaAndPCXFiles(name, {2, 2}, 8, 3, pixels.data());
            ADD_FAILURE() << name;
        } catch (const ioException& error) {
            EXPECT_EQ(error.message(), "IO Error opening " + name);
        }
    }
}

// An empty read pattern and a null reader register a write-only type; a type with both gets
// entries in both lists, paired by index, and -1 marks a writable type with no reader.
TEST(FileTypesTest, RegisteringPairsAndRespectsCapacity) {
    auto read = [](const std::string&, ImageAllocator, void*) {};
    auto write = [](const std::string&, const ImageSize&, std::int32_t, std::int32_t,
                    const std::uint8_t*) {};
    FileTypeTable table;
    EXPECT_TRUE(table.registerType("", "*w.x", "write only", nullptr, write, nullptr, NamingKind::quakeII));
    EXPECT_TRUE(table.registerType("*r.x", "*r.x", "both", read, write, nullptr, NamingKind::quakeII));
    EXPECT_EQ(table.readableCount(), 1);
    EXPECT_EQ(table.writableCount(), 2);
    EXPECT_EQ(table.readable(0)->pairedWriteType, 1);
    EXPECT_EQ(table.writable(1)->pairedReadType, 0);
    EXPECT_EQ(table.writable(0)->pairedReadType, -1);
    // Fills the writable list up to capacity; the next registration is refused and adds no save
    // filter.
    while (table.writableCount() < static_cast<int>(FileTypeTable::capacity))
        ASSERT_TRUE(table.registerType("", "*w.x", "more", nullptr, write, nullptr, NamingKind::quakeII));
    EXPECT_FALSE(table.registerType("", "*w.x", "one too many", nullptr, write, nullptr, NamingKind::quakeII));
    ASSERT_EQ(table.saveFilters().size(), FileTypeTable::capacity);
    EXPECT_EQ(table.saveFilters()[1].description, "both");
    EXPECT_EQ(table.openFilters()[0].pattern, "*r.x");
}

// -1 means no single type is best: no pattern fits, or both types write a .tga name.
TEST(FileTypesTest, BaseNamesAndTypesFromNames) {
    EXPECT_EQ(bestReadType("maps/skyft.tga"), 0);
    EXPECT_EQ(bestReadType("maps/skybk.TGA"), 0);
    EXPECT_EQ(bestReadType("maps/sky.tga"), -1);
    EXPECT_EQ(bestWriteType("maps/skyft.tga"), -1);  // both types write it
    EXPECT_EQ(bestWriteType("maps/skyft.pcx"), 1);
    EXPECT_EQ(bestReadType("maps/skyft.pcx"), 1);
    EXPECT_EQ(bestWriteType("maps/sky"), -1);

    // A base name drops the matched face suffix and extension; a name no pattern fits comes back
    // whole.
    EXPECT_EQ(readBaseName("maps/skyup.tga", -1), "maps/sky");
    EXPECT_EQ(readBaseName("maps/sky_ft.tga", 0), "maps/sky_");
    EXPECT_EQ(readBaseName("maps/sky.tga", -1), "maps/sky.tga");
    EXPECT_EQ(writeBaseName("maps/skyft.tga", -1), "maps/sky");
    EXPECT_EQ(writeBaseName("maps/sky", -1), "maps/sky");
    EXPECT_EQ(writeBaseName("maps/sky.tga", 0), "maps/sky.tga");

    // A name no pattern fits keeps the given type; a .pcx name forces type 1; a .tga name keeps
    // type 1 because type 1 also writes it.
    EXPECT_EQ(saveTypeForName("maps/sky", 0), 0);
    EXPECT_EQ(saveTypeForName("maps/skyft.pcx", 0), 1);
    EXPECT_EQ(saveTypeForName("maps/skyft.tga", 1), 1);
    EXPECT_EQ(openTypeForName("maps/skyft.tga", 0), 0);
    EXPECT_EQ(openTypeForName("maps/skyft.pcx", 0), 1);
    EXPECT_EQ(readBaseName("maps/skydn.pcx", -1), "maps/sky");

    // The title is the last path component, and a path ending in a separator has none.
    EXPECT_EQ(documentTitle("maps/sky"), "sky");
    EXPECT_EQ(documentTitle("sky.tga"), "sky.tga");
    EXPECT_EQ(documentTitle("maps/"), std::nullopt);
}

}  // namespace
}  // namespace orbiline

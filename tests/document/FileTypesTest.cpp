#include "document/FileTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orbiline {
namespace {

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
    while (table.writableCount() < static_cast<int>(FileTypeTable::capacity))
        ASSERT_TRUE(table.registerType("", "*w.x", "more", nullptr, write, nullptr, NamingKind::quakeII));
    EXPECT_FALSE(table.registerType("", "*w.x", "one too many", nullptr, write, nullptr, NamingKind::quakeII));
    ASSERT_EQ(table.saveFilters().size(), FileTypeTable::capacity);
    EXPECT_EQ(table.saveFilters()[1].description, "both");
    EXPECT_EQ(table.openFilters()[0].pattern, "*r.x");
}

TEST(FileTypesTest, BaseNamesAndTypesFromNames) {
    EXPECT_EQ(bestReadType("maps/skyft.tga"), 0);
    EXPECT_EQ(bestReadType("maps/skybk.TGA"), 0);
    EXPECT_EQ(bestReadType("maps/sky.tga"), -1);
    EXPECT_EQ(bestWriteType("maps/skyft.tga"), 0);
    EXPECT_EQ(bestWriteType("maps/sky"), -1);

    EXPECT_EQ(readBaseName("maps/skyup.tga", -1), "maps/sky");
    EXPECT_EQ(readBaseName("maps/sky_ft.tga", 0), "maps/sky_");
    EXPECT_EQ(readBaseName("maps/sky.tga", -1), "maps/sky.tga");
    EXPECT_EQ(writeBaseName("maps/skyft.tga", -1), "maps/sky");
    EXPECT_EQ(writeBaseName("maps/sky", -1), "maps/sky");
    EXPECT_EQ(writeBaseName("maps/sky.tga", 0), "maps/sky.tga");

    EXPECT_EQ(saveTypeForName("maps/sky", 0), 0);
    EXPECT_EQ(openTypeForName("maps/skyft.tga", 0), 0);

    EXPECT_EQ(documentTitle("maps/sky"), "sky");
    EXPECT_EQ(documentTitle("sky.tga"), "sky.tga");
    EXPECT_EQ(documentTitle("maps/"), std::nullopt);
}

}  // namespace
}  // namespace orbiline

/*
 * Checks the settings layer, which reads and writes named text and number values in a per-user
 * file and a machine-wide file found through HOME and the XDG variables. The fixture points HOME
 * at a temporary folder, unsets XDG_CONFIG_HOME and lists a temporary etc/xdg ahead of /etc/xdg,
 * so both files live inside the temporary folder. Read tests rebuild both files for every table
 * row and call ReadSettingNumber or ReadSettingString, once silent and once reporting, then check
 * the value, the found flag and the scripted message boxes. Write tests compare the user file byte
 * for byte, and SettingsFile is tested directly on damaged text.
 */
#include "dialogs/Settings.h"
#include "dialogs/SettingsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace orbiline {
namespace {

namespace fs = std::filesystem;

// Copies the bytes one to one into a string, so file contents, including bytes such as 0xFF, can
// be compared with string literals.
std::string asText(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

class SettingsTest : public ::testing::Test {
protected:
    // The user and machine paths are nested several folders below the temporary folder, so the
    // folders are created before each write.
    void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        testing::writeFileBytes(path.string(), {text.begin(), text.end()});
    }
    void writeUser(const std::string& text) { writeFile(userFile_, text); }
    void writeMachine(const std::string& text) { writeFile(machineFile_, text); }
    std::string userText() const { return asText(testing::readFileBytes(userFile_.string())); }

    testing::TemporaryFolder folder_;
    // With HOME set and XDG_CONFIG_HOME unset, writes land here under home/.config; members
    // initialise in declaration order, so folder_ is ready before this path is built from it.
    fs::path userFile_ = folder_.path() / "home/.config/Kavrel/Orbiline.conf";
    // The machine file sits under the first entry of XDG_CONFIG_DIRS, the temporary etc/xdg.
    fs::path machineFile_ = folder_.path() / "etc/xdg/Kavrel/Orbiline.conf";
    testing::ScopedVariable home_{"HOME", (folder_.path() / "home").c_str()};
    testing::ScopedVariable configHome_{"XDG_CONFIG_HOME", nullptr};
    // Only the first folder is the machine's.
    testing::ScopedVariable configDirs_{
        "XDG_CONFIG_DIRS", (folder_.path() / "etc/xdg").string().append(":/etc/xdg").c_str()};
    // Records every message box shown; read tests clear it per run and check its text and buttons.
    testing::ScriptedUserInterface boxes_;
};

struct ReadCase {
    const char* name;
    std::optional<std::string> user;     // the per-user file, if there is one
    std::optional<std::string> machine;  // the machine-wide file, if there is one
    // True lets the user file's value win; false ignores the user file, so a value found only
    // there counts as missing.
    bool userFirst;
    // Holds a string for text rows and a std::uint32_t for number rows, matching type.
    std::optional<SettingValue> expected;  // nothing: missing
    SettingType type = SettingType::text;  // text: PaintApp is read; number: shiftAmount
};

TEST_F(SettingsTest, ReadsFollowPrecedenceTypeAndReportFlags) {
    // 259 bytes is the longest text read back; the 260-byte row below is refused and the machine
    // value is used instead.
    const std::string long259(259, 'p');
    const ReadCase cases[] = {
        {"machine only, user first", std::nullopt, "PaintApp = \"/usr/bin/gimp\"\n", true,
         std::string("/usr/bin/gimp")},
        {"the user's value hides the machine's", "PaintApp = \"/home/me/paint\"\n",
         "PaintApp = \"/usr/bin/gimp\"\n", true, std::string("/home/me/paint")},
        {"without user first the user's value is ignored", "PaintApp = \"/home/me/paint\"\n",
         "PaintApp = \"/usr/bin/gimp\"\n", false, std::string("/usr/bin/gimp")},
        {"user only, not user first", "PaintApp = \"/home/me/paint\"\n", std::nullopt, false, std::nullopt},
        {"no files at all", std::nullopt, std::nullopt, true, std::nullopt},
        {"no files at all, a number", std::nullopt, std::nullopt, true, std::nullopt, SettingType::number},
        {"a text where a number belongs, and nothing else", std::nullopt, "shiftAmount = \"none\"\n", true,
         std::nullopt, SettingType::number},
        {"empty text is present", "PaintApp = \"\"\n", "PaintApp = \"/usr/bin/gimp\"\n", true,
         std::string()},
        {"a number where a text belongs counts as missing", "PaintApp = 7\n",
         "PaintApp = \"/usr/bin/gimp\"\n", true, std::string("/usr/bin/gimp")},
        {"wrong type in both", "PaintApp = 7\n", "PaintApp = 8\n", true, std::nullopt},
        {"259 bytes fit", "PaintApp = \"" + long259 + "\"\n", std::nullopt, true, long259},
        {"260 bytes do not", "PaintApp = \"" + long259 + "p\"\n", "PaintApp = \"/usr/bin/gimp\"\n", true,
         std::string("/usr/bin/gimp")},
        {"a damaged user value", "PaintApp = \"/home/me\n", "PaintApp = \"/usr/bin/gimp\"\n", true,
         std::string("/usr/bin/gimp")},
        {"names ignore case", "paintapp = \"/home/me/paint\"\n", std::nullopt, true,
         std::string("/home/me/paint")},
        {"the last line of a name counts", "PaintApp = \"a\"\nPaintApp = \"b\"\n", std::nullopt, true,
         std::string("b")},
        {"number", "shiftAmount = 30\n", "shiftAmount = 60\n", true, std::uint32_t{30}, SettingType::number},
        {"a text where a number belongs counts as missing", "shiftAmount = \"30\"\n", "shiftAmount = 60\n",
         true, std::uint32_t{60}, SettingType::number},
        {"negative numbers are two's complement", "shiftAmount = -1\n", std::nullopt, true,
         std::uint32_t{0xFFFFFFFFu}, SettingType::number},
        {"hexadecimal", "shiftAmount = 0x2D  # 45\n", std::nullopt, true, std::uint32_t{45},
         SettingType::number},
        {"largest number", "shiftAmount = 4294967295\n", std::nullopt, true, std::uint32_t{0xFFFFFFFFu},
         SettingType::number},
        {"numbers beyond 32 bits are damaged", "shiftAmount = 4294967296\n", std::nullopt, true,
         std::nullopt, SettingType::number},
        {"text after a number is damage", "shiftAmount = 45 degrees\n", std::nullopt, true, std::nullopt,
         SettingType::number},
    };
    // Each row runs twice, silent and reporting, and only the reporting run of a miss may show a
    // message.
    for (const ReadCase& c : cases) {
        for (const bool report : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (report ? ", reporting" : ", silent"));
            // Both folders are removed so no file from the previous row leaks into this one.
            fs::remove_all(folder_.path() / "home");
            fs::remove_all(folder_.path() / "etc");
            if (c.user) writeUser(*c.user);
            if (c.machine) writeMachine(*c.machine);
            boxes_.shown.clear();

            bool found = false;
            std::optional<SettingValue> got;
            if (c.type == SettingType::number) {
                // A sentinel: on a miss the read must leave the caller's number untouched, which
                // the next check enforces.
                std::uint32_t number = 12345;
                found = ReadSettingNumber("shiftAmount", number, report, c.userFirst);
                if (!found) {
                    EXPECT_EQ(number, 12345u) << "a miss leaves the caller's number";
                }
                got = number;
            } else {
                // The text sentinel is not checked, because got is compared only when found is
                // true.
                std::string text = "caller's";
                found = ReadSettingString("PaintApp", text, report, c.userFirst);
                got = text;
            }
            EXPECT_EQ(found, c.expected.has_value());
            if (found) {
                EXPECT_EQ(got, c.expected);
            }
            // A reporting miss shows exactly one box with an OK button; a hit, or a silent miss,
            // shows none.
            if (!found && report) {
                ASSERT_EQ(boxes_.shown.size(), 1u);
                EXPECT_EQ(boxes_.shown[0].text,
                          "Error: Orbiline registry information missing;\nremove and then reinstall Orbiline.");
                EXPECT_EQ(boxes_.shown[0].buttons, platform::MessageButtons::ok);
            } else {
                EXPECT_TRUE(boxes_.shown.empty());
            }
        }
    }
}

// Only lines whose names are written change: the PaintApp line loses its CRLF and trailing
// comment, the wrongly typed shiftAmount line is replaced where it stands, and PCXResize is
// appended after a line break is added to the unterminated last line. All other lines, binary ones
// included, stay byte for byte.
TEST_F(SettingsTest, AWriteChangesItsOwnLineAndKeepsEverythingElse) {
    const std::string before =
        "# written by hand\r\n"
        "PaintApp = \"/usr/bin/old\"  # the old one\r\n"
        "Unknown = \"kept\"\n"
        "[a section from another format]\n"
        "shiftAmount = \"not a number\"\n"
        "PCXDither = \xFF\xFE garbage\n"
        "\n"
        "LastFolder = \"/home/me/skies\"";  // no line break at the end
    writeUser(before);
    // The machine file exists only to show, below, that writes never touch it.
    writeMachine("PaintApp = \"/usr/bin/gimp\"\n");

    WriteSettingString("PaintApp", "/usr/bin/new");
    WriteSettingNumber("shiftAmount", 30);
    WriteSettingNumber("PCXResize", 0);
    EXPECT_EQ(userText(),
              "# written by hand\r\n"
              "PaintApp = \"/usr/bin/new\"\n"
              "Unknown = \"kept\"\n"
              "[a section from another format]\n"
              "shiftAmount = 30\n"
              "PCXDither = \xFF\xFE garbage\n"
              "\n"
              "LastFolder = \"/home/me/skies\"\n"
              "PCXResize = 0\n");
    EXPECT_EQ(asText(testing::readFileBytes(machineFile_.string())), "PaintApp = \"/usr/bin/gimp\"\n");
    std::string folder;
    // The line break added after LastFolder must not change its value.
    EXPECT_TRUE(ReadSettingString("LastFolder", folder, false, true));
    EXPECT_EQ(folder, "/home/me/skies");
}

// Round trips texts with blanks, line breaks, quotes, backslashes, invalid and valid UTF-8, an
// embedded NUL and a leading #.
TEST_F(SettingsTest, AnyTextComesBackAsItWasWritten) {
    using namespace std::string_literals;
    const std::string texts[] = {
        "  blanks around\t ",
        "line one\nline two\r\n",
        R"(C:\Program Files\"Paint" \x41 \\)",
        "non-UTF-8 \xFF\xC0\xAF and a cut character \xE2\x82",
        "UTF-8 stays readable: 90\xC2\xB0 \xE2\x82\xAC",
        "a NUL \0 inside"s,
        "# not a comment",
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Every text overwrites the same name, so the file ends up with one value line.
        WriteSettingString("PCXColormap", text);
        std::string read;
        ASSERT_TRUE(ReadSettingString("PCXColormap", read, false, true));
        EXPECT_EQ(read, text);
    }
    // One header line and one value line, nothing but printable text and blanks.
    const std::string file = userText();
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2);
    // The last text in the list is empty and is stored as a pair of quotes.
    EXPECT_NE(file.find("PCXColormap = \"\"\n"), std::string::npos);
    // Escaping trace: 0xFF becomes \xFF, the line feed \n, the quote \", the backslash \\, while
    // the valid UTF-8 pair C2 B0 is stored raw.
    WriteSettingString("PCXColormap", "\xFF\n\"\\ \xC2\xB0");
    EXPECT_NE(userText().find("PCXColormap = \"\\xFF\\n\\\"\\\\ \xC2\xB0\"\n"), std::string::npos);
}

// A write into an empty tree creates the folder with owner-only permissions and the file, and
// creates no machine file.
TEST_F(SettingsTest, AWriteMakesTheFolderAndTheFile) {
    WriteSettingNumber("LastType", 0xFFFFFFFFu);
    EXPECT_EQ(fs::status(userFile_.parent_path()).permissions(), fs::perms::owner_all);
    std::uint32_t type = 0;
    EXPECT_TRUE(ReadSettingNumber("LastType", type, true, true));
    EXPECT_EQ(type, 0xFFFFFFFFu);
    EXPECT_FALSE(fs::exists(machineFile_));
}

// A set XDG_CONFIG_HOME takes the user file's place from HOME/.config.
TEST_F(SettingsTest, XdgConfigHomeWinsOverHome) {
    testing::ScopedVariable configHome("XDG_CONFIG_HOME", (folder_.path() / "config").c_str());
    WriteSettingString("LastFolder", "/skies");
    EXPECT_TRUE(fs::exists(folder_.path() / "config/Kavrel/Orbiline.conf"));
    EXPECT_FALSE(fs::exists(userFile_));
}

// A folder at the user file's path makes the write fail; the folder stays, and the read falls back
// to the machine value.
TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverReplaced) {
    fs::create_directories(userFile_);  // a folder where the file should be
    writeMachine("PaintApp = \"/usr/bin/gimp\"\n");
    WriteSettingString("PaintApp", "/home/me/paint");
    EXPECT_TRUE(fs::is_directory(userFile_));
    std::string paint;
    EXPECT_TRUE(ReadSettingString("PaintApp", paint, true, true));
    EXPECT_EQ(paint, "/usr/bin/gimp");
}

// SettingsFile keeps every line verbatim in text(), and find returns a value only for well-formed
// lines of the right shape.
TEST(SettingsFileTest, ADamagedFileLosesNothingThatCanBeRead) {
    using namespace std::string_literals;
    // -2147483648 wraps to 0x80000000 while -2147483649 is out of 32-bit range and damaged; a line
    // without a name or without a value yields nothing, and tabs, indentation and a trailing
    // comment are accepted.
    const std::string text =
        "PaintApp = \"/usr/bin/gimp\"\n"
        "PluginPath = \"unterminated\n"
        "DocPath = \"bad escape \\q\"\n"
        "TemplatePath = \"bad hex \\x4\"\n"
        "\0\0\xFF\xFF binary rubbish\n"s
        "= 5\n"
        "shiftAmount =\n"
        "PCXDither = 200\n"
        "PCXResize = -2147483649\n"
        "LastType = -2147483648\n"
        "  DefaultFile\t=\t\"/maps/sky.tga\"\t# indented, tabs\r\n";
    const SettingsFile file(text);
    EXPECT_EQ(file.text(), text) << "a file read and written unchanged is the same to the byte";
    EXPECT_EQ(file.find("PaintApp"), SettingValue(std::string("/usr/bin/gimp")));
    EXPECT_EQ(file.find("PCXDither"), SettingValue(std::uint32_t{200}));
    EXPECT_EQ(file.find("LastType"), SettingValue(std::uint32_t{0x80000000u}));
    EXPECT_EQ(file.find("DefaultFile"), SettingValue(std::string("/maps/sky.tga")));
    for (const char* damaged : {"PluginPath", "DocPath", "TemplatePath", "shiftAmount", "PCXResize"}) {
        EXPECT_EQ(file.find(damaged), std::nullopt) << damaged;
    }
}

}  // namespace
}  // namespace orbiline

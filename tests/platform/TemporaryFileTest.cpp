/*
 * Tests temporaryFolder, which takes the first of TMP and TMPDIR that names an existing folder and
 * otherwise /tmp. createTemporaryFile is tested too: it makes a new, empty, owner-only file whose
 * name holds the prefix and suffix with something between. Each case sets the variables through
 * ScopedVariable.
 */
#include "platform/TemporaryFile.h"

#include "platform/SystemError.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace orbiline {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

TEST(TemporaryFolder, IsTheFirstOfTmpTmpdirAndSlashTmpThatIsAFolder) {
    const testing::TemporaryFolder folder;
    const std::string first = (folder.path() / "first").string();
    const std::string second = (folder.path() / "second one").string();
    const std::string file = (folder.path() / "a file").string();
    std::filesystem::create_directory(first);
    std::filesystem::create_directory(second);
    std::ofstream(file) << "x";
    const std::string missing = (folder.path() / "missing").string();
    // A missing path, a plain file, an empty value and an unset TMP all pass the choice on to
    // TMPDIR; when both are unusable, /tmp is chosen. The space in "second one" shows such names
    // come back unchanged.
    const struct {
        std::optional<std::string> tmp;
        std::optional<std::string> tmpdir;
        std::string expected;
    } cases[] = {
        {first, second, first},     {missing, second, second}, {file, second, second},
        {"", second, second},       {std::nullopt, second, second}, {missing, missing, "/tmp"},
        {std::nullopt, std::nullopt, "/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmp.value_or("(unset)") + ", " + c.tmpdir.value_or("(unset)"));
        const testing::ScopedVariable tmp("TMP", c.tmp ? c.tmp->c_str() : nullptr);
        const testing::ScopedVariable tmpdir("TMPDIR", c.tmpdir ? c.tmpdir->c_str() : nullptr);
        EXPECT_EQ(platform::temporaryFolder(), c.expected);
    }
}

TEST(TemporaryFile, IsANewEmptyFileOfItsOwnerWithPrefixAndSuffix) {
    const testing::TemporaryFolder folder;
    const std::filesystem::path first = platform::createTemporaryFile(folder.path(), "T_OLNX", ".bmp");
    const std::filesystem::path second = platform::createTemporaryFile(folder.path(), "T_OLNX", ".bmp");
    EXPECT_NE(first, second);
    // Two calls in one folder give different names. Each file is empty, mode 0600, and its name is
    // longer than prefix plus suffix.
    for (const auto& made : {first, second}) {
        EXPECT_EQ(made.parent_path(), folder.path());
        EXPECT_THAT(made.filename().string(), StartsWith("T_OLNX"));
        EXPECT_THAT(made.filename().string(), EndsWith(".bmp"));
        EXPECT_GT(made.filename().string().size(), std::string("T_OLNX.bmp").size());
        EXPECT_EQ(std::filesystem::file_size(made), 0u);
        EXPECT_EQ(std::filesystem::status(made).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // A missing folder raises SystemError reporting not found, and no path comes back.
    try {
        platform::createTemporaryFile(folder.path() / "missing", "T_OLNX", ".bmp");
        ADD_FAILURE() << "no file can be made in a missing folder";
    } catch (const platform::SystemError& failure) {
        EXPECT_TRUE(failure.notFound());
    }
}

}  // namespace
}  // namespace orbiline

/*
 * Tests runtimeFolder, which gives the program's private folder under XDG_RUNTIME_DIR or, failing
 * that, under /tmp. It throws RuntimeFolderError when the place is a link, a plain file, open to
 * others, owned by another user or impossible to make. openOwnObject, which opens files there for
 * the user alone, is tested too. Fixture tests run inside a PrivateRuntimeFolder whose
 * orbilineFolder is where runtimeFolder should land. refusal turns a throw into its message, so
 * tests can match the reason.
 */
#include "platform/RuntimeFolder.h"

#include "platform/OwnObjects.h"
#include "platform/SystemError.h"
#include "platform/System.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace orbiline::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// symlink_status reads the link's own entry rather than its target's, so a link is never mistaken
// for the folder it points at.
fs::perms permissionsOf(const fs::path& path) { return fs::symlink_status(path).permissions(); }

// The message of the refusal, or "accepted".
std::string refusal() {
    try {
        runtimeFolder();
    } catch (const RuntimeFolderError& error) {
        return error.what();
    }
    return "accepted";
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    fs::path expected() const { return runtime_.orbilineFolder(); }

    testing::PrivateRuntimeFolder runtime_;
};

// The first call makes the folder with mode 0700. A later call must find it again without emptying
// it, as the kept file shows.
TEST_F(RuntimeFolderTest, MadeForItsOwnerAloneAndFoundAgain) {
    EXPECT_EQ(runtimeFolder(), expected());
    EXPECT_EQ(permissionsOf(expected()), fs::perms::owner_all);
    testing::writeFileBytes((expected() / "kept").string(), {1});
    EXPECT_EQ(runtimeFolder(), expected());
    EXPECT_TRUE(fs::exists(expected() / "kept"));
}

TEST_F(RuntimeFolderTest, WithoutAUsableVariableTheFolderIsInTmp) {
    // Unset, empty and relative values all count as unusable. Each falls back to a
    // /tmp/orbiline-... folder, again with mode 0700.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/run"}) {
        setEnvironmentVariable("XDG_RUNTIME_DIR", value);
        const fs::path folder = runtimeFolder();
        EXPECT_EQ(folder.parent_path(), "/tmp");
        EXPECT_THAT(folder.filename().string(), ::testing::StartsWith("orbiline-"));
        EXPECT_EQ(permissionsOf(folder), fs::perms::owner_all);
    }
}

TEST_F(RuntimeFolderTest, UnsafeFoldersAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // Each case builds something unsafe where the folder belongs and gives the text the refusal
    // must carry right after the path. The link's target is itself 0700, so that refusal comes
    // from being a link alone.
    const Case cases[] = {
        {"link", [](const fs::path& folder) {
             fs::create_directory(folder.parent_path() / "elsewhere");
             fs::permissions(folder.parent_path() / "elsewhere", fs::perms::owner_all,
                             fs::perm_options::replace);
             fs::create_directory_symlink(folder.parent_path() / "elsewhere", folder);
         }, "is a symbolic link"},
        {"file", [](const fs::path& folder) { testing::writeFileBytes(folder.string(), {1}); },
         "is not a folder"},
        {"open to others", [](const fs::path& folder) {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec, fs::perm_options::replace);
         }, "has mode 0755; it must be 0700"},
        {"group writable", [](const fs::path& folder) {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all,
                             fs::perm_options::replace);
         }, "has mode 0770"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh base for each case keeps one case's leftovers from affecting the next.
        testing::TemporaryFolder base;
        setEnvironmentVariable("XDG_RUNTIME_DIR", base.path().c_str());
        const fs::path folder = base.path() / "orbiline";
        c.make(folder);
        EXPECT_THAT(refusal(), HasSubstr(folder.string() + " " + c.reason));
    }
}

TEST_F(RuntimeFolderTest, AFolderOfAnotherUserIsRefused) {
    fs::create_directory(expected());
    fs::permissions(expected(), fs::perms::owner_all, fs::perm_options::replace);
    const std::string command = "chown 65534 '" + expected().string() + "' 2>/dev/null";
    // chown only succeeds with privilege; without it the folder still belongs to the tester, so
    // the test is skipped.
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "only root can give a folder away";
    EXPECT_THAT(refusal(), HasSubstr(expected().string() + " belongs to another user"));
}

TEST_F(RuntimeFolderTest, AMissingBaseFolderIsReported) {
    setEnvironmentVariable("XDG_RUNTIME_DIR", (runtime_.base() / "gone").c_str());
    // The base folder does not exist, so making the folder fails, and the message carries the
    // system's error text.
    EXPECT_THAT(refusal(), HasSubstr("gone/orbiline cannot be made: No such file"));
}

TEST_F(RuntimeFolderTest, ObjectsInItAreTheUsersAlone) {
    // Opens read-write, creating the file if needed, and expects a regular file.
    const auto open = [](const fs::path& path) { return openOwnObject(path, O_RDWR | O_CREAT, S_IFREG); };
    const fs::path path = runtimeFolder() / "Kavrel_Orbiline.lock";
    ASSERT_TRUE(open(path).valid());
    // A newly made file has mode 0600.
    EXPECT_EQ(permissionsOf(path), fs::perms::owner_read | fs::perms::owner_write);

    // An existing file keeps its content and loses what others could do with it.
    testing::writeFileBytes(path.string(), {1, 2, 3});
    fs::permissions(path, fs::perms::others_read, fs::perm_options::add);
    EXPECT_TRUE(open(path).valid());
    EXPECT_EQ(permissionsOf(path), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(testing::readFileBytes(path.string()).size(), 3u);

    // A link at the path and a folder at the path both throw SystemError, even though the link
    // points at a usable file.
    fs::create_symlink(path, expected() / "link");
    EXPECT_THROW(open(expected() / "link"), SystemError);
    fs::create_directory(expected() / "folder");
    EXPECT_THROW(open(expected() / "folder"), SystemError);
}

}  // namespace
}  // namespace orbiline::platform

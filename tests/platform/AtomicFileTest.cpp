/*
 * Tests of AtomicFile's open, write and commit sequence: the old file stays readable until commit,
 * dropping the object without commit keeps the old content, a symbolic link survives while its
 * target is replaced, and a missing folder fails. filesIn counts what is left in a folder, to show
 * that no temporary file remains beside the target.
 */
#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orbiline::platform {
namespace {

using Status = AtomicFile::Status;

// Counts only the folder's direct entries, not those in subfolders.
std::size_t filesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

TEST(AtomicFileTest, OldFileStaysUntilCommitAndNothingIsLeftBehind) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("face.tga");
    testing::writeFileBytes(path, {1, 2, 3});
    {
        AtomicFile file(path);
        ASSERT_EQ(file.open(), Status::ok);
        // 3 << 20 is 3 MiB of the byte 9.
        const std::vector<unsigned char> data(3 << 20, 9);  // more than one buffer's worth
        ASSERT_EQ(file.write(data.data(), data.size()), Status::ok);
        EXPECT_EQ(testing::readFileBytes(path), (std::vector<unsigned char>{1, 2, 3}));
        ASSERT_EQ(file.commit(), Status::ok);
    }
    EXPECT_EQ(testing::readFileBytes(path).size(), 3u << 20);
    // Only the target is left in the folder, so the data written went to no other file that stayed
    // behind.
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(AtomicFileTest, AbandonedWriteKeepsTheOldFile) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("face.tga");
    testing::writeFileBytes(path, {1, 2, 3});
    {
        AtomicFile file(path);
        ASSERT_EQ(file.open(), Status::ok);
        const unsigned char byte = 7;
        ASSERT_EQ(file.write(&byte, 1), Status::ok);
    }
    EXPECT_EQ(testing::readFileBytes(path), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(AtomicFileTest, ALinkStaysALinkAndItsFileIsReplaced) {
    testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "shared");
    const std::string target = folder.file("shared/skyft.tga");
    const std::string link = folder.file("skyft.tga");
    testing::writeFileBytes(target, {1, 2, 3});
    // The link sits at the folder's top and points into shared, so the target is in a different
    // folder from the name that was opened.
    std::filesystem::create_symlink(target, link);
    AtomicFile file(link);
    ASSERT_EQ(file.open(), Status::ok);
    const unsigned char byte = 7;
    ASSERT_EQ(file.write(&byte, 1), Status::ok);
    ASSERT_EQ(file.commit(), Status::ok);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::readFileBytes(target), (std::vector<unsigned char>{7}));
    // Nothing else is left in the target's folder after the replacement.
    EXPECT_EQ(filesIn(folder.path() / "shared"), 1u);
}

TEST(AtomicFileTest, MissingFolderFailsToOpen) {
    testing::TemporaryFolder folder;
    AtomicFile file(folder.file("no/such/face.tga"));
    EXPECT_EQ(file.open(), Status::openFailed);
    // Committing after a failed open reports writeFailed.
    EXPECT_EQ(file.commit(), Status::writeFailed);
}

}  // namespace
}  // namespace orbiline::platform

#include "platform/WholeFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace orbiline::platform {
namespace {

using Status = WholeFile::Status;

// A name that is not a plain file is refused at once: a pipe with no writer must not hang the
// reader, however long it would wait for one.
TEST(WholeFileTest, AnythingButAPlainFileIsRefusedWithoutWaiting) {
    testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "folder");
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    for (const char* name : {"folder", "pipe", "missing"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name);
        auto reading = std::async(std::launch::async, [path] { return WholeFile().read(path); });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Give the blocked reader its writer so that the test can end.
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << "the read waited";
        }
        EXPECT_EQ(reading.get(), Status::openFailed);
    }
}

}  // namespace
}  // namespace orbiline::platform

/*
 * Tests ioException. Its message joins a fixed prefix, a verb for the failing step and the file
 * name. report shows the message in a message box captured by a scripted user interface. Names too
 * long for the message are cut at a whole character, while fileName keeps them whole.
 */
#include "images/IoException.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orbiline {
namespace {

TEST(IoExceptionTest, MessagesNameTheStepAndTheFile) {
    const std::vector<std::pair<IoErrorKind, std::string>> cases = {
        {IoErrorKind::opening, "IO Error opening maps/sky_*.tga"},
        {IoErrorKind::closing, "IO Error closing maps/sky_*.tga"},
        {IoErrorKind::reading, "IO Error reading maps/sky_*.tga"},
        {IoErrorKind::writing, "IO Error writing maps/sky_*.tga"}};
    for (const auto& [kind, text] : cases) {
        // The same name is used for all four kinds, so only the verb differs between the expected
        // texts.
        const ioException error("maps/sky_*.tga", kind);
        EXPECT_EQ(error.message(), text);
        EXPECT_STREQ(error.what(), text.c_str());
        EXPECT_EQ(error.fileName(), "maps/sky_*.tga");
    }
}

TEST(IoExceptionTest, ReportShowsTheSameBoxEachTimeCaptionedWithTheProgram) {
    // The scripted interface collects every box it is asked to show in ui.shown instead of
    // displaying it.
    testing::ScriptedUserInterface ui;
    const ioException error("sky_*.tga", IoErrorKind::reading);
    error.report();
    error.report();
    ASSERT_EQ(ui.shown.size(), 2u);
    for (const auto& box : ui.shown) {
        EXPECT_EQ(box.text, "IO Error reading sky_*.tga");
        EXPECT_EQ(box.buttons, platform::MessageButtons::ok);
        // The caption is the running program's path: it starts at the root and contains the test
        // binary's name.
        EXPECT_EQ(box.caption.front(), '/');
        EXPECT_NE(box.caption.find("images_tests"), std::string::npos);
    }
}

TEST(IoExceptionTest, LongNamesAreCutToTheMessageBuffer) {
    const ioException error(std::string(2000, 'x'), IoErrorKind::writing);
    // The message stops at 1023 bytes, while fileName still returns all 2000 characters.
    EXPECT_EQ(error.message().size(), 1023u);
    EXPECT_EQ(error.fileName().size(), 2000u);

    std::string accented;
    while (accented.size() < 1100) accented += "\xE2\x82\xAC";  // "€", three bytes each
    const ioException cutBetweenCharacters(accented, IoErrorKind::reading);
    // "IO Error reading " takes 17 bytes. 17 + 335 * 3 = 1022, and one more three-byte character
    // would reach 1025, past 1023, so the cut falls between characters.
    EXPECT_EQ(cutBetweenCharacters.message().size(), 1022u);  // 17 bytes of prefix, 335 characters
}

}  // namespace
}  // namespace orbiline

/*
 * Checks openTemplate. It writes a 4-pixel six-face set named starsft.tga into the folder given by
 * the TemplatePath setting, and opening starsbk.tga then yields an untitled document holding it
 * without any message. Asking for cloudsft.tga, which was never written, returns null and shows
 * exactly one message.
 */
#include "view/PaintedSixImage.h"

#include "dialogs/Settings.h"
#include "pcx/PcxTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orbiline {
namespace {

TEST(OpenTemplate, GivesADocumentHoldingTheTemplateOrNone) {
    testing::PcxSettings settings;
    testing::ScriptedUserInterface ui;
    WriteSettingString("TemplatePath", settings.folder.path().string());
    SixImage written({4, 4}, {4, 4});
    written.path = settings.folder.file("starsft.tga");
    written.fileType = 0;
    written.writeFaces();

    // The name is another face of the written set, not starsft.tga itself.
    const std::unique_ptr<PaintedSixImage> document = openTemplate(nullptr, "starsbk.tga");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->face(front)->size(), (ImageSize{4, 4}));
    EXPECT_TRUE(document->path.empty());
    EXPECT_TRUE(ui.shown.empty());

    EXPECT_EQ(openTemplate(nullptr, "cloudsft.tga"), nullptr);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Could not open template \"cloudsft.tga\"");
}

}  // namespace
}  // namespace orbiline

// The editor in a real window hands a view to GIMP and takes back what it painted (run under
// Xvfb; skipped without a display or without GIMP).

#include "EditorInWindow.h"
#include "GimpPainting.h"
#include "dialogs/Settings.h"
#include "document/SixImage.h"
#include "view/ViewTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace orbiline {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using testing::Faces;
using testing::faceBytes;

class PaintWithGimp : public testing::EditorInWindow {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
        if (!std::filesystem::exists("/usr/bin/gimp-console-2.10")) GTEST_SKIP() << "no GIMP";
        // A copy of the sample, so that saving never writes over the build's own.
        const std::filesystem::path sample = std::filesystem::path(ORBILINE_SAMPLE_SKY).parent_path();
        for (const char* suffix : {"ft", "bk", "lf", "rt", "up", "dn"}) {
            std::filesystem::copy_file(sample / ("sky" + std::string(suffix) + ".tga"),
                                       folder.path() / ("sky" + std::string(suffix) + ".tga"));
        }
        sky = (folder.path() / "skyft.tga").string();
        std::filesystem::create_directory(temporary);
        WriteSettingString("PaintApp", ORBILINE_GIMP_PAINT);
        EditorInWindow::SetUp();
    }

    // Enter, then OK in the canvas dialog; the canvas chosen. The main loop runs until the paint
    // program has ended and the editor is back.
    ImageSize paintThisView() {
        const ImageSize canvas = testing::pressPaintThisView();
        EXPECT_FALSE(app->window->isShown()) << "the editor stays in the way";
        EXPECT_EQ(app->paintPrograms.size(), 1u) << "the paint program is not watched";
        const auto limit = std::chrono::steady_clock::now() + testing::gimpLimit;
        while (!app->window->isShown() && std::chrono::steady_clock::now() < limit) {
            if (!editor.runPass()) break;
        }
        EXPECT_TRUE(app->window->isShown()) << "GIMP did not end in time";
        EXPECT_TRUE(app->paintPrograms.empty());
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        return canvas;
    }

    std::filesystem::path temporary = folder.path() / "pictures";
    testing::ScopedVariable temporaryVariable{"TMP", temporary.c_str()};
};

TEST_F(PaintWithGimp, WhatGimpPaintsLandsOnTheFaceInViewAndIsSaved) {
    const Faces before = faceBytes(*app->document);
    const ImageSize canvas = paintThisView();
    EXPECT_THAT(app->window->title(), HasSubstr("sky *  [h=0\u00B0 v=0\u00B0]"));
    const Faces after = faceBytes(*app->document);
    testing::expectSquareOnFrontFace(before, after, *app->document->face(0), canvas);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_THAT(app->window->title(), Not(HasSubstr("*")));
    SixImage saved;
    saved.openFile(nullptr, -1, sky);
    EXPECT_EQ(faceBytes(saved), after);
}

TEST_F(PaintWithGimp, APaintProgramThatEndsWithoutSavingChangesNothing) {
    const testing::ScopedVariable noPainting{"ORBILINE_TEST_PAINT", "none"};
    const Faces before = faceBytes(*app->document);
    paintThisView();
    EXPECT_EQ(faceBytes(*app->document), before);
    EXPECT_FALSE(app->document->dirty);
    EXPECT_THAT(app->window->title(), Not(HasSubstr("*")));
}

}  // namespace
}  // namespace orbiline

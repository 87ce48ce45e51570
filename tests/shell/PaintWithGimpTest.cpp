// The editor in a real window hands a view to GIMP and takes back what it painted (run under
// Xvfb; skipped without a display or without GIMP).

#include "EditorInWindow.h"
#include "dialogs/CanvasSizeDialog.h"
#include "dialogs/Settings.h"
#include "document/SixImage.h"
#include "view/ViewTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace orbiline {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Faces = std::vector<std::vector<std::uint8_t>>;
using testing::faceBytes;

// Where the script paints, in the picture's top-down pixels.
constexpr int squareLeft = 100;
constexpr int squareTop = 80;
constexpr int squareSide = 16;
// One GIMP batch run takes 15 to 20 seconds on a busy two-core machine.
constexpr auto gimpLimit = std::chrono::seconds(240);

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
        ImageSize canvas;
        testing::whenModalShown([&canvas](QWidget& dialog) {
            canvas.width = std::stoi(testing::controlOf<QWidget>(dialog, canvas_size::widthId)
                                         .property("text").toString().toStdString());
            canvas.height = std::stoi(testing::controlOf<QWidget>(dialog, canvas_size::heightId)
                                          .property("text").toString().toStdString());
            testing::controlOf<QPushButton>(dialog, canvas_size::okButtonId).click();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(app->window->isShown()) << "the editor stays in the way";
        EXPECT_EQ(app->paintPrograms.size(), 1u) << "the paint program is not watched";
        const auto limit = std::chrono::steady_clock::now() + gimpLimit;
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
    ASSERT_GE(canvas.width, squareLeft + squareSide);
    ASSERT_GE(canvas.height, squareTop + squareSide);
    EXPECT_THAT(app->window->title(), HasSubstr("sky *  [h=0\u00B0 v=0\u00B0]"));

    const Faces after = faceBytes(*app->document);
    for (int index = 1; index < faceCount; ++index) {
        EXPECT_EQ(after[std::size_t(index)], before[std::size_t(index)]) << "face " << index;
    }
    // Looking straight at the front face with the field of view that matches its pixels, the
    // picture lies on the face one to one, centre on centre; the face's rows go bottom-up.
    const BGRImage& front = *app->document->face(0);
    const int left = squareLeft + (front.width - canvas.width) / 2;
    const int top = squareTop + (front.height - canvas.height) / 2;
    const int bottomRow = front.height - 1 - top - (squareSide - 1);
    int changed = 0;
    for (int y = 0; y < front.height; ++y) {
        for (int x = 0; x < front.width; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(front.stride) + std::size_t(x) * 3;
            if (std::equal(&after[0][at], &after[0][at] + 3, &before[0][at])) continue;
            ++changed;
            SCOPED_TRACE("face pixel " + std::to_string(x) + ", " + std::to_string(y));
            EXPECT_GE(x, left - 2);
            EXPECT_LT(x, left + squareSide + 2);
            EXPECT_GE(y, bottomRow - 2);
            EXPECT_LT(y, bottomRow + squareSide + 2);
            EXPECT_GT(after[0][at + 2], 150);  // red
            EXPECT_LT(after[0][at + 1], 100);
            EXPECT_LT(after[0][at], 100);
        }
    }
    EXPECT_GE(changed, squareSide * squareSide * 3 / 4);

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

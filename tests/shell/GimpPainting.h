#pragma once

// What the end-to-end tests with GIMP share: "Paint this view" as the artist starts it, and the
// red square that gimp-batch.sh --paint paints, as it lands on the faces.

#include "dialogs/CanvasSizeDialog.h"
#include "images/Images.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace orbiline::testing {

using Faces = std::vector<std::vector<std::uint8_t>>;

// Where the square is painted, in the picture's top-down pixels.
constexpr int squareLeft = 100;
constexpr int squareTop = 80;
constexpr int squareSide = 16;
// One GIMP batch run takes 15 to 20 seconds on a busy two-core machine.
constexpr auto gimpLimit = std::chrono::seconds(240);

// Enter in the editor's window, then OK in the canvas dialog; the canvas chosen.
inline ImageSize pressPaintThisView() {
    ImageSize canvas;
    whenModalShown([&canvas](QWidget& dialog) {
        const auto number = [&dialog](int id) {
            return std::stoi(controlOf<QWidget>(dialog, id).property("text").toString().toStdString());
        };
        canvas.width = number(canvas_size::widthId);
        canvas.height = number(canvas_size::heightId);
        controlOf<QPushButton>(dialog, canvas_size::okButtonId).click();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return canvas;
}

// The faces before and after a picture of the view straight at the front face, with the field of
// view that matches its pixels, came back with the square painted on it. The picture lies on the
// face one to one, centre on centre; the face's rows go bottom-up.
inline void expectSquareOnFrontFace(const Faces& before, const Faces& after, const BGRImage& front,
                                    ImageSize canvas) {
    ASSERT_GE(canvas.width, squareLeft + squareSide);
    ASSERT_GE(canvas.height, squareTop + squareSide);
    for (std::size_t index = 1; index < before.size(); ++index) {
        EXPECT_EQ(after[index], before[index]) << "face " << index;
    }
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
}

}  // namespace orbiline::testing

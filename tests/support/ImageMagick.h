#pragma once

// ImageMagick as the other program of the interoperability tests.

#include "support/PictureFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orbiline::testing {

inline bool imageMagickFound() { return std::system("convert -version > /dev/null 2>&1") == 0; }

// Runs an ImageMagick command line; the test fails when it does.
inline void runImageMagick(const std::string& command) {
    ASSERT_EQ(std::system((command + " 2>&1").c_str()), 0) << command;
}

// Red, green, blue, top row first, as ImageMagick's "rgb:" output.
inline Bytes topDownRgb(const DecodedPicture& picture) {
    Bytes rgb;
    for (int y = picture.size.height - 1; y >= 0; --y) {
        const Bytes row = picture.row(y);
        for (std::size_t x = 0; x < row.size(); x += 3) rgb.insert(rgb.end(), {row[x + 2], row[x + 1], row[x]});
    }
    return rgb;
}

}  // namespace orbiline::testing

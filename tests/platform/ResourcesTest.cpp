/*
 * Checks that a resource is found only when both its name and its type match, and that the found
 * bitmap starts with the "BM" of a BMP file.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace orbiline::platform {
namespace {

TEST(ResourcesTest, FoundByNameAndTypeTogether) {
    const auto bitmap = findResource("TEST_BMP24", "BITMAP24");
    ASSERT_GE(bitmap.size(), 54u);
    EXPECT_EQ(bitmap[0], 'B');
    EXPECT_EQ(bitmap[1], 'M');
    EXPECT_TRUE(findResource("TEST_BMP24", "TARGA32").empty());
    EXPECT_TRUE(findResource("NO_SUCH_PICTURE", "BITMAP24").empty());
}

}  // namespace
}  // namespace orbiline::platform

/*
 * Tests GLDIBImage, a BGR face that OpenGL draws into between makeCurrent and finishDrawing. The
 * tests check white initial contents, that drawing lands in bottom-up BGR rows, that memory
 * changed between drawings carries into the next one, default matrices, that the caller's
 * pixel-store and transfer state survives, texture sharing through the second constructor
 * argument, the one-time version message and construction failures. The helpers fill a position
 * pattern and mark row padding with 0xA5 so that any write into the padding shows.
 */
#include "images/GLDIBImage.h"

#include "platform/OffscreenGL.h"
#include "shell/ErrorReport.h"
#include "support/OffscreenWindow.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbiline {
namespace {

using testing::Bgr;
using testing::pixelAt;
using testing::setPixel;

// A distinct colour per pixel, so a shifted or flipped row shows.
Bgr pattern(int x, int y) {
    // Each channel depends on x, y or both, so any moved pixel changes colour.
    return {static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(100 + y),
            static_cast<std::uint8_t>(200 + x + y)};
}

// Written into every row's padding; drawing must leave it untouched.
constexpr std::uint8_t paddingMark = 0xA5;

void fillPattern(BGRImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) setPixel(image, x, y, pattern(x, y));
        for (int i = image.width * 3; i < image.stride; ++i) image.row(y)[i] = paddingMark;
    }
}

void expectPaddingUntouched(const BGRImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int i = image.width * 3; i < image.stride; ++i) {
            EXPECT_EQ(image.row(y)[i], paddingMark) << "row " << y << " byte " << i;
        }
    }
}

// Sets runtime debugging for a scope and always turns it off at the end. Copying is deleted so the
// reset happens only once.
class RuntimeDebugging {
public:
    explicit RuntimeDebugging(bool on) { setRuntimeDebugging(on); }
    ~RuntimeDebugging() { setRuntimeDebugging(false); }
    RuntimeDebugging(const RuntimeDebugging&) = delete;
    RuntimeDebugging& operator=(const RuntimeDebugging&) = delete;
};

TEST(GLDIBImage, StartsWhiteIncludingRowPadding) {
    // Width 5 needs 15 bytes, padded to 16 per row; three rows make 48 bytes, all 255, padding
    // included.
    const GLDIBImage face({5, 3}, nullptr);
    ASSERT_NE(face.pixels, nullptr);
    EXPECT_EQ(face.stride, 16);
    EXPECT_EQ(face.byteCount(), 48u);
    for (std::size_t i = 0; i < face.byteCount(); ++i) ASSERT_EQ(face.pixels[i], 255) << i;
}

TEST(GLDIBImage, DrawingLandsInBottomUpBgrRowsAndLeavesTheRestAlone) {
    GLDIBImage face({7, 5}, nullptr);  // stride 24: 3 bytes of padding per row
    fillPattern(face);
    const Bgr drawn = {0xF0, 0x80, 0x10};

    // The rectangle covers x 2 to 4 and y 1 to 2, with y counted from the bottom, the same as the
    // memory rows.
    ASSERT_TRUE(face.makeCurrent());
    testing::fillRectangle(2, 1, 3, 2, drawn);
    face.finishDrawing();

    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(pixelAt(face, x, y), inside ? drawn : pattern(x, y)) << x << "," << y;
        }
    }
    expectPaddingUntouched(face);

    // Memory changed between drawings is what the next drawing starts from.
    setPixel(face, 3, 2, {1, 2, 3});
    setPixel(face, 6, 4, {4, 5, 6});
    ASSERT_TRUE(face.makeCurrent());
    testing::fillRectangle(0, 0, 1, 1, drawn);
    face.finishDrawing();
    // Pixels set directly in memory survive the second drawing, which touched only (0, 0).
    EXPECT_EQ(pixelAt(face, 3, 2), (Bgr{1, 2, 3}));
    EXPECT_EQ(pixelAt(face, 6, 4), (Bgr{4, 5, 6}));
    EXPECT_EQ(pixelAt(face, 0, 0), drawn);
    EXPECT_EQ(pixelAt(face, 1, 0), pattern(1, 0));
    expectPaddingUntouched(face);
}

TEST(GLDIBImage, NewContextDrawsWithDefaultMatricesOverTheWholeFace) {
    GLDIBImage face({6, 4}, nullptr);
    ASSERT_TRUE(face.makeCurrent());
    // The bottom-left quarter in normalised device coordinates.
    glColor3ub(0x20, 0x40, 0x60);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(0.0f, -1.0f);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 0.0f);
    glEnd();
    face.finishDrawing();
    // The RGB colour 0x20, 0x40, 0x60 is stored in B, G, R order. The quarter covers x < 3 and y <
    // 2 of the 6 x 4 face.
    const Bgr drawn = {0x60, 0x40, 0x20};
    const Bgr white = {255, 255, 255};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(pixelAt(face, x, y), x < 3 && y < 2 ? drawn : white) << x << "," << y;
        }
    }
}

TEST(GLDIBImage, CallersPixelStateNeitherDisturbsNorIsDisturbed) {
    GLDIBImage face({5, 3}, nullptr);
    fillPattern(face);
    ASSERT_TRUE(face.makeCurrent());
    // State set inside the context, followed by a second makeCurrent and finishDrawing round. The
    // pattern must still read back intact and every value must be unchanged, so the image's own
    // transfers neither depend on this state nor reset it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 2);
    glPixelTransferf(GL_RED_SCALE, 0.5f);
    glPixelTransferf(GL_GREEN_BIAS, 0.25f);
    face.finishDrawing();
    ASSERT_TRUE(face.makeCurrent());
    face.finishDrawing();

    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(face, x, y), pattern(x, y)) << x << "," << y;
    }
    expectPaddingUntouched(face);
    GLint unpackAlignment = 0, packAlignment = 0, packRowLength = 0;
    GLfloat redScale = 0.0f, greenBias = 0.0f;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength);
    glGetFloatv(GL_RED_SCALE, &redScale);
    glGetFloatv(GL_GREEN_BIAS, &greenBias);
    EXPECT_EQ(unpackAlignment, 1);
    EXPECT_EQ(packAlignment, 1);
    EXPECT_EQ(packRowLength, 2);
    EXPECT_EQ(redScale, 0.5f);
    EXPECT_EQ(greenBias, 0.25f);
}

TEST(GLDIBImage, TexturesMadeInOneFaceDrawInFacesSharingWithIt) {
    auto first = std::make_unique<GLDIBImage>(ImageSize{4, 4}, nullptr);
    GLDIBImage second({4, 4}, first.get());

    // Texel rows bottom-up, R G B, each row padded to 4 bytes.
    const std::uint8_t texels[] = {
        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0, 0,  // red, green
        0x00, 0x00, 0xFF, 0x11, 0x22, 0x33, 0, 0,  // blue, grey
    };
    ASSERT_TRUE(first->makeCurrent());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A 2 x 2 RGB texture whose rows are padded to four bytes, matching OpenGL's default unpack
    // alignment of 4.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    first->finishDrawing();
    // As when a cube map is resized: the face shared with goes, the sharing stays.
    first.reset();

    ASSERT_TRUE(second.makeCurrent());
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    second.finishDrawing();

    // Each texel covers a 2 x 2 block, read back in BGR order; red texel 0xFF, 0, 0 reads as 0, 0,
    // 0xFF in the bottom-left block.
    const Bgr expected[2][2] = {{{0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}},
                                {{0xFF, 0x00, 0x00}, {0x33, 0x22, 0x11}}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixelAt(second, x, y), expected[y / 2][x / 2]) << x << "," << y;
        }
    }
    glDeleteTextures(1, &texture);
}

TEST(GLDIBImage, ShowsTheOpenGLVersionOnceWhileDebugging) {
    testing::ScriptedUserInterface ui;
    GLDIBImage face({4, 4}, nullptr);
    GLDIBImage other({4, 4}, &face);
    {
        // With debugging off, makeCurrent shows nothing.
        RuntimeDebugging off(false);
        ASSERT_TRUE(face.makeCurrent());
        EXPECT_TRUE(ui.shown.empty());
    }
    RuntimeDebugging on(true);
    // With debugging on, three makeCurrent calls across two sharing faces show a single message.
    ASSERT_TRUE(face.makeCurrent());
    ASSERT_TRUE(other.makeCurrent());
    ASSERT_TRUE(face.makeCurrent());
    ASSERT_EQ(ui.shown.size(), 1u);
    const platform::MessageBoxRequest& box = ui.shown[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.caption, "OpenGL version");
    EXPECT_EQ(box.buttons, platform::MessageButtons::ok);
    const auto& context = face.context();
    EXPECT_FALSE(context.vendor().empty());
    EXPECT_EQ(context.version(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_EQ(box.text, "DIB: " + context.vendor() + " " + context.version() + "\n(" +
                            context.renderer() + ")");
}

TEST(GLDIBImage, FailuresThrowAndOnlyMissingMemoryIsReported) {
    struct Case {
        ImageSize size;
        bool reported;
    };
    // A 2^20-wide face gets its memory but no framebuffer and throws without a message. Zero,
    // negative and oversized faces throw and show one message.
    const Case cases[] = {
        {{1 << 20, 1}, false},                   // memory is fine, no framebuffer that wide
        {{0, 4}, true},                          // no picture to hold
        {{4, -1}, true},
        {{100'000'000, 100'000'000}, true},      // 30 petabytes
    };
    for (const Case& c : cases) {
        testing::ScriptedUserInterface ui;
        EXPECT_THROW(GLDIBImage(c.size, nullptr), GLDIBImageError)
            << c.size.width << " x " << c.size.height;
        ASSERT_EQ(ui.shown.size(), c.reported ? 1u : 0u) << c.size.width << " x " << c.size.height;
        if (c.reported) {
            // rfind from position 0 checks that the text begins with this prefix.
            EXPECT_EQ(ui.shown[0].text.rfind("GLDIBImage: couldn't create DIB:\n", 0), 0u)
                << ui.shown[0].text;
        }
    }
}

}  // namespace
}  // namespace orbiline

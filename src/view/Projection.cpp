// Drawing the marked pixels of the painted picture onto the faces, by OpenGL in each face's
// own context.

#include "images/GLDIBImage.h"
#include "platform/OffscreenGL.h"
#include "platform/UserInterface.h"
#include "shell/ErrorReport.h"
#include "view/GLErrors.h"
#include "view/PaintedSixImage.h"
#include "view/ProjectionTexture.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace orbiline {

namespace {

// Set for the rest of the run once a face context turns out to be the generic renderer.
bool genericRenderer = false;

struct FaceCamera {
    int face;
    Vector axis;
    float degrees;
};

// Each maps world directions into the frame of a camera looking at that face along -Z.
constexpr std::array<FaceCamera, 6> faceCameras = {{
    {front, {0, 1, 0}, 0},
    {back, {0, 1, 0}, 180},
    {left, {0, 1, 0}, -90},
    {right, {0, 1, 0}, 90},
    {down, {1, 0, 0}, 90},
    {up, {1, 0, 0}, -90},
}};

void rotateBy(const Quaternion& rotation) {
    const AxisAngle turn = axisAngleOf(rotation);
    glRotatef(turn.radians * radianFactor, turn.axis.x, turn.axis.y, turn.axis.z);
}

void setProjectionState(const platform::OffscreenGLContext& context) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glDisable(GL_DITHER);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (isGenericRenderer(context.vendor(), context.version())) genericRenderer = true;
}

// The tile texture of one projection; its own object, so that nothing of it outlives the drawing.
class TileTexture {
public:
    TileTexture() {
        glGenTextures(1, &name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The border texels live inside the texture: clamping to its edge samples them as a
        // texture border would be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    ~TileTexture() {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name_);
    }
    TileTexture(const TileTexture&) = delete;
    TileTexture& operator=(const TileTexture&) = delete;

private:
    GLuint name_ = 0;
};

// Whether any part of a picture rectangle (corners on the plane z = -0.5 of the view) can land
// in the 90° face camera that `toFace` turns the view into: a convex quad whose corners all lie
// beyond one side of the frustum draws nothing there.
bool reachesFace(const Quaternion& toFace, const std::array<Vector, 4>& corners) {
    constexpr float margin = 1e-4f;
    std::array<int, 5> outside{};
    for (const Vector& corner : corners) {
        const Vector p = rotate(toFace, corner);
        outside[0] += p.x + p.z > margin;
        outside[1] += p.z - p.x > margin;
        outside[2] += p.y + p.z > margin;
        outside[3] += p.z - p.y > margin;
        outside[4] += p.z > -0.2f + margin;
    }
    return std::none_of(outside.begin(), outside.end(), [](int count) { return count == 4; });
}

// Texture coordinates of a picture position, counted in texels from the tile's edge: one texel
// in, past the border.
float textureCoordinate(std::int32_t texels) {
    return static_cast<float>(1 + texels) / projectionTextureSide;
}

}  // namespace

bool fillTileTexture(const std::uint8_t* picture, std::int32_t width, std::int32_t height,
                     const PictureTile& tile, std::span<std::uint8_t, projectionTextureBytes> texture) {
    const std::int32_t rows = tile.bottom - tile.top + 2;
    const std::int32_t columns = tile.right - tile.left + 2;
    std::uint8_t marks = 0;
    for (std::int32_t k = 0; k < rows; ++k) {
        const std::int32_t pictureRow = std::clamp(tile.top - 1 + k, 0, height - 1);
        const std::uint8_t* from = picture + static_cast<std::size_t>(pictureRow) * static_cast<std::size_t>(width) * 4;
        std::uint8_t* to = texture.data() + static_cast<std::size_t>(k) * projectionTextureSide * 4;
        for (std::int32_t c = 0; c < columns; ++c, to += 4) {
            const std::int32_t pictureColumn = std::clamp(tile.left - 1 + c, 0, width - 1);
            std::memcpy(to, from + static_cast<std::size_t>(pictureColumn) * 4, 4);
            marks |= to[3];
        }
    }
    return marks != 0;
}

bool isGenericRenderer(std::string_view vendor, std::string_view version) {
    return vendor.starts_with("Microsoft") && version.starts_with("1.1.0");
}

void applyGenericRendererCorrection(std::span<std::uint8_t> texels) {
    for (std::size_t i = 0; i + 3 < texels.size(); i += 4) {
        if (texels[i + 3] == 0) continue;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            if (texels[i + channel] != 255) ++texels[i + channel];
        }
    }
}

void PaintedSixImage::projectAll() {
    if (pending_ && pixels_ != nullptr) {
        const Quaternion view = viewRotation({h_, v_});
        std::vector<std::uint8_t> texture(projectionTextureBytes);
        const double tx = std::tan(double(fieldOfView_.horizontal) / 2);
        const double ty = std::tan(double(fieldOfView_.vertical) / 2);
        const auto x = static_cast<float>(tx / 2), y = static_cast<float>(ty / 2);
        const std::array<Vector, 4> picture = {{{-x, -y, -0.5f}, {x, -y, -0.5f}, {x, y, -0.5f}, {-x, y, -0.5f}}};
        for (const FaceCamera& camera : faceCameras) {
            const Quaternion toFace = quaternionFromAxisAngle(camera.axis, radiansOf(camera.degrees));
            GLDIBImage* image = drawableFace(camera.face);
            // A face the picture cannot reach is not worth loading into its context and back.
            if (image == nullptr || !reachesFace(toFace * view, picture) || !image->makeCurrent()) continue;
            // A context that is new since the last extraction (a resized face) has none of this
            // state yet, so it is set at every projection rather than only after an extraction.
            setProjectionState(image->context());
            projectOntoFace(view, toFace, image->width, image->height,
                            std::span<std::uint8_t, projectionTextureBytes>(texture.data(), texture.size()));
            image->finishDrawing();
        }
        glSetUpNeeded_ = false;
    }
    pending_ = false;
}

void PaintedSixImage::projectOntoFace(const Quaternion& view, const Quaternion& face,
                                      std::int32_t faceWidth, std::int32_t faceHeight,
                                      std::span<std::uint8_t, projectionTextureBytes> texels) {
    glViewport(0, 0, faceWidth, faceHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.2, 0.2, -0.2, 0.2, 0.2, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    rotateBy(face);
    rotateBy(view);

    const auto width = static_cast<std::int32_t>(width_);
    const auto height = static_cast<std::int32_t>(height_);
    const double tx = std::tan(double(fieldOfView_.horizontal) / 2);
    const double ty = std::tan(double(fieldOfView_.vertical) / 2);
    const Quaternion toFace = face * view;
    const TileTexture tileTexture;
    for (std::int32_t top = 0; top < height; top += projectionTileSide) {
        for (std::int32_t left = 0; left < width; left += projectionTileSide) {
            const PictureTile tile{top, left, std::min(top + projectionTileSide, height),
                                   std::min(left + projectionTileSide, width)};
            const auto xl = static_cast<float>((double(tile.left) / width - 0.5) * tx);
            const auto xr = static_cast<float>(xl + tx * (tile.right - tile.left) / width);
            const auto yb = static_cast<float>((0.5 - double(tile.bottom) / height) * ty);
            const auto yt = static_cast<float>(yb + ty * (tile.bottom - tile.top) / height);
            // Most tiles miss most faces, and a tile without marks draws nothing through the
            // alpha test: neither is worth filling and loading.
            if (!reachesFace(toFace, {{{xl, yb, -0.5f}, {xr, yb, -0.5f}, {xr, yt, -0.5f}, {xl, yt, -0.5f}}})) continue;
            if (!fillTileTexture(pixels_.get(), width, height, tile, texels)) continue;
            if (genericRenderer) applyGenericRendererCorrection(texels);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, projectionTextureSide, projectionTextureSide, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            const float s0 = textureCoordinate(0), s1 = textureCoordinate(tile.right - tile.left);
            const float t0 = textureCoordinate(0), t1 = textureCoordinate(tile.bottom - tile.top);
            glBegin(GL_QUADS);
            glTexCoord2f(s0, t1);
            glVertex3f(xl, yb, -0.5f);
            glTexCoord2f(s1, t1);
            glVertex3f(xr, yb, -0.5f);
            glTexCoord2f(s1, t0);
            glVertex3f(xr, yt, -0.5f);
            glTexCoord2f(s0, t0);
            glVertex3f(xl, yt, -0.5f);
            glEnd();
        }
    }
    glFinish();
    reportGLErrors("GL Error");
}

}  // namespace orbiline

#pragma once

#include "document/SixImage.h"
#include "view/ProjectionTexture.h"
#include "view/Rotation.h"
#include "view/ViewAngles.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace orbiline {

// A picture size the painting code refuses: nothing positive, or more than it can hold.
class CanvasSizeError : public std::runtime_error {
public:
    explicit CanvasSizeError(ImageSize size);
};


// The view rotation: tilt by v about the view's own horizontal axis, then turn by h about +Y.
Quaternion viewRotation(ViewAngles angles);

// The document: a cube map that also holds the flat picture of the last painted view, the
// direction and field of view it was taken with, and per pixel a mark telling whether that
// pixel is to be projected onto the faces.
class PaintedSixImage : public SixImage {
public:
    using SixImage::SixImage;
    ~PaintedSixImage() override;

    // Pending painted pixels reach the faces before they are written.
    int writeFaces() override;

    void setHAngle(float radians) { h_ = radians; }
    void setVAngle(float radians) { v_ = radians; }
    float hAngle() const { return h_; }
    float vAngle() const { return v_; }
    void setFOV(FieldOfView fieldOfView) { fieldOfView_ = fieldOfView; }
    const FieldOfView& getFOV() const { return fieldOfView_; }

    // Against the size of face 0 (see nominalFieldOfView).
    FieldOfView calculateNominalFOV(ImageSize canvas) const;
    ImageSize calculateNominalSize(FieldOfView fieldOfView) const;

    // A new white canvas with every pixel marked. Throws CanvasSizeError.
    void prepareCanvas(std::int32_t width, std::int32_t height);
    // Renders the whole picture from the faces: 2 × 2 rays a pixel averaged in linear light.
    // Does nothing unless both sizes are positive; throws CanvasSizeError for a size too large.
    // Changes marked but not yet projected are forgotten with the old picture, and the modified
    // flag is as it was before them.
    void extractView(std::int32_t width, std::int32_t height);
    // Renders the rectangle at origin of the given size out of a picture of size `full` into
    // `output` (top-down rows without padding, 3 or 4 bytes a pixel, R G B (mark)). When output is
    // another buffer, the rectangle also goes into the picture, marked. False, with nothing
    // rendered, when the rectangle or the sizes do not fit.
    bool extractRect(ImageSize origin, ImageSize size, ImageSize full, int bytesPerPixel,
                     std::uint8_t* output);
    // Writes the picture as a 24-bit BMP with the view tag in its corners. Throws ioException.
    void exportPicture(const std::string& fileName) const;

    // Marks and keeps the pixels of the painted file that differ from the picture, then projects
    // them. A file that cannot be used throws ioException and changes nothing.
    void mergeReturnedPicture(const std::string& fileName);
    // The same for a painted picture already in memory; false, changing nothing, when its size
    // cannot be painted.
    bool mergeReturnedImage(const BGRImage& painted);
    // Marks the changed pixels of one tile (top-down rows without padding, R G B first in each
    // pixel) of a picture of size `full`; does not project. False, changing nothing, when the
    // tile does not lie inside the picture.
    bool mergeReturnedTile(ImageSize origin, ImageSize size, ImageSize full, int bytesPerPixel,
                           const std::uint8_t* source);
    void clearTopRowMarks();
    void clearCornerMarks();
    // Every pixel is compared again by the next merge, as after an extraction, without rendering.
    void markAll();
    // Draws every marked pixel onto the faces, once: a second call projects nothing.
    void projectAll();
    // Forgets the changes of a picture that stopped coming before it could be projected: the
    // picture is rendered again from the faces, as extractView does.
    void dropPending();

    ImageSize pictureSize() const { return {std::int32_t(width_), std::int32_t(height_)}; }
    // R, G, B, mark; rows top-down. Null without a picture.
    const std::uint8_t* picture() const { return pixels_.get(); }
    std::uint8_t* picture() { return pixels_.get(); }
    bool pending() const { return pending_; }
    bool glSetUpNeeded() const { return glSetUpNeeded_; }

private:
    std::uint8_t* pixelAt(std::int32_t x, std::int32_t y) {
        return pixels_.get() + (static_cast<std::ptrdiff_t>(y) * width_ + x) * bytesPerPixel_;
    }
    void allocatePicture(ImageSize size);
    // Keeps or marks one returned pixel given as R, G, B.
    void mergePixel(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Draws the marked pixels into the current face context through the one texture work
    // buffer of the projection.
    void projectOntoFace(const Quaternion& view, const Quaternion& face, std::int32_t faceWidth,
                         std::int32_t faceHeight, std::span<std::uint8_t, projectionTextureBytes> texels);

    std::uint32_t bytesPerPixel_ = 4;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::unique_ptr<std::uint8_t[]> pixels_;
    float h_ = 0;
    float v_ = 0;
    FieldOfView fieldOfView_;
    bool pending_ = false;
    bool dirtyBeforePending_ = false;
    bool glSetUpNeeded_ = true;
};

// A document holding the template called name from the template folder, without file, title or
// type; none, after telling the user, when it cannot be opened.
std::unique_ptr<PaintedSixImage> openTemplate(platform::WindowRef owner, const std::string& name);

}  // namespace orbiline

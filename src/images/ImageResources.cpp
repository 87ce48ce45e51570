/*
 * Builds RawImage and BGRAImage pictures from BMP files or from the program's resources. The
 * decoders call the allocateFor callbacks with the image as target once they know the size, and
 * those callbacks size and allocate the image. A resource that cannot be decoded leaves the image
 * empty.
 */
#include "images/BmpFile.h"
#include "images/Images.h"
#include "images/IoException.h"
#include "images/TargaFile.h"
#include "platform/Resources.h"

#include <string>

namespace orbiline {

RawImage::RawImage(const std::filesystem::path& bmpFileName) : BGRImage(ImageSize{}) {
    ReadBMPFile(bmpFileName.string(), allocateFor, this);
}

// A damaged picture in the resources leaves the image empty, as a missing one does.
RawImage::RawImage(std::string_view resourceName, std::string_view resourceType)
    : BGRImage(ImageSize{}) {
    const auto data = platform::findResource(resourceName, resourceType);
    // No resource leaves the image at 0 × 0 with no pixels.
    if (data.empty()) return;
    try {
        LoadBMP(std::string(resourceName), data, allocateFor, this);
    } catch (const ioException&) {
        // Storage that was allocated before the failure is released, so the image ends up empty.
        makeEmpty();
    }
}

void RawImage::makeEmpty() {
    storage_.reset();
    pixels = nullptr;
    width = height = stride = 0;
}

BGRAImage::BGRAImage(std::string_view resourceName, std::string_view resourceType) {
    const auto data = platform::findResource(resourceName, resourceType);
    if (data.empty()) return;
    if (resourceType == "TARGA32") {
        try {
            ReadTarga(std::string(resourceName), data, allocateFor, this);
        } catch (const ioException&) {
            makeEmpty();
        }
    } else if (resourceType == "BITMAP24") {
        // A 24-bit resource is decoded into a RawImage and then widened to 4 bytes per pixel.
        const RawImage picture(resourceName, resourceType);
        if (picture.pixels == nullptr) return;
        allocate(picture.size());
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* from = picture.row(y);
            std::uint8_t* to = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (std::int32_t x = 0; x < width; ++x, from += 3, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                // Only pure black becomes transparent: (0, 0, 0) gets alpha 0, while (0, 0, 1)
                // gets 255.
                to[3] = (from[0] | from[1] | from[2]) == 0 ? 0 : 255;
            }
        }
    }
}

void BGRAImage::makeEmpty() {
    storage_.reset();
    pixels = nullptr;
    width = height = stride = 0;
}

void BGRAImage::allocate(const ImageSize& size) {
    width = size.width;
    height = size.height;
    // Rows here have no padding, unlike BGRImage rows.
    stride = 4 * size.width;
    // The storage is left uninitialised because the decoder or the copy loop fills every byte.
    storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(stride) *
                                                              static_cast<std::size_t>(height));
    pixels = storage_.get();
}

ImageBuffer BGRAImage::allocateFor(const ImageSize& size, std::int32_t, void* target) {
    auto* image = static_cast<BGRAImage*>(target);
    image->allocate(size);
    // 4 bytes per pixel is reported whatever the reader wished for.
    return {image->pixels, image->stride, 4};
}

}  // namespace orbiline

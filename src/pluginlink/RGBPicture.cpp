/*
 * Converts between BMP files and RGBPicture. RawImage rows are stored bottom-up in blue, green,
 * red order, while RGBPicture rows run top-down in red, green, blue. Picture row y pairs with
 * image row height - 1 - y, and within each pixel the first and third bytes trade places.
 */
#include "pluginlink/RGBPicture.h"

#include "images/BmpFile.h"
#include "images/Images.h"

#include <filesystem>

namespace orbiline {

namespace {

// Turns rows of blue, green, red into rows of red, green, blue and back.
void swapOrder(const std::uint8_t* from, std::uint8_t* to, std::int32_t width) {
    for (std::int32_t x = 0; x < width; ++x, from += 3, to += 3) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
    }
}

}  // namespace

// The product is formed in size_t so that width × height × 3 is not worked out in 32 bits. A zero
// size gives no pixels.
RGBPicture::RGBPicture(ImageSize pictureSize)
    : size(pictureSize),
      pixels(static_cast<std::size_t>(pictureSize.width) *
             static_cast<std::size_t>(pictureSize.height) * 3) {}

RGBPicture readRGBPicture(const std::string& fileName) {
    const RawImage image{std::filesystem::path(fileName)};
    RGBPicture picture(image.size());
    // Picture rows are packed at width × 3 bytes. Image rows are found through row(), because the
    // image keeps its stride apart from the width.
    const std::size_t row = static_cast<std::size_t>(image.width) * 3;
    for (std::int32_t y = 0; y < image.height; ++y)
        swapOrder(image.row(image.height - 1 - y), picture.pixels.data() + static_cast<std::size_t>(y) * row,
                  image.width);
    return picture;
}

void writeRGBPicture(const std::string& fileName, const RGBPicture& picture) {
    RawImage image(picture.size);
    const std::size_t row = static_cast<std::size_t>(picture.size.width) * 3;
    for (std::int32_t y = 0; y < image.height; ++y)
        swapOrder(picture.pixels.data() + static_cast<std::size_t>(y) * row, image.row(image.height - 1 - y),
                  image.width);
    // Three bytes per pixel make the file a 24-bit one, written with the image's own stride.
    WriteBMPFile(fileName, image.size(), image.stride, 3, image.pixels);
}

}  // namespace orbiline

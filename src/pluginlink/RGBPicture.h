#pragma once

#include "images/ImageSize.h"
#include "pluginlink/IpcBlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orbiline {

// A whole picture in the channel's pixel order (rows top-down, red, green, blue), owning its
// pixels.
struct RGBPicture {
    ImageSize size;
    std::vector<std::uint8_t> pixels;

    explicit RGBPicture(ImageSize pictureSize = {});
    ChannelPicture view() { return {pixels.data(), size, 3}; }
};

// Reads a BMP file (4, 8 or 24 bits) and writes a 24-bit one; both throw ioException.
RGBPicture readRGBPicture(const std::string& fileName);
void writeRGBPicture(const std::string& fileName, const RGBPicture& picture);

}  // namespace orbiline

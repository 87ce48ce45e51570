#pragma once

#include "images/ImageSize.h"

#include <cstdint>
#include <span>
#include <string>

namespace orbiline {

// Reads a BMP file (4, 8 or 24 bits, uncompressed) into a 24-bit buffer from the allocator.
// Throws ioException.
void ReadBMPFile(const std::string& fileName, ImageAllocator allocator, void* target);

// Writes a 24-bit BMP from bottom-up rows of the given stride; bytesPerPixel must be 3.
// The file is replaced only once it is complete. Throws ioException.
void WriteBMPFile(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                  std::int32_t bytesPerPixel, const std::uint8_t* pixels);

}  // namespace orbiline

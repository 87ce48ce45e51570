#pragma once

#include "images/ImageSize.h"

#include <cstdint>
#include <span>
#include <string>

namespace orbiline {

// Decodes a BMP file held in memory (from its 14-byte file header on; 4, 8 or 24 bits,
// uncompressed) into the buffer the allocator provides. Every read is checked against the end of
// `file`. A variant it cannot read shows "LoadBMP: Unsupported pixel format" before failing.
// name is only used in error reports. Throws ioException.
void LoadBMP(const std::string& name, std::span<const std::uint8_t> file, ImageAllocator allocator,
             void* target);

// Reads a BMP file (4, 8 or 24 bits, uncompressed) into a 24-bit buffer from the allocator.
// Throws ioException.
void ReadBMPFile(const std::string& fileName, ImageAllocator allocator, void* target);

// Writes a 24-bit BMP from bottom-up rows of the given stride; bytesPerPixel must be 3.
// The file is replaced only once it is complete. Throws ioException.
void WriteBMPFile(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                  std::int32_t bytesPerPixel, const std::uint8_t* pixels);

}  // namespace orbiline

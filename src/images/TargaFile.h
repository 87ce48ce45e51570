#pragma once

#include "images/ImageSize.h"

#include <cstdint>
#include <span>
#include <string>

namespace orbiline {

// Decodes one Targa picture held in memory (a file's bytes or a resource) into the buffer the
// allocator provides. name is only used in error reports. Throws ioException.
void ReadTarga(const std::string& name, std::span<const std::uint8_t> data,
               ImageAllocator allocator, void* target);

// Reads a Targa file. Throws ioException.
void ReadTargaFile(const std::string& fileName, ImageAllocator allocator, void* target);

// Writes an uncompressed true-colour file (24 bits for 3 bytes per pixel, 32 otherwise) from
// bottom-up rows of the given stride. The file is replaced only once it is complete.
// Throws ioException.
void WriteTargaFile(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                    std::int32_t bytesPerPixel, const std::uint8_t* pixels);

}  // namespace orbiline

#pragma once

#include "images/ImageSize.h"
#include "pcx/Palette.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orbiline {

// The widest and highest PCX picture: the header keeps its corners as signed 16-bit numbers.
inline constexpr std::int32_t largestPcxSide = 32768;

// Decodes a PCX picture held in memory into the buffer the allocator provides: one plane of
// 1, 2, 4 or 8 bits (indices into the header's 16 colours, or into the trailing 256-colour
// palette for 8 bits), three or four planes of one bit that together index the header's
// colours, or three or four planes of 2, 4 or 8 bits of red, green, blue (and an alpha that is
// ignored). name is only used in error reports. Throws ioException.
void ReadPcx(const std::string& name, std::span<const std::uint8_t> data, ImageAllocator allocator,
             void* target);

// Reads a PCX file. Throws ioException.
void ReadPcxFace(const std::string& fileName, ImageAllocator allocator, void* target);

// Writes a face of 24-bit bottom-up rows as a 256-colour PCX file: scaled to 256 x 256 first
// when resize is set and the face is not 256 pixels wide, reduced to the palette with the
// dithering amount (0: plain mapping). The file is replaced only once it is complete.
// Throws ioException.
void WritePcxFace(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                  const std::uint8_t* pixels, const Palette& palette, std::uint32_t dither, bool resize);

// The same with the current palette and options.
void WritePcxFace(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                  const std::uint8_t* pixels);

// Appends one row of palette indices, run-length encoded as PCX files hold it.
void encodePcxRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& to);

}  // namespace orbiline

/*
 * Decodes Targa pictures from memory and writes uncompressed true-colour Targa files. ReadTarga
 * checks the 18-byte header and reads the colour map into a Palette. It then checks that the
 * remaining bytes can hold the picture and gets the buffer through allocatePicture. Finally it
 * turns the pixel source and the buffer's bytes per pixel into template arguments. decodePlain or
 * decodeRunLength then walk the file rows through forEachFileRow and convert pixels with
 * convertPixels and convertPixel, writing rows bottom-up into the buffer. WriteTargaFile writes
 * its header and rows through PictureFileWriter, which throws at the failing step.
 */
#include "images/TargaFile.h"

#include "images/IoException.h"
#include "images/PictureFileIo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace orbiline {

namespace {

// Size of the fixed Targa header; every picture field is read from it at fixed offsets.
constexpr std::size_t headerBytes = 18;
// Largest width or height accepted, both when reading and when writing.
constexpr std::uint32_t largestSide = 32767;

// Decoding failures default to the reading kind; the writer passes the writing kind.
[[noreturn]] void fail(const std::string& name, IoErrorKind kind = IoErrorKind::reading) {
    throw ioException(name, kind);
}

std::uint8_t fiveBits(std::uint32_t value, int shift) {
    // Takes five bits at shift and scales them to eight by shifting left by 3, so 31 becomes 248.
    return static_cast<std::uint8_t>(((value >> shift) & 31u) << 3);
}

// How one pixel is stored in the file.
enum class Source { bgr24, bgra32, rgb15, grey8, index8, index15, index16 };

// Bytes of one stored pixel for each source: 3, 4, 1 for grey and 8-bit indexes, and 2 for the 15-
// and 16-bit kinds.
template <Source S>
constexpr std::size_t sourceBytes = S == Source::bgr24    ? 3
                                    : S == Source::bgra32 ? 4
                                    : (S == Source::grey8 || S == Source::index8) ? 1
                                                                                  : 2;

// Colours of a colour-mapped picture as blue, green, red, 255.
struct Palette {
    // Indexed directly by colour index; entries below the map's first index keep the default
    // colour.
    std::vector<std::array<std::uint8_t, 4>> colours;
};

// D is the buffer's bytes per pixel; alpha is written only when it is 4.
template <int D>
void put(std::uint8_t* to, std::uint8_t blue, std::uint8_t green, std::uint8_t red,
         std::uint8_t alpha) {
    to[0] = blue;
    to[1] = green;
    to[2] = red;
    if constexpr (D == 4) to[3] = alpha;
}

// False for a colour index beyond the map.
template <Source S, int D>
bool convertPixel(const std::uint8_t* from, std::uint8_t* to, const Palette& palette) {
    if constexpr (S == Source::bgr24) {
        put<D>(to, from[0], from[1], from[2], 255);
    } else if constexpr (S == Source::bgra32) {
        put<D>(to, from[0], from[1], from[2], from[3]);
    } else if constexpr (S == Source::rgb15) {
        // Blue sits in the low five bits, green in the next five and red in the five above. Bit 15
        // is ignored, so 16-bit true colour reads the same as 15-bit.
        const std::uint32_t value = little16(from);
        put<D>(to, fiveBits(value, 0), fiveBits(value, 5), fiveBits(value, 10), 255);
    } else if constexpr (S == Source::grey8) {
        put<D>(to, from[0], from[0], from[0], 255);
    } else {
        // index15 masks off the top bit; index16 uses all sixteen bits.
        const std::size_t index = S == Source::index8    ? from[0]
                                  : S == Source::index15 ? (little16(from) & 0x7fffu)
                                                         : little16(from);
        // The palette holds firstIndex + map length entries, so any larger index fails the whole
        // picture.
        if (index >= palette.colours.size()) return false;
        // With D of 3 the stored alpha of 255 is left out.
        std::memcpy(to, palette.colours[index].data(), D);
    }
    return true;
}

template <Source S, int D>
bool convertPixels(const std::uint8_t* from, std::uint8_t* to, std::size_t count,
                   const Palette& palette) {
    // File and buffer share the same layout here, so a run is copied whole; no index can be out of
    // range.
    if constexpr ((S == Source::bgr24 && D == 3) || (S == Source::bgra32 && D == 4)) {
        std::memcpy(to, from, count * D);
    } else {
        for (std::size_t i = 0; i < count; ++i, from += sourceBytes<S>, to += D) {
            if (!convertPixel<S, D>(from, to, palette)) return false;
        }
    }
    return true;
}

template <int D>
void repeatPixel(const std::uint8_t* pixel, std::uint8_t* to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, to += D) std::memcpy(to, pixel, D);
}

// Values decoded from the header for one picture. name and palette are references to ReadTarga's
// arguments and locals, so a Picture must not outlive that call.
struct Picture {
    const std::string& name;
    std::uint32_t width;
    std::uint32_t height;
    // Already turned from the header's code into a row step.
    std::uint32_t interleave;  // 1, 2 or 4
    // Set when the file stores its top row first; the buffer is always filled bottom-up.
    bool topFirst;
    bool runLength;
    const std::uint8_t* data;  // the first byte of the pixel data
    // One past the last byte of the whole input; only the run-length decoder checks against it.
    const std::uint8_t* end;
    const Palette& palette;
    ImageBuffer buffer;
};

// Calls visit with the buffer row of each file row in file order: picture rows 0, k, 2k, ...,
// then 1, 1 + k, ..., which also serves heights that are not a multiple of k.
template <class Visit>
void forEachFileRow(const Picture& picture, Visit&& visit) {
    // For height 5 and interleave 2 the rows visited are 0, 2, 4, then 1, 3.
    for (std::uint32_t phase = 0; phase < picture.interleave; ++phase) {
        for (std::uint32_t row = phase; row < picture.height; row += picture.interleave) {
            // A top-first file's row 0 lands in the last buffer row, keeping the buffer bottom-up.
            const std::uint32_t bufferRow = picture.topFirst ? picture.height - 1 - row : row;
            visit(picture.buffer.pixels +
                  static_cast<std::size_t>(bufferRow) * static_cast<std::size_t>(picture.buffer.stride));
        }
    }
}

template <Source S, int D>
void decodePlain(const Picture& picture) {
    // No bounds check here: ReadTarga has already required at least width × height × pixel bytes
    // of data.
    const std::uint8_t* next = picture.data;
    const std::size_t rowBytes = picture.width * sourceBytes<S>;
    forEachFileRow(picture, [&](std::uint8_t* row) {
        // Fails only for a colour index beyond the palette.
        if (!convertPixels<S, D>(next, row, picture.width, picture.palette)) fail(picture.name);
        next += rowBytes;
    });
}

// Packets may run across the ends of rows, so the decoder's state lives for the whole picture.
template <Source S, int D>
void decodeRunLength(const Picture& picture) {
    constexpr std::size_t pixelBytes = sourceBytes<S>;
    const std::uint8_t* next = picture.data;
    // Counts left over from a packet carry into the next row.
    std::size_t repeats = 0;
    std::size_t literals = 0;
    // The run's pixel, kept already converted to the buffer's format.
    std::uint8_t repeated[4] = {};
    forEachFileRow(picture, [&](std::uint8_t* row) {
        std::size_t left = picture.width;
        while (left > 0) {
            // A pending run is used up first, then pending literals, and only then is a new packet
            // read.
            if (repeats > 0) {
                const std::size_t count = std::min(repeats, left);
                repeatPixel<D>(repeated, row, count);
                row += count * D;
                left -= count;
                repeats -= count;
            } else if (literals > 0) {
                const std::size_t count = std::min(literals, left);
                const std::size_t bytes = count * pixelBytes;
                // The literal bytes must lie within the input before they are converted.
                if (static_cast<std::size_t>(picture.end - next) < bytes ||
                    !convertPixels<S, D>(next, row, count, picture.palette)) {
                    fail(picture.name);
                }
                next += bytes;
                row += count * D;
                left -= count;
                literals -= count;
            } else {
                // Data that ends before every pixel is decoded is a reading error.
                if (next == picture.end) fail(picture.name);
                const std::uint8_t packet = *next++;
                // The low seven bits plus one give 1 to 128 pixels. With the high bit set the
                // packet is a run: 0x83 repeats one pixel 4 times. Without it, 0x05 is followed by
                // 6 literal pixels.
                const std::size_t count = (packet & 127u) + 1u;
                if (packet & 128u) {
                    // The run's single pixel is converted once, then copied count times.
                    if (static_cast<std::size_t>(picture.end - next) < pixelBytes ||
                        !convertPixel<S, D>(next, repeated, picture.palette)) {
                        fail(picture.name);
                    }
                    next += pixelBytes;
                    repeats = count;
                } else {
                    literals = count;
                }
            }
        }
    });
}

template <Source S, int D>
void decodeAs(const Picture& picture) {
    if (picture.runLength) {
        decodeRunLength<S, D>(picture);
    } else {
        decodePlain<S, D>(picture);
    }
}

template <int D>
void decodeInto(Source source, const Picture& picture) {
    // Turns the runtime source into the template argument, so each pixel loop is compiled for one
    // source and one destination size.
    switch (source) {
    case Source::bgr24: return decodeAs<Source::bgr24, D>(picture);
    case Source::bgra32: return decodeAs<Source::bgra32, D>(picture);
    case Source::rgb15: return decodeAs<Source::rgb15, D>(picture);
    case Source::grey8: return decodeAs<Source::grey8, D>(picture);
    case Source::index8: return decodeAs<Source::index8, D>(picture);
    case Source::index15: return decodeAs<Source::index15, D>(picture);
    case Source::index16: return decodeAs<Source::index16, D>(picture);
    }
}

// The source of the image type's pixels, or nothing when the pixel size does not fit the type.
bool sourceFor(std::uint8_t baseType, std::uint8_t pixelSize, Source& source) {
    // Image types 1, 2 and 3 are colour-mapped, true-colour and greyscale, with the run-length bit
    // already cleared.
    switch (baseType) {
    case 1:
        if (pixelSize == 8) source = Source::index8;
        else if (pixelSize == 15) source = Source::index15;
        else if (pixelSize == 16) source = Source::index16;
        else return false;
        return true;
    case 2:
        if (pixelSize == 15 || pixelSize == 16) source = Source::rgb15;
        else if (pixelSize == 24) source = Source::bgr24;
        else if (pixelSize == 32) source = Source::bgra32;
        else return false;
        return true;
    case 3:
        source = Source::grey8;
        // source is set even when the size is wrong; the caller fails on false.
        return pixelSize == 8;
    default:
        return false;
    }
}

// Rounds bits up to whole bytes: 15 gives 2, 24 gives 3, 32 gives 4.
std::size_t bytesOf(std::uint8_t bits) { return (bits + 7u) / 8u; }

Palette readPalette(const std::uint8_t* stored, std::uint32_t firstIndex, std::uint32_t length,
                    std::uint8_t entrySize) {
    Palette palette;
    // Sized so that firstIndex + i is always in range; entries below firstIndex stay opaque black.
    palette.colours.assign(firstIndex + length, {0, 0, 0, 255});
    const std::size_t entryBytes = bytesOf(entrySize);
    for (std::uint32_t i = 0; i < length; ++i, stored += entryBytes) {
        std::uint8_t* colour = palette.colours[firstIndex + i].data();
        // Entries of 15 or 16 bits are read as five-bit channels. Entries of 24 or 32 bits use
        // their first three bytes, so a 32-bit entry's alpha is dropped while entryBytes still
        // steps by 4.
        if (entrySize <= 16) {
            // The palette argument is unused for non-indexed sources.
            convertPixel<Source::rgb15, 3>(stored, colour, palette);
        } else {
            convertPixel<Source::bgr24, 3>(stored, colour, palette);
        }
    }
    return palette;
}

}  // namespace

void ReadTarga(const std::string& name, std::span<const std::uint8_t> data,
               ImageAllocator allocator, void* target) {
    // The header must be complete before any field is read.
    if (data.size() < headerBytes) fail(name);
    const std::uint8_t* header = data.data();
    const std::uint8_t idLength = header[0];
    const std::uint8_t colourMapType = header[1];
    const std::uint8_t imageType = header[2];
    const std::uint32_t firstIndex = little16(header + 3);
    const std::uint32_t mapLength = little16(header + 5);
    const std::uint8_t entrySize = header[7];
    const std::uint32_t width = little16(header + 12);
    const std::uint32_t height = little16(header + 14);
    const std::uint8_t pixelSize = header[16];
    const std::uint8_t descriptor = header[17];
    // The top two bits of the descriptor give the interleave code.
    const std::uint32_t interleaveCode = static_cast<std::uint32_t>(descriptor) >> 6;

    // Only colour-map types 0 (none) and 1 (present) are known.
    if (colourMapType > 1) fail(name);
    // Bit 8 marks run-length data; clearing it leaves the base type.
    const auto baseType = static_cast<std::uint8_t>(imageType & ~8u);
    Source source{};
    // Only bits 1, 2 and 8 may be set, so types 1 to 3 and 9 to 11 remain; type 0 fails in
    // sourceFor.
    if ((imageType & ~11u) != 0 || !sourceFor(baseType, pixelSize, source)) fail(name);
    const bool colourMapped = baseType == 1;
    // A colour-mapped picture without a map has nothing to index.
    if (colourMapped && colourMapType != 1) fail(name);
    if (interleaveCode == 3) fail(name);
    // A picture without pixels is of no use to anyone and is refused like an oversized one.
    if (width == 0 || height == 0 || width > largestSide || height > largestSide) fail(name);
    // Entry sizes other than these four have no conversion in readPalette.
    if (colourMapped && entrySize != 15 && entrySize != 16 && entrySize != 24 && entrySize != 32) {
        fail(name);
    }

    // The image ID field is skipped unread.
    std::size_t offset = headerBytes + idLength;
    // A map in a true-colour file is skipped but must still fit the data.
    const std::size_t mapBytes = colourMapType == 1 ? mapLength * bytesOf(entrySize) : 0;
    if (data.size() < offset + mapBytes) fail(name);
    Palette palette;
    // When a picture is not colour-mapped the palette stays empty, and no pixel source uses it.
    if (colourMapped) palette = readPalette(data.data() + offset, firstIndex, mapLength, entrySize);
    offset += mapBytes;

    // A lying header must not lead to a huge allocation: the data has to be able to hold the
    // picture, which for run-length data means at least one packet per 128 pixels.
    const std::size_t remaining = data.size() - offset;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    const std::size_t pixelBytes = bytesOf(pixelSize);
    const bool runLength = (imageType & 8u) != 0;
    // A 256 × 256 picture of 24 bits needs 196608 bytes plain. Run-length data needs at least 512
    // packets of 1 + 3 bytes, that is 2048. This is only a lower bound, so the run-length decoder
    // still checks the end.
    const std::size_t least = runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    if (remaining < least) fail(name);

    const ImageBuffer buffer = allocatePicture(
        name, allocator, {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)},
        pixelSize == 32 ? 4 : 3, target);

    // Code 1 gives every second row, code 2 every fourth; code 3 was refused above.
    const std::uint32_t interleave = interleaveCode == 0 ? 1u : interleaveCode == 1 ? 2u : 4u;
    // Descriptor bit 5 marks a top-first file.
    const Picture picture{name,      width,    height,   interleave, (descriptor & 32u) != 0,
                          runLength, data.data() + offset, data.data() + data.size(), palette,
                          buffer};
    if (buffer.bytesPerPixel == 4) {
        decodeInto<4>(source, picture);
    } else {
        decodeInto<3>(source, picture);
    }
}

void ReadTargaFile(const std::string& fileName, ImageAllocator allocator, void* target) {
    // file stays alive while ReadTarga reads the bytes it owns.
    const platform::WholeFile file = readPictureFile(fileName);
    ReadTarga(fileName, file.bytes(), allocator, target);
}

void WriteTargaFile(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                    std::int32_t bytesPerPixel, const std::uint8_t* pixels) {
    // Refuse what the reader would refuse, before anything is created.
    const auto largest = static_cast<std::int32_t>(largestSide);
    // Checked before PictureFileWriter exists, so a refusal leaves any old file untouched. width ×
    // bytes is at most 32767 × 4, so the product cannot overflow.
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || size.width < 1 || size.width > largest ||
        size.height < 1 || size.height > largest || stride < size.width * bytesPerPixel ||
        pixels == nullptr) {
        fail(fileName, IoErrorKind::writing);
    }
    std::uint8_t header[headerBytes] = {};
    // Type 2 is uncompressed true colour. All other fields stay 0: no ID, no map, and descriptor
    // 0, which means bottom-up rows.
    header[2] = 2;
    putLittle16(header + 12, static_cast<std::uint32_t>(size.width));
    putLittle16(header + 14, static_cast<std::uint32_t>(size.height));
    header[16] = bytesPerPixel == 3 ? 24 : 32;

    PictureFileWriter file(fileName);
    file.write(header, sizeof header);
    const auto rowBytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(bytesPerPixel);
    const std::size_t rows = static_cast<std::size_t>(size.height);
    // Rows with no padding between them go out in one write.
    if (static_cast<std::size_t>(stride) == rowBytes) {
        file.write(pixels, rowBytes * rows);
    } else {
        for (std::size_t row = 0; row < rows; ++row)
            file.write(pixels + row * static_cast<std::size_t>(stride), rowBytes);
    }
    // Without commit the old file is not replaced.
    file.commit();
}

}  // namespace orbiline

/*
 * Decodes uncompressed BMP files of 4, 8 or 24 bits and writes 24-bit ones. LoadBMP checks each
 * header field against the size of the file and builds a colour table. It then checks that the
 * pixel rows fit and asks the allocator for a buffer. convertRows copies or expands the rows into
 * that buffer at 3 or 4 bytes per pixel. WriteBMPFile builds a 54-byte header, writes the rows
 * through PictureFileWriter and commits only after the last row.
 */
#include "images/BmpFile.h"

#include "images/IoException.h"
#include "images/PictureFileIo.h"
#include "platform/UserInterface.h"

#include <array>
#include <cstring>

namespace orbiline {

namespace {

constexpr std::size_t fileHeaderBytes = 14;
constexpr std::size_t infoHeaderBytes = 40;
// Widths and heights above this are rejected by both the reader and the writer.
constexpr std::int32_t largestSide = 32767;

[[noreturn]] void fail(const std::string& name, IoErrorKind kind = IoErrorKind::reading) {
    throw ioException(name, kind);
}

// Table entries as blue, green, red, 255; entries the file does not provide stay black.
using ColourTable = std::array<std::array<std::uint8_t, 4>, 256>;

struct Layout {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bitsPerPixel;
    std::size_t sourceStride;
    const std::uint8_t* bits;
    ImageBuffer buffer;
};

// D is the destination's bytes per pixel; with 4, the fourth byte becomes 255 for 24-bit sources
// and comes from the table (always 255) for indexed ones.
template <int D>
void convertRows(const Layout& layout, const ColourTable& table) {
    const auto stride = static_cast<std::size_t>(layout.buffer.stride);
    // Rows that are already 24-bit with the same padding are copied in one block.
    if (D == 3 && layout.bitsPerPixel == 24 && stride == layout.sourceStride) {
        std::memcpy(layout.buffer.pixels, layout.bits, stride * layout.height);
        return;
    }
    for (std::uint32_t y = 0; y < layout.height; ++y) {
        const std::uint8_t* from = layout.bits + y * layout.sourceStride;
        std::uint8_t* to = layout.buffer.pixels + y * stride;
        switch (layout.bitsPerPixel) {
        case 24:
            for (std::uint32_t x = 0; x < layout.width; ++x, to += D, from += 3) {
                std::memcpy(to, from, 3);
                if constexpr (D == 4) to[3] = 255;
            }
            break;
        case 8:
            for (std::uint32_t x = 0; x < layout.width; ++x, to += D) {
                std::memcpy(to, table[from[x]].data(), D);
            }
            break;
        default:
            for (std::uint32_t x = 0; x < layout.width; ++x, to += D) {
                // At 4 bits two pixels share a byte, with the high nibble first: x = 3 uses the
                // low nibble of byte 1.
                const unsigned packed = from[x / 2];
                std::memcpy(to, table[(x & 1u) != 0 ? (packed & 15u) : (packed >> 4)].data(), D);
            }
            break;
        }
    }
}

}  // namespace

void LoadBMP(const std::string& name, std::span<const std::uint8_t> file, ImageAllocator allocator,
             void* target) {
    const std::size_t size = file.size();
    const std::uint8_t* start = file.data();
    if (size < fileHeaderBytes + infoHeaderBytes) fail(name);
    const std::uint8_t* info = start + fileHeaderBytes;
    const std::uint32_t headerSize = little32(info);
    // Longer info headers are accepted, and the colour table starts after however many bytes the
    // header declares.
    if (headerSize < infoHeaderBytes || headerSize > size - fileHeaderBytes) fail(name);

    const auto width = static_cast<std::int32_t>(little32(info + 4));
    const auto height = static_cast<std::int32_t>(little32(info + 8));
    // A negative height (top-down rows) is rejected along with oversized sides.
    if (width < 0 || width > largestSide || height < 0 || height > largestSide) fail(name);

    const std::uint32_t bitsPerPixel = little16(info + 14);
    // The field at offset 16 is the compression type; only 0 (uncompressed) is read.
    if (little32(info + 16) != 0 || (bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)) {
        platform::showProgramMessage("LoadBMP: Unsupported pixel format");
        fail(name);
    }

    const std::uint32_t coloursUsed = little32(info + 32);
    // A colour count of 0 means the full table for the depth: 16 for 4 bits, 256 for 8 bits and
    // none for 24 bits.
    const std::uint64_t entries = coloursUsed != 0     ? coloursUsed
                                  : bitsPerPixel == 4 ? 16
                                  : bitsPerPixel == 8 ? 256
                                                      : 0;
    const std::uint64_t tableStart = fileHeaderBytes + headerSize;
    const std::uint64_t tableEnd = tableStart + entries * 4;
    ColourTable table;
    table.fill({0, 0, 0, 255});
    if (bitsPerPixel != 24) {
        // Only the first 16 or 256 entries are read; tableEnd still counts every declared entry,
        // so with 300 entries at 8 bits it lies 1200 bytes past the table start.
        const std::uint64_t used = std::min<std::uint64_t>(entries, bitsPerPixel == 4 ? 16 : 256);
        if (tableStart + used * 4 > size) fail(name);
        // Each entry's fourth byte is skipped, so the 255 from the fill remains.
        for (std::size_t i = 0; i < used; ++i) std::memcpy(table[i].data(), start + tableStart + i * 4, 3);
    }

    const std::uint32_t bitsOffset = little32(start + 10);
    // An offset of 0 to the pixel data places it right after the whole declared table.
    const std::uint64_t bitsStart = bitsOffset != 0 ? bitsOffset : tableEnd;
    // Rows are padded to 32 bits: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16 bytes, and at
    // 4 bits gives 4 bytes.
    const std::size_t sourceStride = (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
    // Comparing against the bytes left after bitsStart, with a 64-bit product, keeps the check
    // from overflowing.
    if (bitsStart > size || size - bitsStart < sourceStride * static_cast<std::uint64_t>(height)) {
        fail(name);
    }

    const ImageBuffer buffer = allocatePicture(name, allocator, {width, height}, 3, target);
    const bool empty = width == 0 || height == 0;
    const Layout layout{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                        bitsPerPixel, sourceStride, start + bitsStart, buffer};
    // A picture with a zero side is still allocated, but it has no rows to convert.
    if (empty) return;
    // The allocator may return 4 bytes per pixel even though 3 were asked for, so the conversion
    // follows the buffer.
    if (buffer.bytesPerPixel == 4) {
        convertRows<4>(layout, table);
    } else {
        convertRows<3>(layout, table);
    }
}

void ReadBMPFile(const std::string& fileName, ImageAllocator allocator, void* target) {
    const platform::WholeFile file = readPictureFile(fileName);
    const auto bytes = file.bytes();
    // The file size in the header, at offset 2, must not exceed the real size; extra trailing
    // bytes are accepted.
    if (bytes.size() < fileHeaderBytes || bytes.size() < little32(bytes.data() + 2)) fail(fileName);
    LoadBMP(fileName, bytes, allocator, target);
}

void WriteBMPFile(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                  std::int32_t bytesPerPixel, const std::uint8_t* pixels) {
    // For example, width 5 gives 15 pixel bytes padded to a 16-byte file row.
    const std::int32_t fileStride = bgrStride(size.width);
    // The source stride must hold at least one row of pixels, and null pixels are allowed only for
    // an empty picture.
    if (bytesPerPixel != 3 || size.width < 0 || size.width > largestSide || size.height < 0 ||
        size.height > largestSide || stride < size.width * 3 ||
        (pixels == nullptr && size.width > 0 && size.height > 0)) {
        fail(fileName, IoErrorKind::writing);
    }
    const auto rows = static_cast<std::size_t>(size.height);
    const auto rowBytes = static_cast<std::size_t>(fileStride);
    const auto imageBytes = static_cast<std::uint32_t>(rowBytes * rows);

    // The rest of the header starts out as zeros, so compression and colour counts are written as
    // 0.
    std::uint8_t header[fileHeaderBytes + infoHeaderBytes] = {'B', 'M'};
    putLittle32(header + 2, static_cast<std::uint32_t>(sizeof header) + imageBytes);
    // The pixel data begins right after the 54-byte header, since no colour table is written.
    putLittle32(header + 10, sizeof header);
    std::uint8_t* info = header + fileHeaderBytes;
    putLittle32(info, infoHeaderBytes);
    putLittle32(info + 4, static_cast<std::uint32_t>(size.width));
    putLittle32(info + 8, static_cast<std::uint32_t>(size.height));
    putLittle16(info + 12, 1);
    putLittle16(info + 14, 24);
    putLittle32(info + 20, imageBytes);

    PictureFileWriter file(fileName);
    file.write(header, sizeof header);
    if (stride == fileStride) {
        file.write(pixels, imageBytes);
    } else {
        // Rows of another stride are cut or padded to the file's; padding is written as zeros.
        const std::array<std::uint8_t, 3> padding{};
        const auto pixelBytes = static_cast<std::size_t>(size.width) * 3;
        for (std::size_t row = 0; row < rows; ++row) {
            file.write(pixels + row * static_cast<std::size_t>(stride), pixelBytes);
            // Each row is followed by 0 to 3 padding bytes, which always fit the 3-byte padding
            // array.
            file.write(padding.data(), rowBytes - pixelBytes);
        }
    }
    file.commit();
}

}  // namespace orbiline

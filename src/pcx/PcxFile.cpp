/*
 * Reads PCX pictures into buffers from an allocator and writes 256-colour PCX files from 24-bit
 * faces. Reading checks the 128-byte header and expands the run-length data of all lines into one
 * buffer. It then picks the colour table: the header's 16 colours, the trailing 256-colour block
 * for 8-bit single-plane files, or a swapped black and white for one kind of 1-bit file. Finally
 * it converts every pixel into blue, green, red rows stored bottom-up. Writing scales when asked,
 * reduces the face to palette indices, builds the header, encodes each row top-first and appends
 * the palette before handing the bytes to the file writer.
 */
#include "pcx/PcxFile.h"

#include "images/Images.h"
#include "images/IoException.h"
#include "images/PictureFileIo.h"
#include "pcx/Colormap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace orbiline {

namespace {

// The fixed header; the run-length data starts right after it.
constexpr std::size_t headerBytes = 128;
// The byte that precedes the trailing 768-byte palette.
constexpr std::uint8_t paletteMarker = 12;
constexpr std::size_t paletteBytes = 768;
// A byte with both top bits set starts a run, and its low six bits are the count.
constexpr std::uint8_t runFlag = 0xC0;
// Six count bits allow runs of at most 63 bytes.
constexpr std::size_t longestRun = 63;

[[noreturn]] void fail(const std::string& name, IoErrorKind kind = IoErrorKind::reading) {
    throw ioException(name, kind);
}

// Corners are little-endian signed 16-bit numbers, so 0x8000 and above read as negative and fail
// the corner checks.
std::int32_t signed16(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(little16(bytes)));
}

struct Header {
    std::uint32_t bits;
    std::uint32_t planes;
    std::uint32_t bytesPerLine;
    std::int32_t width;
    std::int32_t height;
};

Header checkedHeader(const std::string& name, std::span<const std::uint8_t> data) {
    if (data.size() < headerBytes) fail(name);
    const std::uint8_t* header = data.data();
    const std::uint32_t bits = header[3];
    const std::int32_t xMin = signed16(header + 4);
    const std::int32_t yMin = signed16(header + 6);
    const std::int32_t xMax = signed16(header + 8);
    const std::int32_t yMax = signed16(header + 10);
    const std::uint32_t planes = header[65];
    const std::uint32_t bytesPerLine = little16(header + 66);
    // Byte 0 must be 10, the version byte 1 at most 5, and the encoding byte 2 must be 1, the
    // run-length scheme.
    if (header[0] != 10 || header[1] > 5 || header[2] != 1) fail(name);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) fail(name);
    // Corners are inclusive, so xMin = xMax gives a width of 1.
    if (xMin < 0 || xMin > xMax || yMin < 0 || yMin > yMax) fail(name);
    if (planes != 1 && planes != 3 && planes != 4) fail(name);
    const Header checked{bits, planes, bytesPerLine, xMax - xMin + 1, yMax - yMin + 1};
    // Each plane of a line must hold the line's pixels; the header alone does not promise that.
    if (std::uint64_t{bytesPerLine} * 8 < std::uint64_t{bits} * static_cast<std::uint64_t>(checked.width)) fail(name);
    return checked;
}

// Expands the run-length data into exactly size bytes; runs may cross lines but not the end.
// Returns the first byte after the data.
const std::uint8_t* decodeRuns(const std::string& name, const std::uint8_t* next, const std::uint8_t* end,
                               std::uint8_t* to, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (next == end) fail(name);
        const std::uint8_t byte = *next++;
        // Any byte without both top bits set is a literal.
        if ((byte & runFlag) != runFlag) {
            to[done++] = byte;
            continue;
        }
        // A count of 0 is accepted and writes nothing.
        const std::size_t count = byte & 0x3Fu;
        // Fails when the value byte is missing or the run would pass size, so to is never written
        // beyond size bytes.
        if (next == end || count > size - done) fail(name);
        std::memset(to + done, *next++, count);
        done += count;
    }
    return next;
}

// The sample of column x in a line of packed samples, leftmost in the top bits.
std::uint32_t sampleAt(const std::uint8_t* line, std::uint32_t bits, std::size_t x) {
    if (bits == 8) return line[x];
    const std::size_t bit = x * bits;
    // Example: at 2 bits, column 5 starts at bit 10, so byte 1 is shifted right by 8 - 2 - 2 = 4
    // and masked with 3.
    const std::uint32_t shift = 8 - bits - static_cast<std::uint32_t>(bit % 8);
    return (static_cast<std::uint32_t>(line[bit / 8]) >> shift) & ((1u << bits) - 1);
}

// Scales 1-, 2- and 4-bit samples so that their largest value becomes 255: 1 x 255, 3 x 85 and 15
// x 17.
std::uint8_t widened(std::uint32_t sample, std::uint32_t bits) {
    switch (bits) {
    case 1: return static_cast<std::uint8_t>(sample * 255);
    case 2: return static_cast<std::uint8_t>(sample * 85);
    case 4: return static_cast<std::uint8_t>(sample * 17);
    default: return static_cast<std::uint8_t>(sample);
    }
}

// One plane, or planes of one bit each (the 8- and 16-colour layout, plane 0 the lowest bit of
// the index), index the colour table; other planes hold red, green and blue.
bool isIndexed(const Header& header) { return header.planes == 1 || header.bits == 1; }

std::uint32_t indexAt(const Header& header, const std::uint8_t* line, std::size_t x) {
    if (header.planes == 1) return sampleAt(line, header.bits, x);
    std::uint32_t index = 0;
    for (std::uint32_t plane = 0; plane < header.planes; ++plane)
        index |= sampleAt(line + std::size_t{plane} * header.bytesPerLine, 1, x) << plane;
    return index;
}

void fill(const Header& header, const std::uint8_t* decoded, const std::array<std::uint8_t, paletteBytes>& table,
          const ImageBuffer& buffer) {
    // A decoded line holds every plane in turn, so it spans bytesPerLine x planes bytes.
    const std::size_t lineBytes = std::size_t{header.bytesPerLine} * header.planes;
    const auto pixelBytes = static_cast<std::size_t>(buffer.bytesPerPixel);
    const bool indexed = isIndexed(header);
    for (std::int32_t y = 0; y < header.height; ++y) {
        // The file's lines run top to bottom and the buffer's rows bottom-up, so row y takes line
        // height - 1 - y.
        const std::uint8_t* line = decoded + static_cast<std::size_t>(header.height - 1 - y) * lineBytes;
        std::uint8_t* to = buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(header.width); ++x, to += pixelBytes) {
            if (indexed) {
                // The table holds red, green, blue and the buffer blue, green, red, hence the
                // reversed copy; an 8-bit index reaches at most entry 255, the end of the 768-byte
                // table.
                const std::uint8_t* entry = &table[std::size_t{indexAt(header, line, x)} * 3];
                to[0] = entry[2];
                to[1] = entry[1];
                to[2] = entry[0];
            } else {
                // Only the first three planes are read, so a fourth is skipped; plane 0 is red and
                // goes to byte 2.
                for (std::size_t plane = 0; plane < 3; ++plane) {
                    const std::uint32_t sample = sampleAt(line + plane * header.bytesPerLine, header.bits, x);
                    to[2 - plane] = widened(sample, header.bits);
                }
            }
            // A four-byte buffer gets an opaque alpha.
            if (pixelBytes == 4) to[3] = 255;
        }
    }
}

std::span<const std::uint8_t> rowOf(std::span<const std::uint8_t> indices, std::int32_t width, std::int32_t y) {
    return indices.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width), static_cast<std::size_t>(width));
}

// Entries beyond the palette's count stay black, so the table holds 256 entries whatever the
// count.
std::array<std::uint8_t, paletteBytes> rgbTable(const Palette& palette) {
    std::array<std::uint8_t, paletteBytes> rgb{};
    for (std::uint32_t i = 0; i < palette.count(); ++i) {
        const std::uint8_t* entry = palette.Entry(i);
        rgb[i * 3] = entry[2];
        rgb[i * 3 + 1] = entry[1];
        rgb[i * 3 + 2] = entry[0];
    }
    return rgb;
}

// ImageMagick writes two-colour pictures as 1-bit files whose set bits are black, although
// both its palettes name entry 0 black and entry 1 white, and it reads them back that way.
// Those files are told apart by the 256-colour palette block it appends, which no 1-bit file
// needs; every other 1-bit file takes its colours from its header.
bool isInkBitmap(const Header& header, const std::array<std::uint8_t, paletteBytes>& table,
                 const std::uint8_t* next, const std::uint8_t* end) {
    constexpr std::array<std::uint8_t, 6> blackThenWhite{0, 0, 0, 255, 255, 255};
    // The block must end the data exactly: one marker byte and 768 palette bytes, no more.
    return header.planes == 1 && header.bits == 1 &&
           static_cast<std::size_t>(end - next) == 1 + paletteBytes && *next == paletteMarker &&
           std::equal(blackThenWhite.begin(), blackThenWhite.end(), table.begin()) &&
           std::equal(blackThenWhite.begin(), blackThenWhite.end(), next + 1);
}

}  // namespace

void ReadPcx(const std::string& name, std::span<const std::uint8_t> data, ImageAllocator allocator, void* target) {
    const Header header = checkedHeader(name, data);
    std::array<std::uint8_t, paletteBytes> table{};
    // Bytes 16 to 63 hold the 16-colour table, and the rest of the table stays zero.
    std::copy_n(data.data() + 16, 48, table.begin());

    // All lines and planes are decoded in one pass, since runs may cross lines.
    const std::size_t size = std::size_t{header.bytesPerLine} * header.planes * static_cast<std::size_t>(header.height);
    // A lying header must not lead to a huge allocation: two bytes of data give at most 63.
    const std::size_t encoded = data.size() - headerBytes;
    // checkedHeader has ensured at least 128 bytes, so encoded cannot wrap. Example: a size of
    // 6300 needs at least 6300 / 63 x 2 = 200 encoded bytes.
    if (encoded < size / longestRun * 2) fail(name);
    std::vector<std::uint8_t> decoded;
    try {
        // An allocation that still fails is reported as a reading error instead of escaping as
        // std::bad_alloc.
        decoded.resize(size);
    } catch (const std::bad_alloc&) {
        fail(name);
    }
    const std::uint8_t* end = data.data() + data.size();
    const std::uint8_t* next = decodeRuns(name, data.data() + headerBytes, end, decoded.data(), size);
    if (header.planes == 1 && header.bits == 8) {
        // Fails when the 769 bytes of marker and palette are missing; any bytes after them are
        // ignored.
        if (static_cast<std::size_t>(end - next) < 1 + paletteBytes || *next != paletteMarker) fail(name);
        std::copy_n(next + 1, paletteBytes, table.begin());
    } else if (isInkBitmap(header, table, next, end)) {
        // Entries 0 and 1 become white then black, so set bits read as black.
        table[0] = table[1] = table[2] = 255;
        table[3] = table[4] = table[5] = 0;
    }
    const ImageBuffer buffer = allocatePicture(name, allocator, {header.width, header.height}, 3, target);
    fill(header, decoded.data(), table, buffer);
}

void ReadPcxFace(const std::string& fileName, ImageAllocator allocator, void* target) {
    const platform::WholeFile file = readPictureFile(fileName);
    ReadPcx(fileName, file.bytes(), allocator, target);
}

void encodePcxRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& to) {
    // Runs never cross the row and are at most 63 bytes long.
    for (std::size_t at = 0; at < row.size();) {
        const std::uint8_t value = row[at];
        std::size_t run = 1;
        while (run < longestRun && at + run < row.size() && row[at + run] == value) ++run;
        // A lone literal with both top bits set would read as a run, so it is written as a run of
        // one. Example: the row 5 5 5 200 becomes C3 05 C1 C8.
        if (run > 1 || (value & runFlag) == runFlag) to.push_back(static_cast<std::uint8_t>(runFlag + run));
        to.push_back(value);
        at += run;
    }
}

void WritePcxFace(const std::string& fileName, const ImageSize& size, std::int32_t stride, const std::uint8_t* pixels,
                  const Palette& palette, std::uint32_t dither, bool resize) {
    // Refuse what the reader would refuse, before anything is created.
    if (size.width < 1 || size.width > largestPcxSide || size.height < 1 || size.height > largestPcxSide ||
        stride < size.width * 3 || pixels == nullptr) {
        fail(fileName, IoErrorKind::writing);
    }
    // The face is only read: RawImage merely lends it the image interface.
    RawImage face(size, const_cast<std::uint8_t*>(pixels));
    // The caller's stride may include padding beyond width x 3.
    face.stride = stride;
    std::optional<RawImage> scaled;
    // Only the width decides: a face 256 pixels wide keeps its own height.
    if (resize && size.width != 256) {
        scaled.emplace(ImageSize{256, 256});
        scaled->copyRect(face, {0, 0}, size, {0, 0}, {256, 256});
    }
    const BGRImage& picture = scaled ? static_cast<const BGRImage&>(*scaled) : face;
    const std::int32_t width = picture.width;
    const std::int32_t height = picture.height;

    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Any nonzero amount dithers, and 0 uses the plain table mapping.
    if (dither != 0) {
        palette.DitherImage(picture, indices, dither);
    } else {
        palette.MapImage(picture, indices);
    }

    const std::array<std::uint8_t, paletteBytes> rgb = rgbTable(palette);
    std::vector<std::uint8_t> file(headerBytes, 0);
    // An estimate of the file size: header, indices with some run overhead, marker and palette.
    file.reserve(headerBytes + indices.size() + indices.size() / 8 + 1 + paletteBytes);
    // Manufacturer 10, version 5, run-length encoding and 8 bits per pixel; xMin and yMin stay 0
    // from the zeroed header.
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    putLittle16(&file[8], static_cast<std::uint32_t>(width - 1));
    putLittle16(&file[10], static_cast<std::uint32_t>(height - 1));
    // Bytes 12 and 14 hold the horizontal and vertical resolution.
    putLittle16(&file[12], 300);
    putLittle16(&file[14], 300);
    std::copy_n(rgb.begin(), 48, file.begin() + 16);
    // One plane with width bytes per line; byte 68 is the palette type.
    file[65] = 1;
    putLittle16(&file[66], static_cast<std::uint32_t>(width));
    putLittle16(&file[68], 1);
    // The face's rows are bottom-up and the file's lines top-first, so line k takes row height - 1
    // - k.
    for (std::int32_t k = 0; k < height; ++k) encodePcxRow(rowOf(indices, width, height - 1 - k), file);
    // The trailing block that the reader requires of 8-bit single-plane files.
    file.push_back(paletteMarker);
    file.insert(file.end(), rgb.begin(), rgb.end());

    std::optional<PictureFileWriter> writer;
    try {
        writer.emplace(fileName);
    } catch (const ioException&) {
        fail(fileName, IoErrorKind::writing);
    }
    writer->write(file.data(), file.size());
    writer->commit();
}

void WritePcxFace(const std::string& fileName, const ImageSize& size, std::int32_t stride, const std::uint8_t* pixels) {
    const PcxOptions options = currentPcxOptions();
    WritePcxFace(fileName, size, stride, pixels, *GetCurrentPalette(), options.dither, options.resize);
}

}  // namespace orbiline

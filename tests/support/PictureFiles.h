#pragma once

// Picture files made byte by byte, and a destination for what the picture readers decode.
// Header-only, so that the fuzz targets and the benchmarks use them without the test library.

#include "images/ImageSize.h"
#include "images/PictureFileIo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace orbiline::testing {

using Bytes = std::vector<std::uint8_t>;

// Takes a decoded picture the way an image class would, and keeps what the reader asked for.
struct DecodedPicture {
    static constexpr std::int32_t asWished = 0;
    static constexpr std::int32_t otherThanWished = -1;

    // How allocate answers: 3 or 4 bytes per pixel, or as the reader wishes, or the other of the
    // two; rows padded to a multiple of rowAlignment bytes and then slack bytes more, which no
    // reader may touch; the byte the buffer starts out as, so that bytes never written show
    // (none: left as allocated); and the most bytes it gives before refusing the way a full
    // memory would.
    std::int32_t answer = 3;
    std::int32_t rowAlignment = 4;
    std::int32_t slack = 0;
    std::optional<std::uint8_t> fill = 0xEE;
    std::size_t limit = std::numeric_limits<std::size_t>::max();

    int calls = 0;
    ImageSize size{};
    std::int32_t wanted = 0;
    std::int32_t bytesPerPixel = 0;
    std::int32_t stride = 0;
    std::size_t byteCount = 0;
    std::unique_ptr<std::uint8_t[]> pixels{};

    static ImageBuffer allocate(const ImageSize& size, std::int32_t wanted, void* target) {
        auto& self = *static_cast<DecodedPicture*>(target);
        ++self.calls;
        self.size = size;
        self.wanted = wanted;
        self.bytesPerPixel = self.answer == asWished          ? wanted
                             : self.answer == otherThanWished ? 7 - wanted
                                                              : self.answer;
        const std::int64_t alignment = self.rowAlignment;
        const std::int64_t stride =
            (std::int64_t{size.width} * self.bytesPerPixel + alignment - 1) / alignment * alignment + self.slack;
        if (size.width < 0 || size.height < 0 || stride > std::numeric_limits<std::int32_t>::max() ||
            static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(size.height) > self.limit) {
            throw std::bad_alloc();
        }
        self.stride = static_cast<std::int32_t>(stride);
        self.byteCount = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height);
        self.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(self.byteCount);
        if (self.fill) std::fill_n(self.pixels.get(), self.byteCount, *self.fill);
        return {self.pixels.get(), self.stride, self.bytesPerPixel};
    }

    // Every byte of the buffer, padding included.
    Bytes bytes() const { return {pixels.get(), pixels.get() + byteCount}; }

    // The pixels of one buffer row, without the padding.
    Bytes row(std::int32_t y) const {
        const std::uint8_t* begin = pixels.get() + static_cast<std::ptrdiff_t>(y) * stride;
        return {begin, begin + size.width * bytesPerPixel};
    }

    Bytes rows() const {
        Bytes all;
        for (std::int32_t y = 0; y < size.height; ++y) {
            const Bytes r = row(y);
            all.insert(all.end(), r.begin(), r.end());
        }
        return all;
    }

    // Whether every byte beyond the pixels of the rows still holds the fill.
    bool paddingKept() const {
        for (std::int32_t y = 0; y < size.height; ++y) {
            const std::uint8_t* begin = pixels.get() + static_cast<std::ptrdiff_t>(y) * stride;
            if (!std::all_of(begin + size.width * bytesPerPixel, begin + stride,
                             [&](std::uint8_t byte) { return fill && byte == *fill; })) {
                return false;
            }
        }
        return true;
    }
};

struct TargaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t mapType = 0;
    std::uint8_t type = 2;
    std::uint16_t firstIndex = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t entrySize = 0;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t pixelSize = 24;
    std::uint8_t descriptor = 0;
};

// A Targa file: the header, then the rest (ID, colour map and pixels) as given.
inline Bytes targa(const TargaHeader& header, const Bytes& rest) {
    Bytes file(18 + rest.size(), 0);
    std::copy(rest.begin(), rest.end(), file.begin() + 18);
    file[0] = header.idLength;
    file[1] = header.mapType;
    file[2] = header.type;
    putLittle16(&file[3], header.firstIndex);
    putLittle16(&file[5], header.mapLength);
    file[7] = header.entrySize;
    putLittle16(&file[12], header.width);
    putLittle16(&file[14], header.height);
    file[16] = header.pixelSize;
    file[17] = header.descriptor;
    return file;
}

// Run-length packets of a Targa picture: runs of two or more equal pixels become run packets,
// everything else literal packets; packets run on across the ends of rows.
inline Bytes encodeRunLength(const std::uint8_t* pixels, std::size_t count, std::size_t pixelBytes) {
    auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(pixels + a * pixelBytes, pixels + b * pixelBytes, pixelBytes) == 0;
    };
    Bytes packets;
    packets.reserve(count * pixelBytes + count / 64 + 16);
    for (std::size_t at = 0; at < count;) {
        std::size_t run = 1;
        while (at + run < count && run < 128 && same(at, at + run)) ++run;
        std::size_t length = run;
        if (run == 1) {
            while (at + length < count && length < 128 &&
                   !(at + length + 1 < count && same(at + length, at + length + 1))) {
                ++length;
            }
        }
        packets.push_back(static_cast<std::uint8_t>((run > 1 ? 0x80u : 0u) | (length - 1)));
        const std::uint8_t* first = pixels + at * pixelBytes;
        packets.insert(packets.end(), first, first + (run > 1 ? 1 : length) * pixelBytes);
        at += length;
    }
    return packets;
}

struct BmpInfo {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
};

inline constexpr std::uint32_t bitsAfterTable = 0xFFFFFFFF;

// A BMP file: headers, colour table and pixel rows; the bits offset points right after the
// table unless told otherwise.
inline Bytes bmp(const BmpInfo& info, const Bytes& table, const Bytes& rows,
                 std::uint32_t bitsOffset = bitsAfterTable) {
    Bytes file(54 + table.size() + rows.size(), 0);
    std::copy(rows.begin(), rows.end(), std::copy(table.begin(), table.end(), file.begin() + 54));
    file[0] = 'B';
    file[1] = 'M';
    putLittle32(&file[2], static_cast<std::uint32_t>(file.size()));
    putLittle32(&file[10], bitsOffset == bitsAfterTable ? static_cast<std::uint32_t>(54 + table.size()) : bitsOffset);
    putLittle32(&file[14], 40);
    putLittle32(&file[18], static_cast<std::uint32_t>(info.width));
    putLittle32(&file[22], static_cast<std::uint32_t>(info.height));
    file[26] = 1;
    file[28] = static_cast<std::uint8_t>(info.bits);
    putLittle32(&file[30], info.compression);
    putLittle32(&file[46], info.coloursUsed);
    return file;
}

}  // namespace orbiline::testing

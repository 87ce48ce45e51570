/*
 * Implements the 24-bit picture layout and its two in-place operations: rectangle copies with
 * nearest-neighbour scaling, and quarter turns of square images. RawImage either owns its pixel
 * storage or wraps foreign pixels, and its allocateFor callback lets the picture readers size it.
 * Sizes are checked before any stride is worked out, and an invalid size throws std::bad_alloc.
 */
#include "images/Images.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orbiline {

namespace {

// Maps a destination index back to a source index in 64 bits: j = 3, sh = 4, dh = 8 gives source
// row 1.
std::int32_t scaled(std::int32_t index, std::int32_t from, std::int32_t to) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(index) * from / to);
}

}  // namespace

namespace {

// No picture has a negative side, and a row must be countable in 32 bits.
ImageSize checkedSize(const ImageSize& size) {
    // An invalid size is reported as std::bad_alloc, the error the picture readers already turn
    // into a reading error.
    if (size.width < 0 || size.height < 0 || size.width > widestBgrPicture) throw std::bad_alloc();
    return size;
}

}  // namespace

BGRImage::BGRImage(const ImageSize& size)
    : width(checkedSize(size).width), height(size.height), stride(bgrStride(size.width)) {}

BGRImage::~BGRImage() {
    width = 0;
    height = 0;
    stride = 0;
}

void BGRImage::copyRect(const BGRImage& source, ImageSize sourceOrigin, ImageSize sourceSize,
                        ImageSize destinationOrigin, ImageSize destinationSize) {
    const auto [sx, sy] = sourceOrigin;
    const auto [sw, sh] = sourceSize;
    const auto [dx, dy] = destinationOrigin;
    const auto [dw, dh] = destinationSize;
    // When the widths differ, every pixel is picked from its scaled column.
    if (sw != dw) {
        for (std::int32_t j = 0; j < dh; ++j) {
            const std::uint8_t* from = source.row(sy + scaled(j, sh, dh));
            std::uint8_t* to = row(dy + j) + static_cast<std::ptrdiff_t>(dx) * 3;
            for (std::int32_t i = 0; i < dw; ++i, to += 3) {
                std::memcpy(to, from + static_cast<std::ptrdiff_t>(sx + scaled(i, sw, dw)) * 3, 3);
            }
        }
    } else if (sh != dh || sw != source.width || dw != width) {
        const std::size_t rowBytes = static_cast<std::size_t>(dw) * 3;
        for (std::int32_t j = 0; j < dh; ++j) {
            std::memcpy(row(dy + j) + static_cast<std::ptrdiff_t>(dx) * 3,
                        source.row(sy + scaled(j, sh, dh)) + static_cast<std::ptrdiff_t>(sx) * 3,
                        rowBytes);
        }
    } else if (sh > 0) {
        std::memcpy(row(dy), source.row(sy),
                    static_cast<std::size_t>(stride) * static_cast<std::size_t>(sh));
    }
}

void BGRImage::rotateQuarter(int direction) {
    // The image must be square, since only width is used as the side.
    const std::int32_t n = width;
    auto at = [this](std::int32_t r, std::int32_t c) {
        return row(r) + static_cast<std::ptrdiff_t>(c) * 3;
    };
    // Each pass moves four pixels around a cycle, and these bounds visit each cycle once; with n =
    // 3 that makes two cycles over the eight outer pixels, and the centre stays put.
    for (std::int32_t r = 0; r < n / 2; ++r) {
        for (std::int32_t c = 0; c < (n + 1) / 2; ++c) {
            std::uint8_t* a = at(r, c);
            std::uint8_t* b = at(n - 1 - c, r);
            std::uint8_t* d = at(n - 1 - r, n - 1 - c);
            std::uint8_t* e = at(c, n - 1 - r);
            std::uint8_t saved[3];
            std::memcpy(saved, a, 3);
            if (direction == 1) {
                // new(a) = old(b), new(b) = old(d), new(d) = old(e), new(e) = old(a)
                std::memcpy(a, b, 3);
                std::memcpy(b, d, 3);
                std::memcpy(d, e, 3);
                std::memcpy(e, saved, 3);
            } else {
                // The same four pixels are cycled the other way round.
                std::memcpy(a, e, 3);
                std::memcpy(e, d, 3);
                std::memcpy(d, b, 3);
                std::memcpy(b, saved, 3);
            }
        }
    }
}

RawImage::RawImage(const ImageSize& size) : BGRImage(size) {
    allocate(size);
    // The pixels are zeroed, so a new RawImage is black.
    std::fill_n(pixels, byteCount(), std::uint8_t{0});
}

RawImage::RawImage(const ImageSize& size, std::uint8_t* foreignPixels) : BGRImage(size) {
    // Foreign pixels are never freed here; storage_ stays empty, so ownsPixels is false.
    pixels = foreignPixels;
}

RawImage::~RawImage() { pixels = nullptr; }

void RawImage::allocate(const ImageSize& size) {
    checkedSize(size);
    width = size.width;
    height = size.height;
    stride = bgrStride(size.width);
    // The storage is left uninitialised, and the caller or reader fills it.
    storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(byteCount());
    pixels = storage_.get();
}

ImageBuffer RawImage::allocateFor(const ImageSize& size, std::int32_t, void* target) {
    auto* image = static_cast<RawImage*>(target);
    image->allocate(size);
    // 3 bytes per pixel is reported whatever the reader wished for.
    return {image->pixels, image->stride, 3};
}

}  // namespace orbiline

/*
 * Converts a 32-bit Targa picture to PNG. It reads the file through the program's Targa reader
 * into a local blue-green-red-alpha buffer, then reorders the pixels into top-down
 * red-green-blue-alpha rows. stb_image_write encodes those rows in memory, and the program's
 * picture file writer writes the bytes out. allocate is the buffer callback the reader calls once
 * it knows the size, and append collects the encoded chunks that stb hands back.
 */
#include "Png.h"

#include "images/IoException.h"
#include "images/PictureFileIo.h"
#include "images/TargaFile.h"

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace pictures {

namespace {

// Filled by ReadTargaFile through allocate; width and height stay zero until the reader calls it.
struct Picture32 {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // blue, green, red, alpha; rows bottom-up
};

// Sizes the buffer to width × height × 4 zeroed bytes and hands the reader a row stride of width ×
// 4 and four bytes per pixel. The unnamed int argument is ignored.
orbiline::ImageBuffer allocate(const orbiline::ImageSize& size, std::int32_t, void* target) {
    auto& picture = *static_cast<Picture32*>(target);
    picture.width = size.width;
    picture.height = size.height;
    picture.pixels.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4, 0);
    return {picture.pixels.data(), size.width * 4, 4};
}

// stb_image_write's output callback: it may be called several times, so each chunk is appended to
// the vector passed as context.
void append(void* context, void* data, int size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    static_cast<std::vector<std::uint8_t>*>(context)->insert(
        static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
}

}  // namespace

void convertTargaToPng(const std::filesystem::path& targa, const std::filesystem::path& png) {
    Picture32 picture;
    orbiline::ReadTargaFile(targa.string(), allocate, &picture);
    // PNG wants red, green, blue, alpha with the top row first.
    std::vector<std::uint8_t> rows(picture.pixels.size());
    // Both buffers are tightly packed, so source and destination rows share this stride; a
    // 3-pixel-wide picture has 12-byte rows.
    const auto rowBytes = static_cast<std::size_t>(picture.width) * 4;
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        // Output row y comes from buffer row height − 1 − y, which flips the bottom-up buffer to
        // top-down.
        const std::uint8_t* from = picture.pixels.data() + (static_cast<std::size_t>(picture.height) - 1 - y) * rowBytes;
        std::uint8_t* to = rows.data() + y * rowBytes;
        for (std::size_t x = 0; x < rowBytes; x += 4) {
            // Swap blue and red, keeping green and alpha in place.
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
    std::vector<std::uint8_t> encoded;
    // stb returns 0 on failure, which is reported as a write error for the PNG path.
    if (stbi_write_png_to_func(append, &encoded, picture.width, picture.height, 4, rows.data(),
                               static_cast<int>(rowBytes)) == 0) {
        throw orbiline::ioException(png.string(), orbiline::IoErrorKind::writing);
    }
    orbiline::PictureFileWriter out(png.string());
    out.write(encoded.data(), encoded.size());
    out.commit();
}

}  // namespace pictures

// Writes the seed corpora of the fuzz targets: pictures from the project's own writers and
// hand-made variants that reach the other decoding paths.
#include "TargaRunLength.h"
#include "images/BmpFile.h"
#include "images/TargaFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fuzzing = orbiline::fuzzing;

void save(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A small picture with runs and noise: pixelBytes per pixel, the first byte (or, for 2-byte
// pixels, the 16-bit value) below limit.
Bytes pattern(std::size_t pixels, std::size_t pixelBytes, unsigned limit) {
    Bytes bytes;
    unsigned state = 7;
    for (std::size_t i = 0; i < pixels; ++i) {
        if (i % 5 != 1) state = state * 1103515245u + 12345u;
        const unsigned value = (state >> 8) % limit;
        for (std::size_t b = 0; b < pixelBytes; ++b) {
            const unsigned byte = b == 0 ? value : (b == 1 && pixelBytes == 2) ? value >> 8 : state >> (8 * b);
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    return bytes;
}

struct Targa {
    std::uint8_t type = 2;
    std::uint8_t pixelSize = 24;
    std::uint16_t width = 5;
    std::uint16_t height = 4;
    std::uint8_t descriptor = 0;
    std::uint8_t entrySize = 0;
    std::uint16_t firstIndex = 0;
    std::uint16_t mapLength = 0;
    std::string_view id = "";
};

Bytes targa(const Targa& t, const Bytes& pixels) {
    const std::size_t pixelBytes = (t.pixelSize + 7u) / 8u;
    Bytes file = {static_cast<std::uint8_t>(t.id.size()), static_cast<std::uint8_t>(t.mapLength > 0 ? 1 : 0),
                  t.type, static_cast<std::uint8_t>(t.firstIndex), static_cast<std::uint8_t>(t.firstIndex >> 8),
                  static_cast<std::uint8_t>(t.mapLength), static_cast<std::uint8_t>(t.mapLength >> 8),
                  t.entrySize, 0, 0, 0, 0, static_cast<std::uint8_t>(t.width),
                  static_cast<std::uint8_t>(t.width >> 8), static_cast<std::uint8_t>(t.height),
                  static_cast<std::uint8_t>(t.height >> 8), t.pixelSize, t.descriptor};
    for (const char c : t.id) file.push_back(static_cast<std::uint8_t>(c));
    append(file, pattern(t.mapLength, (t.entrySize + 7u) / 8u, 65536));
    if ((t.type & 8) != 0) {
        append(file, fuzzing::encodeRunLength(pixels.data(), pixels.size() / pixelBytes, pixelBytes));
    } else {
        append(file, pixels);
    }
    return file;
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t coloursUsed,
          std::uint32_t compression, bool offsetZero) {
    const std::uint32_t entries = coloursUsed != 0 ? coloursUsed : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    Bytes file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    append(file, pattern(entries, 4, 256));
    const auto bitsOffset = static_cast<std::uint32_t>(file.size());
    append(file, pattern(stride * static_cast<std::size_t>(height), 1, entries != 0 ? entries + 2 : 256));
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, offsetZero ? 0 : bitsOffset);
    put32(file, 14, 40);
    put32(file, 18, static_cast<std::uint32_t>(width));
    put32(file, 22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = static_cast<std::uint8_t>(bits);
    put32(file, 30, compression);
    put32(file, 46, coloursUsed);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto tga = root / "targa";
    const auto bmpFolder = root / "bmp";
    std::filesystem::create_directories(tga);
    std::filesystem::create_directories(bmpFolder);

    const Bytes picture24 = pattern(20, 3, 256);
    const Bytes picture32 = pattern(20, 4, 256);
    orbiline::WriteTargaFile((tga / "writer-24.tga").string(), {5, 4}, 15, 3, picture24.data());
    orbiline::WriteTargaFile((tga / "writer-32.tga").string(), {5, 4}, 20, 4, picture32.data());
    save(tga / "rle-24.tga", targa({.type = 10}, picture24));
    save(tga / "rle-32-top-first.tga", targa({.type = 10, .pixelSize = 32, .descriptor = 40}, picture32));
    save(tga / "true-16.tga", targa({.pixelSize = 16}, pattern(20, 2, 65536)));
    save(tga / "rle-15.tga", targa({.type = 10, .pixelSize = 15}, pattern(20, 2, 65536)));
    save(tga / "grey.tga", targa({.type = 3, .pixelSize = 8}, pattern(20, 1, 256)));
    save(tga / "rle-grey.tga", targa({.type = 11, .pixelSize = 8}, pattern(20, 1, 256)));
    save(tga / "mapped-8.tga",
         targa({.type = 1, .pixelSize = 8, .entrySize = 24, .firstIndex = 4, .mapLength = 12}, pattern(20, 1, 16)));
    save(tga / "rle-mapped-8.tga",
         targa({.type = 9, .pixelSize = 8, .entrySize = 32, .mapLength = 16}, pattern(20, 1, 16)));
    save(tga / "mapped-15.tga",
         targa({.type = 1, .pixelSize = 15, .entrySize = 15, .mapLength = 300}, pattern(20, 2, 300)));
    save(tga / "rle-mapped-16.tga",
         targa({.type = 9, .pixelSize = 16, .entrySize = 16, .mapLength = 8}, pattern(20, 2, 8)));
    save(tga / "interleave-2.tga", targa({.height = 5, .descriptor = 0x40}, pattern(25, 3, 256)));
    save(tga / "interleave-4-rle.tga", targa({.type = 10, .height = 6, .descriptor = 0xA0}, pattern(30, 3, 256)));
    save(tga / "id-field.tga", targa({.id = "sky"}, picture24));

    const Bytes view = pattern(16 * 3, 1, 256);
    orbiline::WriteBMPFile((bmpFolder / "writer-24.bmp").string(), {5, 3}, 16, 3, view.data());
    save(bmpFolder / "8-bit-offset-zero.bmp", bmp(7, 3, 8, 0, 0, true));
    save(bmpFolder / "8-bit-few-colours.bmp", bmp(6, 2, 8, 5, 0, false));
    save(bmpFolder / "4-bit-width-3.bmp", bmp(3, 4, 4, 0, 0, false));
    save(bmpFolder / "4-bit-few-colours.bmp", bmp(9, 2, 4, 6, 0, true));
    save(bmpFolder / "24-bit-with-table.bmp", bmp(3, 3, 24, 2, 0, true));
    save(bmpFolder / "compressed-8-bit.bmp", bmp(4, 2, 8, 4, 1, false));
    save(bmpFolder / "16-bit.bmp", bmp(4, 2, 16, 0, 0, false));
    save(bmpFolder / "no-rows.bmp", bmp(4, 0, 24, 0, 0, false));
    return 0;
}

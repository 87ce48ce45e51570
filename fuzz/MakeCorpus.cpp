// Writes the seed corpora of the fuzz targets: pictures from the project's own writers and
// hand-made variants that reach the other decoding paths.
#include "images/BmpFile.h"
#include "images/TargaFile.h"
#include "pcx/Colormap.h"
#include "pcx/PcxFile.h"
#include "pcx/PcxFiles.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace testing = orbiline::testing;
using testing::BmpInfo;
using testing::Bytes;
using testing::TargaHeader;

void save(const std::filesystem::path& path, const Bytes& bytes) { testing::writeFileBytes(path.string(), bytes); }

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A small picture with runs and noise: pixelBytes per pixel, the first byte (or, for 2-byte
// pixels, the 16-bit value) below limit.
Bytes pattern(std::size_t pixels, std::size_t pixelBytes, unsigned limit) {
    Bytes bytes;
    // The generator starts from the fixed state 7, so each run of the tool writes the same bytes.
    unsigned state = 7;
    for (std::size_t i = 0; i < pixels; ++i) {
        // The state is not advanced for pixels 1, 6, 11 and so on, so each of them repeats the
        // pixel before it byte for byte. These pairs give the run-length paths runs of two.
        if (i % 5 != 1) state = state * 1103515245u + 12345u;
        // limit must be nonzero. With 256 the first byte spans its full range, and with 65536 the
        // 16-bit value does.
        const unsigned value = (state >> 8) % limit;
        for (std::size_t b = 0; b < pixelBytes; ++b) {
            // Byte 0 holds the low byte of value, and for 2-byte pixels byte 1 holds its high
            // byte, so value 299 is written as 43 then 1. Other bytes are the state shifted by 8
            // bits per position, so for 3- and 4-byte pixels only the first byte stays below
            // limit.
            const unsigned byte = b == 0 ? value : (b == 1 && pixelBytes == 2) ? value >> 8 : state >> (8 * b);
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    return bytes;
}

// A seed picture 5 pixels wide and as high as its pixels make it, after its ID and a colour map
// of noise; the run-length types get their pixels packed.
Bytes targaSeed(TargaHeader header, const Bytes& pixels, std::string_view id = "") {
    constexpr std::uint16_t width = 5;
    // Bytes per pixel round the bit size up: 15 and 16 bits take 2, 24 takes 3 and 32 takes 4.
    const std::size_t pixelBytes = (header.pixelSize + 7u) / 8u;
    const std::size_t count = pixels.size() / pixelBytes;
    // The ID length and map type are set from the arguments, overriding whatever the caller put in
    // those header fields.
    header.idLength = static_cast<std::uint8_t>(id.size());
    header.mapType = header.mapLength > 0 ? 1 : 0;
    header.width = width;
    // Height counts whole 5-pixel rows. The seeds below pass 20, 25 or 30 pixels, giving 4, 5 or 6
    // rows with nothing left over.
    header.height = static_cast<std::uint16_t>(count / width);
    Bytes rest(id.begin(), id.end());
    // The colour map is mapLength entries of noise, each as many bytes as its bit size rounded up.
    // For example, 300 entries of 15 bits make 600 bytes.
    append(rest, pattern(header.mapLength, (header.entrySize + 7u) / 8u, 65536));
    // Bit 8 of the type marks the run-length types 9, 10 and 11. Types 1, 2 and 3 keep their
    // pixels raw.
    append(rest, (header.type & 8) != 0 ? testing::encodeRunLength(pixels.data(), count, pixelBytes) : pixels);
    return testing::targa(header, rest);
}

// A seed BMP with a colour table and rows of noise.
Bytes bmpSeed(const BmpInfo& info, bool offsetZero) {
    // With no colour count, 4- and 8-bit pictures get a full table of 16 or 256 entries and other
    // depths get none. A nonzero coloursUsed sets the table size at any depth.
    const std::uint32_t entries =
        info.coloursUsed != 0 ? info.coloursUsed : info.bits == 4 ? 16 : info.bits == 8 ? 256 : 0;
    // Rows are padded to whole 4-byte words. For example, 3 pixels at 4 bits are 12 bits, which
    // take 4 bytes; 7 pixels at 8 bits take 8 bytes.
    const std::size_t stride = (static_cast<std::size_t>(info.width) * info.bits + 31) / 32 * 4;
    // Table entries are 4 bytes each. Pixel bytes stay below the table size plus 2, so an 8-bit
    // picture with coloursUsed 5 holds indices 5 and 6, past its table. offsetZero passes 0 in
    // place of testing::bitsAfterTable.
    return testing::bmp(info, pattern(entries, 4, 256),
                        pattern(stride * static_cast<std::size_t>(info.height), 1, entries != 0 ? entries + 2 : 256),
                        offsetZero ? 0 : testing::bitsAfterTable);
}

// A seed PCX picture 5 pixels wide and 3 high in the given variant, with a spare byte per line.
Bytes pcxSeed(std::uint8_t bits, std::uint8_t planes) {
    // A plane's line is 5 pixels at the given bits, rounded up, plus one spare byte: 1 bit gives 2
    // bytes, 2 bits 3, 4 bits 4 and 8 bits 6.
    const std::size_t bytesPerLine = (5u * bits + 7) / 8 + 1;
    // xMax and yMax are inclusive, which gives 5 by 3.
    testing::PcxHeader header{.bits = bits, .xMax = 4, .yMax = 2, .planes = planes,
                              .bytesPerLine = static_cast<std::uint16_t>(bytesPerLine)};
    // The 16 header colours take 48 bytes of noise, so header.colours must hold at least 48.
    const Bytes colours = pattern(16, 3, 256);
    std::copy(colours.begin(), colours.end(), header.colours.begin());
    // Each of the 3 rows has one line per plane.
    const Bytes lines = pattern(bytesPerLine * planes * 3, 1, 256);
    // Only the single-plane 8-bit variant is followed by a 256-colour palette of 768 bytes.
    return testing::pcxFile(header, lines, bits == 8 && planes == 1 ? pattern(256, 3, 256) : Bytes{});
}

// The characters' bytes, with no terminating zero.
Bytes text(std::string_view characters) { return {characters.begin(), characters.end()}; }

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the corpus folder, is accepted. Anything else prints the usage and
    // exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto tga = root / "targa";
    const auto bmpFolder = root / "bmp";
    const auto pcx = root / "pcx";
    const auto act = root / "act";
    const auto pal = root / "pal";
    // create_directories makes any missing parents and leaves existing folders alone.
    for (const auto& folder : {tga, bmpFolder, pcx, act, pal}) std::filesystem::create_directories(folder);

    // 20 pixels make the 5 by 4 picture that the writers and targaSeed share.
    const Bytes picture24 = pattern(20, 3, 256);
    const Bytes picture32 = pattern(20, 4, 256);
    // 15 and 20 are 5 pixels of 3 and 4 bytes, so the rows are passed without padding.
    orbiline::WriteTargaFile((tga / "writer-24.tga").string(), {5, 4}, 15, 3, picture24.data());
    orbiline::WriteTargaFile((tga / "writer-32.tga").string(), {5, 4}, 20, 4, picture32.data());
    save(tga / "rle-24.tga", targaSeed({.type = 10}, picture24));
    // Descriptor 40 is 0x28: 8 attribute bits, plus bit 5, which Targa uses for top-to-bottom
    // rows.
    save(tga / "rle-32-top-first.tga", targaSeed({.type = 10, .pixelSize = 32, .descriptor = 40}, picture32));
    save(tga / "true-16.tga", targaSeed({.pixelSize = 16}, pattern(20, 2, 65536)));
    save(tga / "rle-15.tga", targaSeed({.type = 10, .pixelSize = 15}, pattern(20, 2, 65536)));
    save(tga / "grey.tga", targaSeed({.type = 3, .pixelSize = 8}, pattern(20, 1, 256)));
    save(tga / "rle-grey.tga", targaSeed({.type = 11, .pixelSize = 8}, pattern(20, 1, 256)));
    // Pixel values run 0 to 15, while the 12 map entries start at index 4, so indices 0 to 3 fall
    // before the map.
    save(tga / "mapped-8.tga", targaSeed({.type = 1, .firstIndex = 4, .mapLength = 12, .entrySize = 24, .pixelSize = 8},
                                         pattern(20, 1, 16)));
    save(tga / "rle-mapped-8.tga",
         targaSeed({.type = 9, .mapLength = 16, .entrySize = 32, .pixelSize = 8}, pattern(20, 1, 16)));
    // With 300 entries, the 2-byte indices reach past 255.
    save(tga / "mapped-15.tga",
         targaSeed({.type = 1, .mapLength = 300, .entrySize = 15, .pixelSize = 15}, pattern(20, 2, 300)));
    save(tga / "rle-mapped-16.tga",
         targaSeed({.type = 9, .mapLength = 8, .entrySize = 16, .pixelSize = 16}, pattern(20, 2, 8)));
    // 0x40 and 0xA0 set Targa's interleave bits to two-way and four-way; the second also sets
    // top-to-bottom rows.
    save(tga / "interleave-2.tga", targaSeed({.descriptor = 0x40}, pattern(25, 3, 256)));
    save(tga / "interleave-4-rle.tga", targaSeed({.type = 10, .descriptor = 0xA0}, pattern(30, 3, 256)));
    save(tga / "id-field.tga", targaSeed({}, picture24, "sky"));

    // The 48 bytes are 3 rows of 16: 15 bytes for 5 pixels plus one spare, matching the stride of
    // 16 given to the writer.
    const Bytes view = pattern(16 * 3, 1, 256);
    orbiline::WriteBMPFile((bmpFolder / "writer-24.bmp").string(), {5, 3}, 16, 3, view.data());
    save(bmpFolder / "8-bit-offset-zero.bmp", bmpSeed({.width = 7, .height = 3, .bits = 8}, true));
    save(bmpFolder / "8-bit-few-colours.bmp", bmpSeed({.width = 6, .height = 2, .bits = 8, .coloursUsed = 5}, false));
    save(bmpFolder / "4-bit-width-3.bmp", bmpSeed({.width = 3, .height = 4, .bits = 4}, false));
    save(bmpFolder / "4-bit-few-colours.bmp", bmpSeed({.width = 9, .height = 2, .bits = 4, .coloursUsed = 6}, true));
    save(bmpFolder / "24-bit-with-table.bmp", bmpSeed({.width = 3, .height = 3, .coloursUsed = 2}, true));
    // Compression is 1, but bmpSeed still writes plain rows of noise.
    save(bmpFolder / "compressed-8-bit.bmp",
         bmpSeed({.width = 4, .height = 2, .bits = 8, .compression = 1, .coloursUsed = 4}, false));
    save(bmpFolder / "16-bit.bmp", bmpSeed({.width = 4, .height = 2, .bits = 16}, false));
    // Height 0 gives no pixel bytes at all.
    save(bmpFolder / "no-rows.bmp", bmpSeed({.width = 4, .height = 0}, false));

    const auto quake = orbiline::QuakePalette();
    // 15 is again the row size of the 5-pixel 24-bit picture. The palette is dereferenced from the
    // call above.
    orbiline::WritePcxFace((pcx / "writer-8.pcx").string(), {5, 4}, 15, picture24.data(), *quake, 255, false);
    // The variants cover 1, 2, 4 and 8 bits in one plane, plus the plane mixes 3×8, 3×4, 4×1 and
    // 4×2.
    save(pcx / "1-bit.pcx", pcxSeed(1, 1));
    save(pcx / "2-bit.pcx", pcxSeed(2, 1));
    save(pcx / "4-bit.pcx", pcxSeed(4, 1));
    save(pcx / "8-bit.pcx", pcxSeed(8, 1));
    save(pcx / "3-planes-8-bit.pcx", pcxSeed(8, 3));
    save(pcx / "3-planes-4-bit.pcx", pcxSeed(4, 3));
    save(pcx / "4-planes-1-bit.pcx", pcxSeed(1, 4));
    save(pcx / "4-planes-2-bit.pcx", pcxSeed(2, 4));

    // 256 triples fill 768 bytes and 100 triples fall short of that. 770 bytes is neither whole
    // triples nor within 768, and a single byte is less than one triple, so these are the edges of
    // the 1 to 256 colour rule in checkColours.
    save(act / "full.act", pattern(256, 3, 256));
    save(act / "100-entries.act", pattern(100, 3, 256));
    save(act / "770-bytes.act", pattern(770, 1, 256));
    save(act / "one-byte.act", {7});
    // JASC text palettes: CRLF lines with a count of 4, values outside 0 to 255 and beyond 32
    // bits, a count above 256, fewer triples than counted, and a header with no count.
    save(pal / "jasc.pal", text("JASC-PAL\r\n0100\r\n4\r\n255 0 0\r\n0 255 0\r\n0 0 255\r\n17 34 51\r\n"));
    save(pal / "large-numbers.pal", text("JASC-PAL\n0100\n2\n256 -1 99999999999\n300 400 500\n"));
    save(pal / "count-above-256.pal", text("JASC-PAL\n0100\n1000\n1 2 3\n4 5 6\n"));
    save(pal / "fewer-triples.pal", text("JASC-PAL\n0100\n16\n1 2 3\n4 5\n"));
    save(pal / "no-count.pal", text("JASC-PAL\n0100\n"));
    return 0;
}

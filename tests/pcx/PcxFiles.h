#pragma once

// PCX files made byte by byte, for tests and fuzz seeds. Header-only.

#include "images/PictureFileIo.h"
#include "support/PictureFiles.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orbiline::testing {

struct PcxHeader {
    std::uint8_t manufacturer = 10;
    std::uint8_t version = 5;
    std::uint8_t encoding = 1;
    std::uint8_t bits = 8;
    std::int16_t xMin = 0;
    std::int16_t yMin = 0;
    std::int16_t xMax = 0;
    std::int16_t yMax = 0;
    std::uint8_t planes = 1;
    std::uint16_t bytesPerLine = 1;
    std::array<std::uint8_t, 48> colours{};  // the 16-colour palette, red, green, blue
};

inline Bytes pcxHeader(const PcxHeader& header) {
    Bytes bytes(128, 0);
    bytes[0] = header.manufacturer;
    bytes[1] = header.version;
    bytes[2] = header.encoding;
    bytes[3] = header.bits;
    putLittle16(&bytes[4], static_cast<std::uint16_t>(header.xMin));
    putLittle16(&bytes[6], static_cast<std::uint16_t>(header.yMin));
    putLittle16(&bytes[8], static_cast<std::uint16_t>(header.xMax));
    putLittle16(&bytes[10], static_cast<std::uint16_t>(header.yMax));
    putLittle16(&bytes[12], 72);
    putLittle16(&bytes[14], 72);
    std::copy(header.colours.begin(), header.colours.end(), bytes.begin() + 16);
    bytes[65] = header.planes;
    putLittle16(&bytes[66], header.bytesPerLine);
    putLittle16(&bytes[68], 1);
    return bytes;
}

// Run-length data of a whole picture as one stream: runs of up to 63 equal bytes, which may
// run on across the ends of lines; a lone byte below 192 stands for itself.
inline Bytes pcxRuns(const Bytes& decoded) {
    Bytes runs;
    for (std::size_t at = 0; at < decoded.size();) {
        std::size_t run = 1;
        while (run < 63 && at + run < decoded.size() && decoded[at + run] == decoded[at]) ++run;
        if (run > 1 || decoded[at] >= 192) runs.push_back(static_cast<std::uint8_t>(192 + run));
        runs.push_back(decoded[at]);
        at += run;
    }
    return runs;
}

// Samples of bits each packed into a line of bytesPerLine bytes, leftmost in the top bits.
inline Bytes packLine(const std::vector<std::uint32_t>& samples, unsigned bits, std::size_t bytesPerLine) {
    Bytes line(bytesPerLine, 0);
    for (std::size_t x = 0; x < samples.size(); ++x) {
        const std::size_t bit = x * bits;
        line[bit / 8] |= static_cast<std::uint8_t>(samples[x] << (8 - bits - bit % 8));
    }
    return line;
}

// A whole file: header, the decoded lines run-length encoded, and a 256-colour palette after
// the marker 12 when one is given.
inline Bytes pcxFile(const PcxHeader& header, const Bytes& decoded, const Bytes& palette = {}) {
    Bytes file = pcxHeader(header);
    const Bytes runs = pcxRuns(decoded);
    file.insert(file.end(), runs.begin(), runs.end());
    if (!palette.empty()) {
        file.push_back(12);
        file.insert(file.end(), palette.begin(), palette.end());
    }
    return file;
}

}  // namespace orbiline::testing

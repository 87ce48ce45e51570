#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orbiline::fuzzing {

// Run-length packets of a Targa picture: runs of two or more equal pixels become run packets,
// everything else literal packets; packets run on across the ends of rows.
inline std::vector<std::uint8_t> encodeRunLength(const std::uint8_t* pixels, std::size_t count,
                                                 std::size_t pixelBytes) {
    auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(pixels + a * pixelBytes, pixels + b * pixelBytes, pixelBytes) == 0;
    };
    std::vector<std::uint8_t> packets;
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

}  // namespace orbiline::fuzzing

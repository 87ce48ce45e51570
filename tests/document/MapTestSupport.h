#pragma once

#include "document/SixImage.h"

#include <cstdint>
#include <cstring>

namespace orbiline::testing {

inline bool samePixels(const BGRImage& a, const BGRImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width) * 3) != 0) return false;
    return true;
}

// Every face gets its own pattern, so that exchanged or turned faces are told apart; seed makes
// maps told apart too.
inline void paintFaces(SixImage& map, int seed = 0) {
    for (int index = 0; index < faceCount; ++index) {
        BGRImage& face = *map.face(index);
        for (int y = 0; y < face.height; ++y)
            for (int x = 0; x < face.width; ++x) {
                std::uint8_t* pixel = face.row(y) + x * 3;
                pixel[0] = static_cast<std::uint8_t>(index * 40 + seed);
                pixel[1] = static_cast<std::uint8_t>(x * 9);
                pixel[2] = static_cast<std::uint8_t>(y * 13);
            }
    }
}

}  // namespace orbiline::testing

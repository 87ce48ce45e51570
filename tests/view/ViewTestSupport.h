#pragma once

#include "support/Pixels.h"
#include "view/PaintedSixImage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orbiline::testing {

// An index into a byte vector from the ints a test counts with.
constexpr std::size_t at(long index) { return static_cast<std::size_t>(index); }

// Neighbouring texels and faces all differ.
inline Bgr scrambled(int face, int column, int row) {
    return {static_cast<std::uint8_t>(column * 7 + row * 13 + face),
            static_cast<std::uint8_t>(column * 3 + row * 5 + face * 50),
            static_cast<std::uint8_t>(column ^ row)};
}

// A document of six square faces, each pixel coloured by paint(face, column, row).
inline std::unique_ptr<PaintedSixImage> paintedMap(
    int side, const std::function<Bgr(int, int, int)>& paint) {
    auto map = std::make_unique<PaintedSixImage>(ImageSize{side, side}, ImageSize{side, side});
    for (int f = 0; f < 6; ++f) {
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                setPixel(*map->face(f), column, row, paint(f, column, row));
            }
        }
    }
    return map;
}

inline void lookAt(PaintedSixImage& map, ViewAngles angles, FieldOfView fieldOfView) {
    map.setHAngle(angles.h);
    map.setVAngle(angles.v);
    map.setFOV(fieldOfView);
}

// Every face's bytes, to compare a map before and after.
inline std::vector<std::vector<std::uint8_t>> faceBytes(const SixImage& map) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (int f = 0; f < 6; ++f) {
        const BGRImage& face = *map.face(f);
        bytes.emplace_back(face.pixels, face.pixels + face.byteCount());
    }
    return bytes;
}

// A picture pixel of the document as R, G, B, mark; y counts from the top.
inline std::array<std::uint8_t, 4> picturePixel(const PaintedSixImage& map, int x, int y) {
    const std::uint8_t* p =
        map.picture() + (static_cast<std::ptrdiff_t>(y) * map.pictureSize().width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace orbiline::testing

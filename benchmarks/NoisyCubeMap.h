#pragma once

#include "view/PaintedSixImage.h"

#include <memory>
#include <random>

namespace orbiline::benchmarks {

// Six 1024 × 1024 faces of noise, so that no cache or run of equal pixels flatters a sampler.
inline std::unique_ptr<PaintedSixImage> noisyCubeMap() {
    constexpr ImageSize faceSize{1024, 1024};
    auto map = std::make_unique<PaintedSixImage>(faceSize, faceSize);
    std::mt19937 random(1024);
    for (int f = 0; f < 6; ++f) {
        BGRImage& face = *map->face(f);
        for (std::size_t i = 0; i < face.byteCount(); ++i) face.pixels[i] = static_cast<std::uint8_t>(random());
    }
    return map;
}

}  // namespace orbiline::benchmarks

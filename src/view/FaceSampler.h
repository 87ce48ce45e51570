#pragma once

#include "view/Rotation.h"

#include <array>
#include <cstdint>

namespace orbiline {

class SixImage;

struct FaceTexel {
    int face = 0;
    std::int32_t row = 0;  // from the bottom of the face image
    std::int32_t column = 0;
    friend bool operator==(const FaceTexel&, const FaceTexel&) = default;
};

// Nearest-texel sampling of the six faces along directions from the cube's centre. Holds only
// views of the faces: the map must outlive it and keep its faces.
class FaceSampler {
public:
    explicit FaceSampler(const SixImage& map);

    // The face a direction (not necessarily of unit length, never zero) meets, and the texel.
    FaceTexel lookupFace(Vector direction) const;

    // Samples start, start + step, start + 2·step, ... and writes 3 bytes (blue, green, red) for
    // each, `stride` bytes apart.
    void castRays(Vector start, Vector step, std::int32_t count, std::int32_t stride,
                  std::uint8_t* output) const;

private:
    struct Face {
        const std::uint8_t* pixels;
        std::int32_t stride;
        std::int32_t width;
        std::int32_t height;
        float halfWidth;
        float halfHeight;
    };

    const std::uint8_t* texel(int face, std::int32_t row, std::int32_t column) const;

    std::array<Face, 6> faces_;
};

}  // namespace orbiline

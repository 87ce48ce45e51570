#include "view/FaceSampler.h"

#include "document/SixImage.h"

#include <cmath>
#include <cstring>

namespace orbiline {

namespace {

// How a face sees a direction: u = uSign·c[uAxis] / c[dAxis], v = vSign·c[vAxis] / c[dAxis].
struct FaceAxes {
    int dAxis;
    int uAxis;
    float uSign;
    int vAxis;
    float vSign;
    bool positive;  // the face lies on the positive side of dAxis
};

constexpr std::array<FaceAxes, 6> faceAxes = {{
    {2, 0, -1, 1, -1, false},  // front: u = -x/z, v = -y/z
    {2, 0, -1, 1, 1, true},    // back: u = -x/z, v = y/z
    {0, 2, 1, 1, -1, false},   // left: u = z/x, v = -y/x
    {0, 2, 1, 1, 1, true},     // right: u = z/x, v = y/x
    {1, 0, 1, 2, 1, true},     // up: u = x/y, v = z/y
    {1, 0, -1, 2, 1, false},   // down: u = -x/y, v = z/y
}};

int majorFace(float x, float y, float z) {
    const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax >= ay && ax >= az) return x >= 0 ? right : left;
    if (ay >= ax && ay >= az) return y >= 0 ? up : down;
    return z >= 0 ? back : front;
}

// Nearest texel centre, ties to even, kept on the face.
std::int32_t texelIndex(float coordinate, float half, std::int32_t size) {
    const float index = std::nearbyint((coordinate + 1.0f) * half - 0.5f);
    if (!(index >= 0.0f)) return 0;
    if (index > static_cast<float>(size - 1)) return size - 1;
    return static_cast<std::int32_t>(index);
}

// Faces that are missing read as black rather than failing the whole picture.
constexpr std::uint8_t blackTexel[4] = {0, 0, 0, 0};

}  // namespace

FaceSampler::FaceSampler(const SixImage& map) {
    for (int i = 0; i < 6; ++i) {
        const BGRImage* image = map.face(i);
        Face& face = faces_[static_cast<std::size_t>(i)];
        if (image == nullptr || image->width < 1 || image->height < 1) {
            face = {blackTexel, 0, 1, 1, 0.5f, 0.5f};
        } else {
            face = {image->pixels, image->stride, image->width, image->height,
                    static_cast<float>(image->width) / 2, static_cast<float>(image->height) / 2};
        }
    }
}

const std::uint8_t* FaceSampler::texel(int face, std::int32_t row, std::int32_t column) const {
    const Face& f = faces_[static_cast<std::size_t>(face)];
    return f.pixels + static_cast<std::ptrdiff_t>(row) * f.stride +
           static_cast<std::ptrdiff_t>(column) * 3;
}

FaceTexel FaceSampler::lookupFace(Vector direction) const {
    const float c[3] = {direction.x, direction.y, direction.z};
    const int face = majorFace(c[0], c[1], c[2]);
    const FaceAxes& axes = faceAxes[static_cast<std::size_t>(face)];
    const Face& f = faces_[static_cast<std::size_t>(face)];
    const float d = c[axes.dAxis];
    const float u = axes.uSign * c[axes.uAxis] / d;
    const float v = axes.vSign * c[axes.vAxis] / d;
    return {face, texelIndex(v, f.halfHeight, f.height), texelIndex(u, f.halfWidth, f.width)};
}

void FaceSampler::castRays(Vector start, Vector step, std::int32_t count, std::int32_t stride,
                           std::uint8_t* output) const {
    float c[3] = {start.x, start.y, start.z};
    const float s[3] = {step.x, step.y, step.z};
    std::int32_t remaining = count;
    while (remaining > 0) {
        const FaceTexel first = lookupFace({c[0], c[1], c[2]});
        const std::uint8_t* from = texel(first.face, first.row, first.column);
        output[0] = from[0];
        output[1] = from[1];
        output[2] = from[2];
        output += stride;
        --remaining;

        // Along one face, u and v are ratios of running sums: no lookup and one reciprocal each.
        const FaceAxes& axes = faceAxes[static_cast<std::size_t>(first.face)];
        const Face& f = faces_[static_cast<std::size_t>(first.face)];
        // Run in the face's own sign, so that one comparison tells a sample in front of the face.
        const float sign = axes.positive ? 1.0f : -1.0f;
        float d = sign * c[axes.dAxis], u = sign * axes.uSign * c[axes.uAxis],
              v = sign * axes.vSign * c[axes.vAxis];
        const float dd = sign * s[axes.dAxis], du = sign * axes.uSign * s[axes.uAxis],
                    dv = sign * axes.vSign * s[axes.vAxis];
        // Locals, because the byte stores below could alias anything the compiler has to reload.
        const float width = static_cast<float>(f.width), height = static_cast<float>(f.height);
        const float halfWidth = f.halfWidth, halfHeight = f.halfHeight;
        const std::uint8_t* const pixels = f.pixels;
        const std::ptrdiff_t rowBytes = f.stride;
        while (remaining > 0) {
            d += dd;
            u += du;
            v += dv;
            // A step so long that it passes behind the viewer must not wrap onto this face.
            if (!(d > 0)) break;
            const float r = 1.0f / d;
            const float column = (u * r + 1.0f) * halfWidth;
            const float row = (v * r + 1.0f) * halfHeight;
            if (!(column > -1.0f && column < width && row > -1.0f && row < height)) break;
            const std::uint8_t* pixel = pixels + static_cast<std::int32_t>(row) * rowBytes +
                                        static_cast<std::int32_t>(column) * 3;
            std::memcpy(output, pixel, 3);
            output += stride;
            --remaining;
        }
        d *= sign;
        u *= sign;
        v *= sign;
        c[axes.dAxis] = d;
        c[axes.uAxis] = axes.uSign * u;
        c[axes.vAxis] = axes.vSign * v;
    }
}

}  // namespace orbiline

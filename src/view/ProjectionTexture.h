#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orbiline {

inline constexpr std::int32_t projectionTileSide = 256;
// One tile with a border texel on every side, so that bilinear sampling at its edges reads the
// neighbouring picture pixels and tiles meet without a seam.
inline constexpr std::int32_t projectionTextureSide = projectionTileSide + 2;
inline constexpr std::size_t projectionTextureBytes =
    std::size_t{projectionTextureSide} * projectionTextureSide * 4;

// Bottom and right exclusive.
struct PictureTile {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
};

// Fills the texels of one tile of a picture (R, G, B, mark; top-down rows of `width` pixels):
// texel (k, c) takes picture pixel (top - 1 + k, left - 1 + c), clamped into the picture.
// Returns whether any texel it filled carries a mark.
bool fillTileTexture(const std::uint8_t* picture, std::int32_t width, std::int32_t height,
                     const PictureTile& tile, std::span<std::uint8_t, projectionTextureBytes> texture);

// Older generic software renderers draw textures one step too dark; they are known by these.
bool isGenericRenderer(std::string_view vendor, std::string_view version);
// Lifts each colour channel of every marked texel by one, leaving 255 alone.
void applyGenericRendererCorrection(std::span<std::uint8_t> texels);

}  // namespace orbiline

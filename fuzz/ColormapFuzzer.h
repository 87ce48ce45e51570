#pragma once

#include "pcx/Palette.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace orbiline::fuzzing {

// Whatever a colormap reader makes of its input must be a palette that every query can use.
inline void usePalette(const std::unique_ptr<Palette>& palette) {
    if (!palette) return;
    if (palette->count() < 1 || palette->count() > Palette::largestCount) std::abort();
    const std::uint8_t white[3] = {255, 255, 255};
    if (palette->MapColor(white) >= palette->count()) std::abort();
    DitherError passed{};
    const std::uint8_t index = palette->DitherStep(white, {-300, 0, 300}, 255, passed);
    if (index >= palette->count()) std::abort();
}

}  // namespace orbiline::fuzzing

#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace orbiline::fuzzing {

// Whatever a colormap reader makes of its input must be 1 to 256 whole colours. Building the
// palette itself takes long enough to slow fuzzing to a crawl; the tests build palettes of every
// size.
inline void checkColours(const std::optional<std::vector<std::uint8_t>>& rgb) {
    if (rgb && (rgb->empty() || rgb->size() % 3 != 0 || rgb->size() > 768)) std::abort();
}

}  // namespace orbiline::fuzzing

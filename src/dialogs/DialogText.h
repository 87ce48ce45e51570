#pragma once

// Reading and writing the numbers of the editor's own dialogs.

#include <cstdint>
#include <string>
#include <string_view>

namespace orbiline {

// The dialogs read no more of an edit than this.
inline constexpr std::size_t editReadLimit = 19;

// The edit's text as far as the dialogs read it.
std::string_view editHead(std::string_view text);

// The decimal number at the start of text the way C's atoi reads it: leading blanks, a sign,
// then digits up to the first other character; 0 without digits. Numbers beyond 32 bits stop at
// the nearest end of the range instead of wrapping.
std::int32_t leadingNumber(std::string_view text);

// A number with that many decimals after a point, whatever locale the window system has set
// (it sets the user's, and printf would follow it).
std::string fixedDecimals(double value, int decimals);
// Megabytes of 1048576 bytes with one decimal and " MB", as the size estimates show them.
std::string megabytes(double bytes);

// A cube map's cost: 3 bytes a pixel, 6 faces.
constexpr double cubeMapBytes(std::int32_t width, std::int32_t height) {
    return double(width) * double(height) * 18.0;
}

}  // namespace orbiline

/*
 * Parses and formats the dialogs' numbers. editHead cuts edit text to 19 characters, and
 * leadingNumber reads an atoi-style number that saturates at the int32 range. fixedDecimals and
 * megabytes write fixed-point text through to_chars, independent of locale.
 */
#include "dialogs/DialogText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace orbiline {

std::string_view editHead(std::string_view text) { return text.substr(0, std::min(text.size(), editReadLimit)); }

std::int32_t leadingNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && std::string_view(" \t\n\v\f\r").find(text[at]) != std::string_view::npos) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Digits accumulate in 64 bits, capped at 2^31, so long digit strings cannot overflow.
    // "-2147483648" negates to exactly the int32 minimum, and "99999999999" clamps to 2147483647.
    constexpr std::int64_t beyond = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min(value * 10 + (text[at] - '0'), beyond);
    if (negative) value = -value;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string fixedDecimals(double value, int decimals) {
    std::array<char, 64> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    // A formatting failure gives "?".
    return error == std::errc() ? std::string(text.data(), end) : std::string("?");
}

std::string megabytes(double bytes) { return fixedDecimals(bytes / 1048576.0, 1) + " MB"; }

}  // namespace orbiline

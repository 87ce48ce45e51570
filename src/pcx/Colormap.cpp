/*
 * Supplies the palette used to write PCX faces, along with the options around it. Stored settings
 * are read first, and run-time overrides kept in a function-local static may replace any of them.
 * A colormap file named ".act" or ".pal" is parsed into red, green, blue triples, which fromRgb
 * reorders into a blue, green, red Palette. GetCurrentPalette caches the palette by colormap name
 * and falls back to the QuakeII palette when the file gives none.
 */
#include "pcx/Colormap.h"

#include "dialogs/Settings.h"
#include "pcx/QuakePalette.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace orbiline {

namespace {

PcxOptionOverrides& overrides() {
    // Created on first use and kept for the rest of the run; empty until overridePcxOptions is
    // called.
    static PcxOptionOverrides values;
    return values;
}

// Red, green, blue triples as the palette's blue, green, red entries.
std::unique_ptr<Palette> fromRgb(std::span<const std::uint8_t> rgb) {
    // Bytes that do not complete a triple are dropped: 10 bytes give 3 entries.
    std::vector<std::uint8_t> bgr(rgb.size() / 3 * 3);
    for (std::size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = rgb[i + 2];
        bgr[i + 1] = rgb[i + 1];
        bgr[i + 2] = rgb[i];
    }
    return std::make_unique<Palette>(static_cast<std::uint32_t>(bgr.size() / 3), bgr);
}

// Reads the words and numbers of a text palette the way formatted scanning does: blanks and
// line breaks between them count alike.
class PalText {
public:
    // Holds iterators into the caller's bytes, so it must not outlive them.
    explicit PalText(std::span<const std::uint8_t> bytes) : next_(bytes.begin()), end_(bytes.end()) {}

    bool skipWord() {
        skipBlanks();
        // False when only blanks are left, so a missing header word is noticed.
        if (next_ == end_) return false;
        while (next_ != end_ && !std::isspace(*next_)) ++next_;
        return true;
    }

    // A decimal number with an optional sign. Only its low 8 bits are kept, and its size only up
    // to just past limit, so that numbers of any length are read without overflowing.
    struct Number {
        std::uint8_t lowBits = 0;
        bool negative = false;
        std::uint32_t saturated = 0;
    };
    // limit bounds only saturated; lowBits always reflects the full number.
    std::optional<Number> number(std::uint32_t limit) {
        skipBlanks();
        Number value;
        // The sign must touch the digits: "- 5" is not a number.
        if (next_ != end_ && (*next_ == '-' || *next_ == '+')) value.negative = *next_++ == '-';
        if (next_ == end_ || !std::isdigit(*next_)) return std::nullopt;
        std::uint32_t low = 0;
        for (; next_ != end_ && std::isdigit(*next_); ++next_) {
            const auto digit = static_cast<std::uint32_t>(*next_ - '0');
            // Keeps the value modulo 256: "300" gives 44.
            low = (low * 10 + digit) & 0xFFu;
            // Stops growing once past limit, so saturated never exceeds limit × 10 + 9. With limit
            // 256, "99999" stops at 999.
            value.saturated = value.saturated > limit ? value.saturated : value.saturated * 10 + digit;
        }
        // A negative value wraps: "-1" gives 255.
        value.lowBits = static_cast<std::uint8_t>(value.negative ? (256 - low) & 0xFFu : low);
        return value;
    }

private:
    void skipBlanks() {
        while (next_ != end_ && std::isspace(*next_)) ++next_;
    }

    std::span<const std::uint8_t>::iterator next_;
    std::span<const std::uint8_t>::iterator end_;
};

}  // namespace

void overridePcxOptions(PcxOptionOverrides values) { overrides() = std::move(values); }

PcxOptions storedPcxOptions() {
    PcxOptions options;
    // An unread colormap setting means the QuakeII palette.
    if (!ReadSettingString("PCXColormap", options.colormap, false, true)) options.colormap.clear();
    // Starts from the value NumberSetting gives for a missing setting before the stored one is
    // read.
    std::uint32_t dither = NumberSetting("PCXDither").missingNumber();
    ReadSettingNumber("PCXDither", dither, false, true);
    options.dither = dither;
    std::uint32_t resize = NumberSetting("PCXResize").missingNumber();
    ReadSettingNumber("PCXResize", resize, false, true);
    // Any nonzero stored value means resize.
    options.resize = resize != 0;
    return options;
}

PcxOptions currentPcxOptions() {
    PcxOptions options = storedPcxOptions();
    const PcxOptionOverrides& given = overrides();
    // Each override replaces only its own field; the others keep their stored values.
    if (given.colormap) options.colormap = *given.colormap;
    if (given.dither) options.dither = *given.dither;
    if (given.resize) options.resize = *given.resize;
    return options;
}

std::unique_ptr<Palette> QuakePalette() { return fromRgb(quakePaletteRgb); }

std::optional<std::vector<std::uint8_t>> ActColours(std::span<const std::uint8_t> bytes) {
    // Reads at most 768 bytes, that is 256 triples, in whole triples: a 772-byte file uses 768 and
    // a 2-byte one gives none.
    const std::size_t used = std::min<std::size_t>(bytes.size(), 768) / 3 * 3;
    if (used == 0) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
}

std::optional<std::vector<std::uint8_t>> PalColours(std::span<const std::uint8_t> bytes) {
    PalText text(bytes);
    // The two header words are skipped without checking what they say.
    if (!text.skipWord() || !text.skipWord()) return std::nullopt;
    const auto count = text.number(Palette::largestCount);
    // A count that is missing, negative or 0 gives none; "+5" is accepted.
    if (!count || count->negative || count->saturated == 0) return std::nullopt;
    // A count above largestCount is cut to it.
    const std::uint32_t entries = std::min(count->saturated, Palette::largestCount);
    // Zero-filled, so entries the file does not reach stay black.
    std::vector<std::uint8_t> rgb(std::size_t{entries} * 3, 0);
    std::size_t read = 0;
    for (; read < rgb.size(); ++read) {
        // Limit 0 because only lowBits is used for colours.
        const auto value = text.number(0);
        // Reading stops at the first item that is not a number.
        if (!value) break;
        rgb[read] = value->lowBits;
    }
    // At least one full triple must be read; 4 values give two entries, the second partly black.
    if (read < 3) return std::nullopt;
    return rgb;
}

std::unique_ptr<Palette> PaletteFromAct(std::span<const std::uint8_t> bytes) {
    const auto rgb = ActColours(bytes);
    return rgb ? fromRgb(*rgb) : nullptr;
}

std::unique_ptr<Palette> PaletteFromPal(std::span<const std::uint8_t> bytes) {
    const auto rgb = PalColours(bytes);
    return rgb ? fromRgb(*rgb) : nullptr;
}

std::unique_ptr<Palette> LoadColormap(const std::string& name) {
    // Only exact lower-case endings count.
    const bool act = name.ends_with(".act");
    if (!act && !name.ends_with(".pal")) return nullptr;
    platform::WholeFile file;
    // Any read status but ok gives none.
    if (file.read(name) != platform::WholeFile::Status::ok) return nullptr;
    return act ? PaletteFromAct(file.bytes()) : PaletteFromPal(file.bytes());
}

std::shared_ptr<const Palette> GetCurrentPalette() {
    static std::shared_ptr<const Palette> cached;
    static std::string cachedName;
    const std::string name = currentPcxOptions().colormap;
    // cached is empty only before the first call; afterwards it always holds a palette.
    if (cached && name == cachedName) return cached;
    // The name is kept even when its file cannot be used, so that it is not tried again.
    cachedName = name;
    std::shared_ptr<const Palette> palette = LoadColormap(name);
    // A colormap that cannot be loaded falls back to the QuakeII palette, which is cached under
    // the failing name.
    cached = palette ? std::move(palette) : QuakePalette();
    return cached;
}

}  // namespace orbiline

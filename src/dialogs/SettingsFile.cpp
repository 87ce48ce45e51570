/*
 * Parses settings text into lines and writes it back. Only the lines that are set change, and
 * every other line keeps its exact text. The constructor splits the text at each '\n' into Line
 * records. Each record keeps the line's text and, for a "Name = value" line, the name and the
 * parsed value, which is none when the value is damaged. find and set both use the last line whose
 * name matches, ignoring case. set replaces that line with freshly formatted text, or appends a
 * new line. text() joins the lines again and keeps whether the input ended with a line break. A
 * value is either a quoted string with escapes or a 32-bit number.
 */
#include "dialogs/SettingsFile.h"

#include <algorithm>
#include <cstddef>

namespace orbiline {

namespace {

// Written only as the first line of a file that had no lines at all.
constexpr std::string_view header =
    "# Orbiline settings. One value a line: Name = \"text\" or Name = number.";

// Counting '\r' as blank lets lines ending in "\r\n" parse. The '\r' stays in the kept text and is
// written back unchanged.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

// Only ASCII letters are folded. Bytes at 0x80 and above compare as they are.
char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Comparing with both ends means names of different lengths never match.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

// parseNumber uses this for decimal digits too, where digit >= base rejects a to f.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void skipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && isBlank(text[at])) ++at;
}

// Expects at on the opening quote and leaves it just past the closing one. An unknown escape, a
// '\' at the very end, a \x with fewer than two hex digits after it, or a missing closing quote
// gives none. "\x4a" gives the byte 0x4A.
std::optional<std::string> parseText(std::string_view text, std::size_t& at) {
    std::string value;
    ++at;  // the opening quote
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '"') return value;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (at == text.size()) return std::nullopt;
        switch (const char escaped = text[at++]) {
        case '\\':
        case '"': value += escaped; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'x': {
            if (at + 2 > text.size()) return std::nullopt;
            const int high = hexDigit(text[at]);
            const int low = hexDigit(text[at + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            value += static_cast<char>(high * 16 + low);
            at += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return std::nullopt;  // no closing quote
}

// Decimal, negative decimal (read as its 32-bit two's complement) or 0x hexadecimal.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::size_t& at) {
    const bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    int base = 10;
    // "0x" counts only without a minus. "-0x10" reads the 0, stops at 'x', and parseValue then
    // rejects the 'x' that follows.
    if (!negative && at + 1 < text.size() && text[at] == '0' && lowerCase(text[at + 1]) == 'x') {
        base = 16;
        at += 2;
    }
    // Checking after every digit keeps the value within 64 bits. "4294967296" and "-2147483649"
    // give none, while "-2147483648" is accepted.
    const std::uint64_t limit = negative ? 0x80000000u : 0xFFFFFFFFu;
    std::uint64_t value = 0;
    const std::size_t first = at;
    for (; at < text.size(); ++at) {
        const int digit = hexDigit(text[at]);
        if (digit < 0 || digit >= base) break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > limit) return std::nullopt;
    }
    // A lone "-" or "0x" with no digits after it gives none.
    if (at == first) return std::nullopt;
    const auto number = static_cast<std::uint32_t>(value);
    // "-1" gives 0xFFFFFFFF.
    return negative ? static_cast<std::uint32_t>(0u - number) : number;
}

// at is taken by value, so the caller's position is not moved.
std::optional<SettingValue> parseValue(std::string_view text, std::size_t at) {
    std::optional<SettingValue> value;
    if (at < text.size() && text[at] == '"') {
        if (auto parsed = parseText(text, at)) value = std::move(*parsed);
    } else if (auto parsed = parseNumber(text, at)) {
        value = *parsed;
    }
    if (!value) return std::nullopt;
    // Only blanks and a comment may follow.
    skipBlanks(text, at);
    // "12 # note" is accepted, while "12 34" and "12x" give none.
    if (at < text.size() && text[at] != '#') return std::nullopt;
    return value;
}

// The length of the well-formed UTF-8 character at `at` that is not plain ASCII, or 0.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text also gives 0.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

// Quoted, with every byte that is not printable text written as an escape, so that the file
// stays valid UTF-8 on one line and any bytes come back unchanged.
std::string quoted(std::string_view text) {
    // The byte 0x7F, a lone 0xC3, or any control byte other than \n, \r and \t is written as
    // "\xHH". parseText turns that back into the same byte.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string result = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            result += '\\';
            result += c;
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\r') {
            result += "\\r";
        } else if (c == '\t') {
            result += "\\t";
        } else if (byte >= 0x20 && byte < 0x7F) {
            result += c;
        } else if (const std::size_t length = byte >= 0x80 ? characterLength(text, at) : 0; length > 0) {
            result.append(text.substr(at, length));
            at += length;
            continue;
        } else {
            result += "\\x";
            result += digits[byte >> 4];
            result += digits[byte & 15];
        }
        ++at;
    }
    result += '"';
    return result;
}

}  // namespace

// Numbers are written as unsigned decimal, so -1 is stored as 4294967295, which parseNumber reads
// back to the same 32 bits.
std::string formatSettingLine(std::string_view name, const SettingValue& value) {
    std::string line(name);
    line += " = ";
    if (const auto* text = std::get_if<std::string>(&value)) {
        line += quoted(*text);
    } else {
        line += std::to_string(std::get<std::uint32_t>(value));
    }
    return line;
}

SettingsFile::SettingsFile(std::string_view text) {
    // "a\nb" gives the lines "a" and "b" with no final break, "a\n" gives the single line "a" with
    // one, and empty text gives no lines.
    endsWithLineBreak_ = text.empty() || text.back() == '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without '\n' runs to the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        Line line{std::string(text.substr(start, end - start)), {}, {}};
        start = end + 1;

        const std::string_view view = line.text;
        std::size_t at = 0;
        skipBlanks(view, at);
        const std::size_t nameStart = at;
        while (at < view.size() && isNameCharacter(view[at])) ++at;
        const std::size_t nameEnd = at;
        skipBlanks(view, at);
        // A line is a setting only when a non-empty name is followed by '='. Comments and blank
        // lines keep an empty name. A named line whose value is damaged still hides earlier lines
        // of that name.
        if (nameEnd > nameStart && at < view.size() && view[at] == '=') {
            skipBlanks(view, ++at);
            line.name = view.substr(nameStart, nameEnd - nameStart);
            line.value = parseValue(view, at);
        }
        lines_.push_back(std::move(line));
    }
}

const SettingsFile::Line* SettingsFile::lineNamed(std::string_view name) const {
    // Searching from the end makes the last line of a name the one that is read and replaced.
    // Earlier lines of that name stay as they are.
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
        if (!line->name.empty() && sameName(line->name, name)) return &*line;
    }
    return nullptr;
}

std::optional<SettingValue> SettingsFile::find(std::string_view name) const {
    const Line* line = lineNamed(name);
    return line != nullptr ? line->value : std::nullopt;
}

void SettingsFile::set(std::string_view name, const SettingValue& value) {
    Line replacement{formatSettingLine(name, value), std::string(name), value};
    if (const Line* line = lineNamed(name)) {
        // The pointer into lines_ is turned back into an index so that the line can be replaced in
        // place.
        lines_[static_cast<std::size_t>(line - lines_.data())] = std::move(replacement);
        return;
    }
    if (lines_.empty()) lines_.push_back({std::string(header), {}, {}});
    lines_.push_back(std::move(replacement));
    // An appended setting ends the file with a line break.
    endsWithLineBreak_ = true;
}

std::string SettingsFile::text() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].text;
        // A break always goes between lines, and after the last line only when the text had one
        // there.
        if (i + 1 < lines_.size() || endsWithLineBreak_) text += '\n';
    }
    return text;
}

}  // namespace orbiline

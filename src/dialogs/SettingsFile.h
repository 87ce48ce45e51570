#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orbiline {

// A value keeps its type: a text or a 32-bit number.
using SettingValue = std::variant<std::string, std::uint32_t>;

// The text of one settings file, line by line. A line is a comment, a value
// (NAME = "text" or NAME = number) or anything else, which is kept but means nothing; a damaged
// line never spoils another one. Changing a value rewrites its own line alone, so comments,
// unknown values and lines that cannot be read survive every write.
class SettingsFile {
public:
    SettingsFile() = default;
    explicit SettingsFile(std::string_view text);

    // The value of the last line with that name (names ignore ASCII case); nothing when no line
    // has it or that line's value cannot be read.
    std::optional<SettingValue> find(std::string_view name) const;
    // Replaces the value of the line that find() reads, or adds a line at the end.
    void set(std::string_view name, const SettingValue& value);

    std::string text() const;

private:
    struct Line {
        std::string text;                    // as it stood in the file, without the '\n'
        std::string name;                    // empty: not a value line
        std::optional<SettingValue> value;   // nothing: a value line whose value is damaged
    };

    const Line* lineNamed(std::string_view name) const;

    std::vector<Line> lines_;
    bool endsWithLineBreak_ = true;
};

// The line that holds a value, as the writer makes it.
std::string formatSettingLine(std::string_view name, const SettingValue& value);

}  // namespace orbiline

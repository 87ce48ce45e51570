// Batch work on cube maps with the editor's own code: converting sets and telling what they hold.

#include "document/FileTypes.h"
#include "document/SixImage.h"
#include "images/GLDIBImage.h"
#include "images/IoException.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orbiline;

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

constexpr const char* usageText =
    "Usage:\n"
    "  orbiline-tool convert SRC DST [--type N]\n"
    "      Opens the cube map that the face file SRC belongs to and saves it as the set named\n"
    "      by DST (out/sky and out/skyft.tga both write out/skyft.tga ... out/skydn.tga).\n"
    "      N is the file type to save with (default 0); a DST that only fits another type\n"
    "      switches to that type.\n"
    "  orbiline-tool info SET\n"
    "      Prints each face file of the set, its size, and whether it was read or filled white.\n"
    "  orbiline-tool --help\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a wrong command line.\n";

struct UsageError {
    std::string message;
};

std::string fileTypeList() {
    std::string list;
    const auto filters = fileTypes().saveFilters();
    for (std::size_t i = 0; i < filters.size(); ++i)
        list += "  " + std::to_string(i) + "  " + filters[i].description + " (" + filters[i].pattern + ")\n";
    return list;
}

int parseType(std::string_view text) {
    int type = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), type);
    if (error != std::errc() || end != text.data() + text.size() ||
        fileTypes().writable(type) == nullptr)
        throw UsageError{"unknown file type '" + std::string(text) + "'; the types are:\n" +
                         fileTypeList()};
    return type;
}

// Splits the arguments after the command into plain ones and the value of --type.
struct Arguments {
    std::vector<std::string> plain;
    std::optional<int> type;
};

Arguments parseArguments(std::span<char* const> arguments, bool acceptsType) {
    Arguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (acceptsType && argument == "--type") {
            if (i + 1 == arguments.size()) throw UsageError{"--type needs a number"};
            parsed.type = parseType(arguments[++i]);
        } else if (acceptsType && argument.starts_with("--type=")) {
            parsed.type = parseType(argument.substr(7));
        } else if (argument.starts_with("--")) {
            throw UsageError{"unknown option '" + std::string(argument) + "'"};
        } else {
            parsed.plain.emplace_back(argument);
        }
    }
    return parsed;
}

int convert(std::span<char* const> arguments) {
    const Arguments parsed = parseArguments(arguments, true);
    if (parsed.plain.size() != 2) throw UsageError{"convert needs SRC and DST"};
    SixImage map;
    map.openFile(nullptr, -1, parsed.plain[0]);
    map.path = parsed.plain[1];
    map.fileType = saveTypeForName(map.path, parsed.type.value_or(0));
    map.writeFaces();
    return 0;
}

int info(std::span<char* const> arguments) {
    const Arguments parsed = parseArguments(arguments, false);
    if (parsed.plain.size() != 1) throw UsageError{"info needs one SET"};
    SixImage map;
    map.openFile(nullptr, -1, parsed.plain[0]);
    for (int file = 0; file < faceCount; ++file) {
        const OpenedFile& opened = map.openedFiles()[static_cast<std::size_t>(file)];
        const BGRImage& image = *map.face(faceOfFile(file));
        std::printf("%s\t%d x %d\t%s\n", opened.fileName.c_str(), image.width, image.height,
                    opened.read ? "read" : "filled white");
    }
    return 0;
}

struct Command {
    std::string_view name;
    std::function<int(std::span<char* const>)> run;
};

const Command commands[] = {{"convert", convert}, {"info", info}};

int run(std::span<char* const> arguments) {
    if (arguments.empty()) throw UsageError{"no command given"};
    const std::string_view name = arguments[0];
    if (name == "--help" || name == "-h" || name == "help") {
        std::fputs(usageText, stdout);
        return 0;
    }
    for (const Command& command : commands) {
        if (command.name == name) return command.run(arguments.subspan(1));
    }
    throw UsageError{"unknown command '" + std::string(name) + "'"};
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "orbiline-tool: %s\n\n%s", error.message.c_str(), usageText);
        return exitUsage;
    } catch (const ioException& error) {
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return exitFailure;
    } catch (const GLDIBImageError& error) {
        std::fprintf(stderr, "orbiline-tool: %s\n", error.what());
        return exitFailure;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "orbiline-tool: not enough memory for this cube map\n");
        return exitFailure;
    }
}

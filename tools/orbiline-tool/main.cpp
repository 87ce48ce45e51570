// Batch work on cube maps with the editor's own code: converting sets, telling what they hold,
// and the painting core on files: extracting a view, projecting a painted one back, previews
// and resizing.

#include "document/FileTypes.h"
#include "images/BmpFile.h"
#include "images/GLDIBImage.h"
#include "images/IoException.h"
#include "pcx/Colormap.h"
#include "view/PaintedSixImage.h"
#include "view/ViewRender.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orbiline;

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr std::int32_t largestFaceSide = 8192;

constexpr const char* usageText =
    "Usage:\n"
    "  orbiline-tool convert SRC DST [--type N] [--colormap FILE] [--dither N] [--resize 0|1]\n"
    "      Opens the cube map that the face file SRC belongs to and saves it as the set named\n"
    "      by DST (out/sky and out/skyft.tga both write out/skyft.tga ... out/skydn.tga).\n"
    "      N is the file type to save with (default 0); a DST that only fits another type\n"
    "      switches to that type (out/skyft.pcx: type 1, six PCX and six Targa files).\n"
    "      The PCX faces of type 1 use the PCX settings unless told otherwise, for this run\n"
    "      only: --colormap a .act or .pal palette file (an empty text: the QuakeII palette),\n"
    "      --dither 0 (none) to 255 (every pixel), --resize 1 to scale faces to 256 x 256.\n"
    "  orbiline-tool info SET\n"
    "      Prints each face file of the set, its size, and whether it was read or filled white.\n"
    "  orbiline-tool extract SET OUT.bmp --heading H --pitch P --size WxH\n"
    "      Writes the view the paint program would get: a 24-bit BMP of W x H pixels, each the\n"
    "      average of 2 x 2 rays in linear light, with the view tag in its four corners.\n"
    "  orbiline-tool project SET PAINTED.bmp --heading H --pitch P [--out DST]\n"
    "      Extracts that view again at the painted picture's size, keeps only the pixels that\n"
    "      differ (never the corners), projects them onto the faces and saves the set (in place,\n"
    "      or as the set DST).\n"
    "  orbiline-tool render SET OUT.bmp --heading H --pitch P --size WxH\n"
    "      Writes the 3D display's quick picture: one ray per pixel.\n"
    "  orbiline-tool resize SET --size N [--out DST]\n"
    "      Scales all six faces to N x N pixels (1 to 8192) and saves the set.\n"
    "  orbiline-tool --help\n"
    "\n"
    "Angles are in degrees as the window title shows them: heading 0 forward, 90 right, 180 back,\n"
    "270 left; pitch positive up, from -90 to 90. The field of view is the one \"Paint this view\"\n"
    "uses: the faces' resolution at the centre of the picture (90 x 90 degrees for a picture as\n"
    "large as face 0).\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a wrong command line.\n";

struct UsageError {
    std::string message;
};

struct ColormapError {
    std::string message;
};

std::string fileTypeList() {
    std::string list;
    const auto filters = fileTypes().saveFilters();
    for (std::size_t i = 0; i < filters.size(); ++i)
        list += "  " + std::to_string(i) + "  " + filters[i].description + " (" + filters[i].pattern + ")\n";
    return list;
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int parseType(std::string_view text) {
    const std::optional<int> type = parseNumber<int>(text);
    if (!type || fileTypes().writable(*type) == nullptr)
        throw UsageError{"unknown file type '" + std::string(text) + "'; the types are:\n" +
                         fileTypeList()};
    return *type;
}

double parseAngle(std::string_view option, std::string_view text) {
    const std::optional<double> angle = parseNumber<double>(text);
    if (!angle || !std::isfinite(*angle) || std::fabs(*angle) > 1e6)
        throw UsageError{std::string(option) + " needs an angle in degrees, not '" + std::string(text) + "'"};
    return *angle;
}

ImageSize parsePictureSize(std::string_view text) {
    const std::size_t x = text.find('x');
    const auto width = x == std::string_view::npos ? std::nullopt : parseNumber<std::int32_t>(text.substr(0, x));
    const auto height = x == std::string_view::npos ? std::nullopt : parseNumber<std::int32_t>(text.substr(x + 1));
    if (!width || !height) throw UsageError{"--size needs WIDTHxHEIGHT, not '" + std::string(text) + "'"};
    const ImageSize size{*width, *height};
    if (!canvasSizeFits(size)) throw UsageError{CanvasSizeError(size).what()};
    return size;
}

std::int32_t parseFaceSide(std::string_view text) {
    const auto side = parseNumber<std::int32_t>(text);
    if (!side || *side < 1 || *side > largestFaceSide)
        throw UsageError{"--size needs a face side from 1 to " + std::to_string(largestFaceSide) +
                         " pixels, not '" + std::string(text) + "'"};
    return *side;
}

// The plain arguments and the options of one command; each option takes one value.
struct Arguments {
    std::vector<std::string> plain;
    std::map<std::string, std::string, std::less<>> options;

    bool has(std::string_view name) const { return options.find(name) != options.end(); }
    const std::string& option(std::string_view name) const {
        const auto found = options.find(name);
        if (found == options.end()) throw UsageError{std::string(name) + " is needed"};
        return found->second;
    }
};

Arguments parseArguments(std::span<char* const> arguments, std::span<const std::string_view> accepted) {
    Arguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            parsed.plain.emplace_back(argument);
            continue;
        }
        std::optional<std::string_view> value;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        bool known = false;
        for (const std::string_view name : accepted) known = known || name == argument;
        if (!known) throw UsageError{"unknown option '" + std::string(argument) + "'"};
        if (!value) {
            if (i + 1 == arguments.size()) throw UsageError{std::string(argument) + " needs a value"};
            value = arguments[++i];
        }
        parsed.options[std::string(argument)] = std::string(*value);
    }
    return parsed;
}

void expectPlain(const Arguments& parsed, std::size_t count, const char* what) {
    if (parsed.plain.size() != count) throw UsageError{what};
}

ViewAngles parseView(const Arguments& parsed) {
    return viewFromShown(parseAngle("--heading", parsed.option("--heading")),
                         parseAngle("--pitch", parsed.option("--pitch")));
}

// A document opened from the set SET belongs to, to be saved in place unless --out names another.
std::unique_ptr<PaintedSixImage> openDocument(const std::string& set) {
    auto document = std::make_unique<PaintedSixImage>();
    document->openFile(nullptr, -1, set);
    return document;
}

void saveDocument(PaintedSixImage& document, const std::string& set, const Arguments& parsed) {
    document.path = parsed.has("--out") ? parsed.option("--out") : set;
    document.fileType = saveTypeForName(document.path, 0);
    document.writeFaces();
}

void lookAt(PaintedSixImage& document, ViewAngles view, ImageSize canvas) {
    const FieldOfView fieldOfView = document.calculateNominalFOV(canvas);
    if (!fieldOfView.isSet()) throw UsageError{"this cube map has no face to measure the view against"};
    document.setHAngle(view.h);
    document.setVAngle(view.v);
    document.setFOV(fieldOfView);
}

// --colormap, --dither and --resize take the place of the PCX settings for this run.
void overridePcxSettings(const Arguments& parsed) {
    PcxOptionOverrides overrides;
    if (parsed.has("--colormap")) {
        const std::string& colormap = parsed.option("--colormap");
        if (!colormap.empty() && !LoadColormap(colormap))
            throw ColormapError{"the colormap '" + colormap + "' cannot be used: a readable .act or .pal file is needed"};
        overrides.colormap = colormap;
    }
    if (parsed.has("--dither")) {
        const auto dither = parseNumber<std::uint32_t>(parsed.option("--dither"));
        if (!dither || *dither > 255)
            throw UsageError{"--dither needs a number from 0 to 255, not '" + parsed.option("--dither") + "'"};
        overrides.dither = *dither;
    }
    if (parsed.has("--resize")) {
        const std::string& resize = parsed.option("--resize");
        if (resize != "0" && resize != "1") throw UsageError{"--resize needs 0 or 1, not '" + resize + "'"};
        overrides.resize = resize == "1";
    }
    overridePcxOptions(std::move(overrides));
}

int convert(std::span<char* const> arguments) {
    constexpr std::string_view accepted[] = {"--type", "--colormap", "--dither", "--resize"};
    const Arguments parsed = parseArguments(arguments, accepted);
    expectPlain(parsed, 2, "convert needs SRC and DST");
    const int type = parsed.has("--type") ? parseType(parsed.option("--type")) : 0;
    overridePcxSettings(parsed);
    SixImage map;
    map.openFile(nullptr, -1, parsed.plain[0]);
    map.path = parsed.plain[1];
    map.fileType = saveTypeForName(map.path, type);
    map.writeFaces();
    return 0;
}

int info(std::span<char* const> arguments) {
    const Arguments parsed = parseArguments(arguments, {});
    expectPlain(parsed, 1, "info needs one SET");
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

// SET OUT.bmp --heading H --pitch P --size WxH: the document looking that way at that size.
struct ViewCommand {
    std::unique_ptr<PaintedSixImage> document;
    ViewAngles view;
    ImageSize size;
    std::string output;
};

ViewCommand parseViewCommand(std::span<char* const> arguments, const char* needs) {
    constexpr std::string_view accepted[] = {"--heading", "--pitch", "--size"};
    const Arguments parsed = parseArguments(arguments, accepted);
    expectPlain(parsed, 2, needs);
    ViewCommand command{nullptr, parseView(parsed), parsePictureSize(parsed.option("--size")), parsed.plain[1]};
    command.document = openDocument(parsed.plain[0]);
    lookAt(*command.document, command.view, command.size);
    return command;
}

int extract(std::span<char* const> arguments) {
    const ViewCommand command = parseViewCommand(arguments, "extract needs SET and OUT.bmp");
    command.document->extractView(command.size.width, command.size.height);
    command.document->exportPicture(command.output);
    return 0;
}

int project(std::span<char* const> arguments) {
    constexpr std::string_view accepted[] = {"--heading", "--pitch", "--out"};
    const Arguments parsed = parseArguments(arguments, accepted);
    expectPlain(parsed, 2, "project needs SET and PAINTED.bmp");
    const ViewAngles view = parseView(parsed);
    const std::string& paintedName = parsed.plain[1];
    const RawImage painted{std::filesystem::path(paintedName)};
    if (!canvasSizeFits(painted.size())) throw ioException(paintedName, IoErrorKind::reading);
    const auto document = openDocument(parsed.plain[0]);
    lookAt(*document, view, painted.size());
    document->mergeReturnedImage(painted);
    // Marks left standing after the merge are the pixels that were projected.
    std::int64_t changed = 0;
    const ImageSize size = document->pictureSize();
    for (std::int64_t i = 0; i < std::int64_t{size.width} * size.height; ++i) {
        changed += document->picture()[i * 4 + 3] != 0;
    }
    saveDocument(*document, parsed.plain[0], parsed);
    std::printf("%lld painted pixels projected\n", static_cast<long long>(changed));
    return 0;
}

int render(std::span<char* const> arguments) {
    const ViewCommand command = parseViewCommand(arguments, "render needs SET and OUT.bmp");
    RawImage picture(command.size);
    renderView(*command.document, command.view, command.document->getFOV(), picture);
    WriteBMPFile(command.output, command.size, picture.stride, 3, picture.pixels);
    return 0;
}

int resize(std::span<char* const> arguments) {
    constexpr std::string_view accepted[] = {"--size", "--out"};
    const Arguments parsed = parseArguments(arguments, accepted);
    expectPlain(parsed, 1, "resize needs one SET");
    const std::int32_t side = parseFaceSide(parsed.option("--size"));
    const auto document = openDocument(parsed.plain[0]);
    document->resizeFaces({side, side});
    saveDocument(*document, parsed.plain[0], parsed);
    return 0;
}

struct Command {
    std::string_view name;
    int (*run)(std::span<char* const>);
};

const Command commands[] = {{"convert", convert}, {"info", info},       {"extract", extract},
                            {"project", project}, {"render", render}, {"resize", resize}};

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
    } catch (const ColormapError& error) {
        std::fprintf(stderr, "orbiline-tool: %s\n", error.message.c_str());
        return exitFailure;
    } catch (const GLDIBImageError& error) {
        std::fprintf(stderr, "orbiline-tool: %s\n", error.what());
        return exitFailure;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "orbiline-tool: not enough memory for this cube map\n");
        return exitFailure;
    }
}

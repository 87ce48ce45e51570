// Batch work on cube maps with the editor's own code: converting sets, telling what they hold,
// the painting core on files: extracting a view, projecting a painted one back, previews
// and resizing; and reading and writing settings files, which installation writes with it.

#include "dialogs/Settings.h"
#include "document/FileTypes.h"
#include "images/BmpFile.h"
#include "images/GLDIBImage.h"
#include "images/IoException.h"
#include "pcx/Colormap.h"
#include "platform/System.h"
#include "view/PaintedSixImage.h"
#include "view/ViewRender.h"

#include <algorithm>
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

// Runs one command on a cube map set or on settings files: run finds the command by name in a
// table, and each command splits its arguments with parseArguments into plain words and --name
// options, checks them, then opens the set through SixImage or PaintedSixImage, works on it and
// saves it with writeFaces. The view commands set the document's angles and field of view with
// lookAt before extracting, projecting or rendering. Wrong command lines throw UsageError, which
// main answers with the usage text and status 2; unusable files throw FileError, ioException or
// GLDIBImageError and give status 1, as does running out of memory. Arguments are checked before
// the set is read, so a wrong one fails without touching the set's files.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
// Largest face side that resize accepts; the usage text states 8192 as well.
constexpr std::int32_t largestFaceSide = 8192;

// Printed to standard output for --help and to standard error after every usage error.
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
    "  orbiline-tool settings [--file FILE] [NAME...]\n"
    "      Prints NAME=VALUE for each value named (all that are set, when none is named) as the\n"
    "      editor reads them: from the user's settings file, else the machine-wide one; or from\n"
    "      FILE alone. A named value that is missing, of the wrong type or too long: status 1.\n"
    "  orbiline-tool settings --file FILE NAME=VALUE...\n"
    "      Sets the values in the settings file FILE, keeping its other lines, and replaces it at\n"
    "      once; missing folders are made readable by all, as a machine-wide file needs. Texts\n"
    "      are taken as they stand (at most 259 bytes), numbers are 0 to 4294967295. Nothing is\n"
    "      written when any name or value is wrong.\n"
    "  orbiline-tool --help\n"
    "\n"
    "Angles are in degrees as the window title shows them: heading 0 forward, 90 right, 180 back,\n"
    "270 left; pitch positive up, from -90 to 90. The field of view is the one \"Paint this view\"\n"
    "uses: the faces' resolution at the centre of the picture (90 x 90 degrees for a picture as\n"
    "large as face 0).\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a wrong command line.\n";

// Caught in main: the message, then the usage text, then status 2.
struct UsageError {
    std::string message;
};

// A file the command needs cannot be used: exit status 1 with the message.
struct FileError {
    std::string message;
};

// Lists every save filter with its index, for the message of a wrong --type.
std::string fileTypeList() {
    std::string list;
    const auto filters = fileTypes().saveFilters();
    for (std::size_t i = 0; i < filters.size(); ++i)
        list += "  " + std::to_string(i) + "  " + filters[i].description + " (" + filters[i].pattern + ")\n";
    return list;
}

// Gives nullopt instead of throwing, so each caller words its own message; the whole text must be
// read, so "12x" or a trailing space fails.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int parseType(std::string_view text) {
    const std::optional<int> type = parseNumber<int>(text);
    // A number that parses is still refused when fileTypes().writable returns null for it.
    if (!type || fileTypes().writable(*type) == nullptr)
        throw UsageError{"unknown file type '" + std::string(text) + "'; the types are:\n" +
                         fileTypeList()};
    return *type;
}

double parseAngle(std::string_view option, std::string_view text) {
    const std::optional<double> angle = parseNumber<double>(text);
    // NaN and infinities are refused, and so is any angle beyond a million degrees either way.
    if (!angle || !std::isfinite(*angle) || std::fabs(*angle) > 1e6)
        throw UsageError{std::string(option) + " needs an angle in degrees, not '" + std::string(text) + "'"};
    return *angle;
}

ImageSize parsePictureSize(std::string_view text) {
    // Splits at the first 'x': "640x480" gives 640 and 480, while "640x", "x480" and "640x480x2"
    // fail because one side does not parse.
    const std::size_t x = text.find('x');
    const auto width = x == std::string_view::npos ? std::nullopt : parseNumber<std::int32_t>(text.substr(0, x));
    const auto height = x == std::string_view::npos ? std::nullopt : parseNumber<std::int32_t>(text.substr(x + 1));
    if (!width || !height) throw UsageError{"--size needs WIDTHxHEIGHT, not '" + std::string(text) + "'"};
    const ImageSize size{*width, *height};
    // Negative or oversized sizes are left to canvasSizeFits, and the text of CanvasSizeError
    // becomes the message.
    if (!canvasSizeFits(size)) throw UsageError{CanvasSizeError(size).what()};
    return size;
}

std::int32_t parseFaceSide(std::string_view text) {
    const auto side = parseNumber<std::int32_t>(text);
    // Face sides run from 1 to largestFaceSide; 0, negatives and 8193 are refused.
    if (!side || *side < 1 || *side > largestFaceSide)
        throw UsageError{"--size needs a face side from 1 to " + std::to_string(largestFaceSide) +
                         " pixels, not '" + std::string(text) + "'"};
    return *side;
}

// The plain arguments and the options of one command; each option takes one value.
struct Arguments {
    std::vector<std::string> plain;
    // Keyed by the name with its dashes; std::less<> lets string_view names be looked up without
    // building a string.
    std::map<std::string, std::string, std::less<>> options;

    bool has(std::string_view name) const { return options.find(name) != options.end(); }
    // A required option is enforced here, at its first lookup, with a UsageError naming it.
    const std::string& option(std::string_view name) const {
        const auto found = options.find(name);
        if (found == options.end()) throw UsageError{std::string(name) + " is needed"};
        return found->second;
    }
};

// Any argument not starting with "--" is plain, so "-h" or "-5" land among the plain words;
// options take "--name=value" or "--name value", and in the second form the next argument is taken
// whatever it holds, so "--out --size" gives --out the value "--size". A repeated option keeps its
// last value.
Arguments parseArguments(std::span<char* const> arguments, std::span<const std::string_view> accepted) {
    Arguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            parsed.plain.emplace_back(argument);
            continue;
        }
        std::optional<std::string_view> value;
        // Only the first '=' splits, so "--out=a=b" gives --out the value "a=b", and "--out="
        // gives an empty value.
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        bool known = false;
        // With no accepted names, as for info, every option is refused.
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

// The count is exact: extra plain words are as wrong as missing ones.
void expectPlain(const Arguments& parsed, std::size_t count, const char* what) {
    if (parsed.plain.size() != count) throw UsageError{what};
}

ViewAngles parseView(const Arguments& parsed) {
    // Both angles are required; viewFromShown turns the shown degrees into the document's view.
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
    // The path is set first because saveTypeForName derives the type from it, with 0 as the type
    // to keep unless the name only fits another.
    document.path = parsed.has("--out") ? parsed.option("--out") : set;
    document.fileType = saveTypeForName(document.path, 0);
    document.writeFaces();
}

void lookAt(PaintedSixImage& document, ViewAngles view, ImageSize canvas) {
    // The field of view comes from the canvas size, so the same view at another size covers a
    // different angle; an unset one means there is no face to measure against.
    const FieldOfView fieldOfView = document.calculateNominalFOV(canvas);
    if (!fieldOfView.isSet()) throw UsageError{"this cube map has no face to measure the view against"};
    // Angles and field of view are set only after that check, so a failed measurement leaves the
    // document as it was.
    document.setHAngle(view.h);
    document.setVAngle(view.v);
    document.setFOV(fieldOfView);
}

// --colormap, --dither and --resize take the place of the PCX settings for this run.
void overridePcxSettings(const Arguments& parsed) {
    // Only the options given are filled in; the others stay as PcxOptionOverrides starts them.
    PcxOptionOverrides overrides;
    if (parsed.has("--colormap")) {
        const std::string& colormap = parsed.option("--colormap");
        // An empty colormap is passed on without loading it; the usage text takes it for the
        // QuakeII palette.
        if (!colormap.empty() && !LoadColormap(colormap))
            throw FileError{"the colormap '" + colormap + "' cannot be used: a readable .act or .pal file is needed"};
        overrides.colormap = colormap;
    }
    if (parsed.has("--dither")) {
        // Parsed unsigned, so "-1" fails at once; anything above 255 is refused next.
        const auto dither = parseNumber<std::uint32_t>(parsed.option("--dither"));
        if (!dither || *dither > 255)
            throw UsageError{"--dither needs a number from 0 to 255, not '" + parsed.option("--dither") + "'"};
        overrides.dither = *dither;
    }
    if (parsed.has("--resize")) {
        const std::string& resize = parsed.option("--resize");
        // Only the exact texts "0" and "1" are taken.
        if (resize != "0" && resize != "1") throw UsageError{"--resize needs 0 or 1, not '" + resize + "'"};
        overrides.resize = resize == "1";
    }
    overridePcxOptions(std::move(overrides));
}

int convert(std::span<char* const> arguments) {
    constexpr std::string_view accepted[] = {"--type", "--colormap", "--dither", "--resize"};
    const Arguments parsed = parseArguments(arguments, accepted);
    expectPlain(parsed, 2, "convert needs SRC and DST");
    // The type is checked and the PCX settings are put in place before the source set is opened;
    // --type is only a default that saveTypeForName may switch by DST's name.
    const int type = parsed.has("--type") ? parseType(parsed.option("--type")) : 0;
    overridePcxSettings(parsed);
    // A plain SixImage is enough here, as no view is set.
    SixImage map;
    map.openFile(nullptr, -1, parsed.plain[0]);
    // Changing path and type before writeFaces is what sends the save to DST instead of SRC.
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
    // Loops over files in set order; faceOfFile maps each file number to its face, so the printed
    // size is that file's face.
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
    // View and size are parsed here, before the document is opened, so a wrong --heading or --size
    // fails without reading the set; document starts null and is set next.
    ViewCommand command{nullptr, parseView(parsed), parsePictureSize(parsed.option("--size")), parsed.plain[1]};
    command.document = openDocument(parsed.plain[0]);
    // Points the document at the view with the field of view for this size; render reads that
    // field of view back with getFOV.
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
    // The painted picture is read before the set, and a size the canvas cannot take is reported as
    // an error reading that file, status 1.
    const RawImage painted{std::filesystem::path(paintedName)};
    if (!canvasSizeFits(painted.size())) throw ioException(paintedName, IoErrorKind::reading);
    const auto document = openDocument(parsed.plain[0]);
    // The painted picture's size is used so the view extracted again for the merge lines up pixel
    // for pixel with the painted one.
    lookAt(*document, view, painted.size());
    document->mergeReturnedImage(painted);
    // Marks left standing after the merge are the pixels that were projected.
    std::int64_t changed = 0;
    const ImageSize size = document->pictureSize();
    // Byte 3 of each 4-byte pixel is the mark; the index runs in 64 bits so width times height
    // times 4 cannot overflow.
    for (std::int64_t i = 0; i < std::int64_t{size.width} * size.height; ++i) {
        changed += document->picture()[i * 4 + 3] != 0;
    }
    saveDocument(*document, parsed.plain[0], parsed);
    // Printed only after saveDocument returned, so a failed save prints no count.
    std::printf("%lld painted pixels projected\n", static_cast<long long>(changed));
    return 0;
}

int render(std::span<char* const> arguments) {
    const ViewCommand command = parseViewCommand(arguments, "render needs SET and OUT.bmp");
    // Sized as asked; renderView takes the field of view lookAt set, and the BMP is written with
    // the picture's own row stride.
    RawImage picture(command.size);
    renderView(*command.document, command.view, command.document->getFOV(), picture);
    WriteBMPFile(command.output, command.size, picture.stride, 3, picture.pixels);
    return 0;
}

int resize(std::span<char* const> arguments) {
    constexpr std::string_view accepted[] = {"--size", "--out"};
    const Arguments parsed = parseArguments(arguments, accepted);
    expectPlain(parsed, 1, "resize needs one SET");
    // The side is checked before the set is opened.
    const std::int32_t side = parseFaceSide(parsed.option("--size"));
    const auto document = openDocument(parsed.plain[0]);
    // All six faces get the same square size.
    document->resizeFaces({side, side});
    saveDocument(*document, parsed.plain[0], parsed);
    return 0;
}

std::string settingNameList() {
    std::string list;
    // Listed in the order of knownSettings, shown after an unknown name.
    for (const KnownSetting& setting : knownSettings) {
        list += "  " + std::string(setting.name) +
                (setting.type == SettingType::text ? " (text)\n" : " (number)\n");
    }
    return list;
}

const KnownSetting& knownSetting(std::string_view name) {
    const KnownSetting* setting = findKnownSetting(name);
    // Unknown names are usage errors, status 2, with the list of known ones.
    if (setting == nullptr)
        throw UsageError{"unknown setting '" + std::string(name) + "'; the settings are:\n" + settingNameList()};
    return *setting;
}

SettingAssignment parseAssignment(std::string_view text) {
    // Expects text containing '=' (settings passes only such words); the split is at the first
    // '=', so "Name=a=b" sets the text "a=b", and "Name=" gives an empty text or, for a number,
    // fails.
    const std::size_t equals = text.find('=');
    const KnownSetting& setting = knownSetting(text.substr(0, equals));
    const std::string_view value = text.substr(equals + 1);
    if (setting.type == SettingType::number) {
        // Number values are whole unsigned 32-bit decimals: no sign, no spaces, nothing above
        // 4294967295.
        const std::optional<std::uint32_t> number = parseNumber<std::uint32_t>(value);
        if (!number)
            throw UsageError{std::string(setting.name) + " is a number from 0 to 4294967295, not '" +
                             std::string(value) + "'"};
        return {setting.name, *number};
    }
    if (value.size() > settingTextLimit)
        throw UsageError{std::string(setting.name) + " is a text of at most " + std::to_string(settingTextLimit) +
                         " bytes; a longer one would read as missing"};
    return {setting.name, std::string(value)};
}

int writeSettings(const std::filesystem::path& file, const std::vector<std::string>& plain) {
    std::vector<SettingAssignment> assignments;
    // Every assignment is parsed before UpdateSettingsFile runs, so one wrong name or value leaves
    // the file untouched.
    for (const std::string& text : plain) assignments.push_back(parseAssignment(text));
    switch (UpdateSettingsFile(file, assignments, platform::SettingsFolders::readableByAll)) {
    case SettingsUpdate::written: return 0;
    case SettingsUpdate::unreadable:
        // lastSystemErrorText is read right after the failed update, before anything else can
        // change it.
        throw FileError{"the settings file " + file.string() + " cannot be read (" +
                                platform::lastSystemErrorText() + "), so it is left as it is"};
    // unwritable and any unlisted result both end in the throw below.
    case SettingsUpdate::unwritable: break;
    }
    throw FileError{"the settings file " + file.string() + " cannot be written (" +
                            platform::lastSystemErrorText() + "); it is left as it was"};
}

// From FILE, or as the editor reads it: the user's file first, then the machine-wide one.
std::optional<std::string> readSetting(const std::optional<std::filesystem::path>& file, const KnownSetting& setting) {
    std::optional<SettingValue> value;
    if (file) {
        value = ReadSettingInFile(*file, setting);
    } else {
        value = ReadSettingInFile(platform::userSettingsFile(), setting);
        if (!value) value = ReadSettingInFile(platform::machineSettingsFile(), setting);
    }
    if (!value) return std::nullopt;
    // Texts are returned as they stand; numbers become their decimal digits.
    if (const auto* text = std::get_if<std::string>(&*value)) return *text;
    return std::to_string(std::get<std::uint32_t>(*value));
}

int settings(std::span<char* const> arguments) {
    constexpr std::string_view accepted[] = {"--file"};
    const Arguments parsed = parseArguments(arguments, accepted);
    std::optional<std::filesystem::path> file;
    if (parsed.has("--file")) {
        // An empty name is refused here; any other is made absolute before it is read or written.
        if (parsed.option("--file").empty()) throw UsageError{"--file needs a file name"};
        file = std::filesystem::absolute(parsed.option("--file"));
    }
    const auto isAssignment = [](const std::string& text) { return text.find('=') != std::string::npos; };
    const auto assignments = std::count_if(parsed.plain.begin(), parsed.plain.end(), isAssignment);
    // Any word with '=' puts the command in set mode, and then all words must be assignments;
    // writing also needs --file.
    if (assignments > 0) {
        if (static_cast<std::size_t>(assignments) != parsed.plain.size())
            throw UsageError{"settings either prints values or sets them, not both at once"};
        if (!file) throw UsageError{"settings needs --file FILE to set values"};
        return writeSettings(*file, parsed.plain);
    }
    int status = 0;
    // A value that is not set is skipped quietly when listing all, but for a named one it goes to
    // standard error and makes the status 1 while later names still print.
    const auto print = [&](const KnownSetting& setting, bool named) {
        if (const std::optional<std::string> value = readSetting(file, setting)) {
            std::printf("%s=%s\n", std::string(setting.name).c_str(), value->c_str());
        } else if (named) {
            std::fprintf(stderr, "orbiline-tool: %s is not set (or has the wrong type)\n",
                         std::string(setting.name).c_str());
            status = exitFailure;
        }
    };
    if (parsed.plain.empty()) {
        for (const KnownSetting& setting : knownSettings) print(setting, false);
    }
    // Names are checked one at a time, so an unknown one throws with status 2 after the names
    // before it were already printed.
    for (const std::string& name : parsed.plain) print(knownSetting(name), true);
    return status;
}

struct Command {
    std::string_view name;
    int (*run)(std::span<char* const>);
};

// run looks commands up here by exact name; each entry's function gets the arguments after that
// name.
const Command commands[] = {{"convert", convert}, {"info", info},       {"extract", extract},
                            {"project", project}, {"render", render}, {"resize", resize},
                            {"settings", settings}};

int run(std::span<char* const> arguments) {
    if (arguments.empty()) throw UsageError{"no command given"};
    const std::string_view name = arguments[0];
    // Help is checked before the table, prints to standard output and returns 0.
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
        // Only usage errors print the usage text, and only they give status 2.
        std::fprintf(stderr, "orbiline-tool: %s\n\n%s", error.message.c_str(), usageText);
        return exitUsage;
    } catch (const ioException& error) {
        // The ioException message is printed as it stands, without the program's name.
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return exitFailure;
    } catch (const FileError& error) {
        std::fprintf(stderr, "orbiline-tool: %s\n", error.message.c_str());
        return exitFailure;
    } catch (const GLDIBImageError& error) {
        // Errors from the image code go to standard error with status 1, like unreadable files.
        std::fprintf(stderr, "orbiline-tool: %s\n", error.what());
        return exitFailure;
    } catch (const std::bad_alloc&) {
        // Running out of memory is put down to the cube map's size and gives status 1.
        std::fprintf(stderr, "orbiline-tool: not enough memory for this cube map\n");
        return exitFailure;
    }
}

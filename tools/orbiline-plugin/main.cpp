// The plug-in's side of the channel on the command line: sends the running editor one request,
// with or without a picture, and can take back the view the editor answers with.

#include "images/IoException.h"
#include "pluginlink/IpcBlockChecks.h"
#include "pluginlink/IpcChannel.h"
#include "pluginlink/PluginSide.h"
#include "pluginlink/RGBPicture.h"
#include "view/ViewAngles.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

using namespace orbiline;

// Takes a send or cancel command, checks the whole command line, reads any picture file, then
// opens the channel to the running editor and hands the request over. With --receive it then waits
// for the answered view, writes it as a BMP and prints its direction. Every failure is thrown as
// an Exit, or as an ioException or bad_alloc from the picture code, and main turns it into a
// message on standard error and one of these statuses. Parsing and reading come before connecting,
// so a wrong argument or picture file ends the program before the editor gets anything.
enum ExitStatus {
    exitDone = 0,
    exitPictureFile = 1,
    exitUsage = 2,
    exitNoEditor = 3,
    exitCancelled = 4,
    exitEditorEnded = 5,
    exitUnusable = 6,
};

// Printed to standard output for --help and to standard error after each usage error; its limits
// (codes 15 to 21, 259 path bytes, 19999 pixels a side) repeat the checks in parseSend and
// readPicture and must change with them.
constexpr const char* usageText =
    "Usage:\n"
    "  orbiline-plugin send --request CODE [--view H V] [--turn H V] [--option N] [--path P]\n"
    "                       [--face-size N] [--picture IN.bmp | --size W H] [--receive OUT.bmp]\n"
    "      Sends the running Orbiline one request, as a plug-in in the paint program would.\n"
    "      CODE  15 new cube map (New dialog), 16 open the cube map P, 17 new empty cube map with\n"
    "            faces of N pixels, 18 and 19 deliver the picture, 20 bring Orbiline to the\n"
    "            front, 21 turn the view by the turn and send the new view back.\n"
    "      --view H V   the view the request is for, in degrees as Orbiline's title shows them:\n"
    "                   heading H (0 forward, 90 right, 180 back, 270 left), pitch V (up is\n"
    "                   positive). Default 0 0.\n"
    "      --turn H V   the turn of request 21 in rotation steps: positive H turns left,\n"
    "                   positive V up. Default 0 0.\n"
    "      --option N   1 ignores the picture's top row, 2 its four corner pixels. Default 0.\n"
    "      --picture    a BMP picture sent with the request, in tiles of 256 x 256 pixels.\n"
    "      --size W H   without a picture, the size of the view that request 21 sends back.\n"
    "      --receive    with request 21: waits for the new view and writes it as a 24-bit BMP;\n"
    "                   prints the view's direction as \"view H V\" in the degrees above.\n"
    "  orbiline-plugin cancel\n"
    "      Cancels what Orbiline is waiting for from the plug-in.\n"
    "  orbiline-plugin --help\n"
    "\n"
    "Exit status: 0 when the request was handed over (and the view received), 1 when a picture\n"
    "file cannot be read or written, 2 for a wrong command line, 3 when no Orbiline is running,\n"
    "4 when Orbiline cancelled, 5 when Orbiline ended meanwhile, 6 when the channel cannot be\n"
    "used (another version, or what Orbiline sent makes no sense).\n";

// Ends the program with a status and a message for standard error.
struct Exit {
    // One of the ExitStatus values; main returns it as the process status.
    int status;
    std::string message;
};

// Throwing stops parsing at the first fault; main adds the usage text only for this status.
[[noreturn]] void usageError(const std::string& message) { throw Exit{exitUsage, message}; }

// The shown heading grows to the right, h to the left; h stays within -180 and 180 degrees, so
// that the headings of the presets give their angles.
float headingToAngle(float heading) {
    const float turned = std::fmod(heading, 360.0f);
    // fmod keeps the sign of the heading, so a negative remainder is moved up: -90 stays -90 after
    // fmod, then becomes 270.
    const float wrapped = turned < 0 ? turned + 360.0f : turned;
    // Headings below 180 turn by their negative, the rest by what is left to 360: 90 gives -90,
    // 270 gives 90, 180 gives 180, all in degrees before radiansOf.
    return radiansOf(wrapped < 180.0f ? -wrapped : 360.0f - wrapped);
}

template <typename Number>
Number parseNumber(std::string_view option, std::string_view text) {
    Number value{};
    // The whole text must be read: "12x", " 12", a leading '+' and a value out of the type's range
    // all fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        usageError(std::string(option) + " needs a number, not '" + std::string(text) + "'");
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars accepts "inf" and "nan" for floats; they are refused here so no angle or turn
        // becomes infinite.
        if (!std::isfinite(value)) usageError(std::string(option) + " needs a finite number");
    }
    return value;
}

// Empty picture and receive names mean the option was not given, which holds because value()
// refuses empty values; sized records --size so it can be checked against --picture.
struct SendOptions {
    PluginRequest request;  // angles in radians, in the editor's sense
    bool sized = false;
    std::string picture;
    std::string receive;
};

// Options come in any order and a repeated one overwrites the earlier value; rules that join
// several options are checked after the loop, once all are known.
SendOptions parseSend(std::span<char* const> arguments) {
    SendOptions options;
    PluginRequest& request = options.request;
    std::optional<std::int32_t> code;
    std::size_t next = 0;
    // Returns the next argument and moves past it, so an option with two values calls it twice, in
    // order.
    const auto value = [&](std::string_view option) -> std::string_view {
        // An empty value is taken for a missing one: "--picture ''" must not drop the picture.
        if (next == arguments.size() || *arguments[next] == '\0')
            usageError(std::string(option) + " needs a value");
        return arguments[next++];
    };
    while (next < arguments.size()) {
        const std::string_view option = arguments[next++];
        if (option == "--request") {
            code = parseNumber<std::int32_t>(option, value(option));
            if (*code < firstRequestCode || *code > lastRequestCode)
                usageError("--request takes a code from 15 to 21");
        } else if (option == "--view") {
            // Only the heading is mirrored by headingToAngle; the shown pitch already has the
            // editor's sign and is only converted to radians.
            request.viewH = headingToAngle(parseNumber<float>(option, value(option)));
            request.viewV = radiansOf(parseNumber<float>(option, value(option)));
        } else if (option == "--turn") {
            // Turns are rotation steps and go over unchanged, without any conversion.
            request.turnH = parseNumber<float>(option, value(option));
            request.turnV = parseNumber<float>(option, value(option));
        } else if (option == "--option") {
            request.option = parseNumber<std::int32_t>(option, value(option));
        } else if (option == "--path") {
            request.path = value(option);
            // The path must stay below pathBytes; the message gives that limit as 259 bytes, so
            // the two belong together.
            if (request.path.size() >= pathBytes)
                usageError("--path takes at most 259 bytes");
        } else if (option == "--face-size") {
            request.faceSize = parseNumber<std::int32_t>(option, value(option));
        } else if (option == "--size") {
            const auto width = parseNumber<std::int32_t>(option, value(option));
            const auto height = parseNumber<std::int32_t>(option, value(option));
            // Zero is accepted for either side.
            if (width < 0 || width > largestCanvasSide || height < 0 || height > largestCanvasSide)
                usageError("--size takes sizes from 0 to 19999");
            request.picture = {width, height};
            options.sized = true;
        } else if (option == "--picture") {
            options.picture = value(option);
        } else if (option == "--receive") {
            options.receive = value(option);
        } else {
            usageError("unknown option '" + std::string(option) + "'");
        }
    }
    if (!code) usageError("send needs --request CODE");
    request.code = *code;
    // Checked only after the loop, as --path may come after --request.
    if (request.code == requestOpen && request.path.empty()) usageError("--request 16 needs --path");
    if (request.code == requestNewEmptyMap &&
        (request.faceSize < smallestFaceSize || request.faceSize > largestFaceSize))
        usageError("--request 17 needs --face-size from 32 to 2048");
    if (!options.picture.empty() && options.sized) usageError("--picture and --size exclude each other");
    if (!options.receive.empty() && request.code != requestRotate)
        usageError("--receive needs --request 21: only a rotate request is answered with a view");
    return options;
}

// Refuses a picture too large for the channel with status 1, before any connection is made.
RGBPicture readPicture(const std::string& fileName) {
    RGBPicture picture = readRGBPicture(fileName);
    if (picture.size.width > largestCanvasSide || picture.size.height > largestCanvasSide)
        throw Exit{exitPictureFile, fileName + " is larger than the channel takes (19999 pixels a side)"};
    return picture;
}

// The channel lives in the caller's connection, so the returned reference is usable only while
// that connection is in scope; every failure other than none ends in a throw.
IpcChannel& connect(PluginConnection& connection) {
    connection = OpenPluginChannel();
    switch (connection.failure) {
        case PluginConnection::Failure::none: return *connection.channel;
        case PluginConnection::Failure::noEditor: throw Exit{exitNoEditor, "Orbiline is not running"};
        case PluginConnection::Failure::versionMismatch:
            throw Exit{exitUnusable, "the running Orbiline uses another version of the channel"};
        case PluginConnection::Failure::unusable: break;
    }
    // Reached for unusable and for any value outside the listed cases, with the connection's
    // detail text appended.
    throw Exit{exitUnusable, "cannot use Orbiline's channel: " + connection.detail};
}

// Turns the outcome of one exchange into an Exit: only done returns, and unusable or any unlisted
// value gives status 6.
void check(ExchangeEnd end) {
    switch (end) {
        case ExchangeEnd::done: return;
        case ExchangeEnd::cancelled: throw Exit{exitCancelled, "Orbiline cancelled"};
        case ExchangeEnd::editorEnded: throw Exit{exitEditorEnded, "Orbiline ended"};
        case ExchangeEnd::unusable: break;
    }
    throw Exit{exitUnusable, "Orbiline sent a view that makes no sense"};
}

int send(std::span<char* const> arguments) {
    const SendOptions options = parseSend(arguments);
    std::optional<RGBPicture> picture;
    // Read before connecting, so an unreadable or oversized file never reaches the editor; without
    // --picture the pointer below is null.
    if (!options.picture.empty()) picture = readPicture(options.picture);
    PluginConnection connection;
    IpcChannel& channel = connect(connection);
    // parseSend has already made sure --receive comes only with request 21, the one answered with
    // a view.
    check(sendRequest(channel, options.request, picture ? &*picture : nullptr));
    if (options.receive.empty()) return exitDone;
    RGBPicture view;
    float viewH = 0, viewV = 0;
    // receiveView fills the picture and both angles; they are used only after check lets done
    // through.
    check(receiveView(channel, view, viewH, viewV));
    writeRGBPicture(options.receive, view);
    // Printed after the file is written, so a failed write ends with status 1 and prints no
    // direction.
    std::printf("view %d %d\n", shownHeading(viewH), shownPitch(viewV));
    return exitDone;
}

int cancel(std::span<char* const> arguments) {
    if (!arguments.empty()) usageError("cancel takes no arguments");
    PluginConnection connection;
    // cancelPeer runs while connection is still in scope, which keeps the returned channel alive.
    connect(connection).cancelPeer();
    return exitDone;
}

int run(std::span<char* const> arguments) {
    if (arguments.empty()) usageError("no command given");
    const std::string_view command = arguments[0];
    // Help goes to standard output with status 0, not through usageError.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usageText, stdout);
        return exitDone;
    }
    if (command == "send") return send(arguments.subspan(1));
    if (command == "cancel") return cancel(arguments.subspan(1));
    // usageError never returns, so no value is needed after it.
    usageError("unknown command '" + std::string(command) + "'");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // argv[0], the program name, is left out of the arguments.
        return run(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    } catch (const Exit& exit) {
        std::fprintf(stderr, "orbiline-plugin: %s\n", exit.message.c_str());
        // Only usage errors repeat the usage text; other Exit messages stand alone.
        if (exit.status == exitUsage) std::fprintf(stderr, "\n%s", usageText);
        return exit.status;
    } catch (const ioException& error) {
        // The ioException message is printed as it stands, without the program's name.
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return exitPictureFile;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a picture too large and shares status 1 with file
        // errors.
        std::fprintf(stderr, "orbiline-plugin: not enough memory for the picture\n");
        return exitPictureFile;
    }
}

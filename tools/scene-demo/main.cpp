// Shows a cube map in the scene window, turned with the arrow keys (Home looks ahead), so that
// the 3D view can be seen and tried on its own.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "images/BmpFile.h"
#include "images/IoException.h"
#include "platform/SceneSurface.h"
#include "view/PaintedSixImage.h"
#include "view/SceneWindow.h"

namespace {

using namespace orbiline;

constexpr const char* usage =
    "usage: orbiline-scene-demo [FACE-FILE] [--view HEADING PITCH] [--screenshot OUT.bmp]\n"
    "  FACE-FILE       any face file of a cube-map set (default: the sample sky)\n"
    "  --view H P      the first view, in degrees as the editor's title shows them\n"
    "  --screenshot F  writes the window's first complete picture as a BMP and ends\n";

struct Options {
    std::string faceFile = ORBILINE_SAMPLE_SKY;
    std::string screenshot;
    ViewAngles view;
};

// The whole text as a finite number; an empty text is none.
std::optional<double> parseDegrees(const char* text) {
    // strtod reports in end where it stopped reading, so text with trailing characters such as
    // "12abc" leaves end on 'a' and gives none, and "inf" or "nan" give none through the isfinite
    // test.
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Returns false on any argument it cannot use, which makes main print the usage and exit with code
// 2. Examples: a second face file, an unknown option, or "--screenshot" as the last argument.
bool parse(int argc, char** argv, Options& options) {
    bool fileGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Without the value that must follow, "--screenshot" falls through to the final else,
        // because it starts with "-".
        if (argument == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (argument == "--view" && i + 2 < argc) {
            const std::optional<double> heading = parseDegrees(argv[i + 1]);
            const std::optional<double> pitch = parseDegrees(argv[i + 2]);
            if (!heading || !pitch) return false;
            // Both values must parse before the view is replaced. A bad pair rejects the whole
            // command line instead of keeping the default view.
            options.view = viewFromShown(*heading, *pitch);
            i += 2;
        } else if (!argument.starts_with("-") && !fileGiven) {
            options.faceFile = argument;
            fileGiven = true;
        } else {
            return false;
        }
    }
    return true;
}

// Uses the same shown-degree conversion that --view reverses, so a title's numbers can be passed
// back as --view to get the same view.
std::string title(ViewAngles view) {
    return "Orbiline scene demo - " + std::to_string(shownHeading(view.h)) + "\u00B0, " +
           std::to_string(shownPitch(view.v)) + "\u00B0";
}

// Lets the window run until `done` holds, for 20 seconds at most.
template <typename Condition>
bool runUntil(platform::GuiApplication& application, Condition done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // done is checked right after each processEvents call, so the loop ends as soon as the
    // condition holds. Otherwise it sleeps 10 ms and polls again until the limit.
    while (std::chrono::steady_clock::now() < limit) {
        application.processEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // False tells the caller that the condition never held within the limit, and each caller
    // reports this and exits with code 1.
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    // The faces' own drawing contexts are made before any window's.
    PaintedSixImage map;
    // The face file is read before the application and window exist, so a missing or unreadable
    // file ends the demo with code 1 without opening any window.
    try {
        map.openFile(nullptr, -1, options.faceFile);
    } catch (const ioException& error) {
        std::fprintf(stderr, "orbiline-scene-demo: %s\n", error.what());
        return 1;
    }
    auto application = platform::GuiApplication::open(argc, argv);
    if (application == nullptr) {
        std::fputs("orbiline-scene-demo: no display to show the window on\n", stderr);
        return 1;
    }

    SceneWindow window(map);
    const auto surface = platform::createSceneSurface(window);
    // Keeps the window title in step with every view change reported through viewChanged,
    // including arrow-key turns.
    window.viewChanged = [&](ViewAngles view) { surface->setTitle(title(view)); };
    window.setView(options.view);
    surface->show();
    // The scene is only available once the shown window has processed events, so the later uses of
    // scene wait for it here.
    if (!runUntil(*application, [&] { return window.scene() != nullptr; })) {
        std::fputs("orbiline-scene-demo: the window never got its drawing context\n", stderr);
        return 1;
    }
    Scene& scene = *window.scene();
    const ImageSize minimum = scene.minimumClientSize();
    surface->setMinimumClientSize({minimum.width, minimum.height});
    // Sizes the window for the map's nominal size at a 90 by 90 degree field of view.
    const ImageSize nominal = map.calculateNominalSize({radiansOf(90), radiansOf(90)});
    scene.setWindowSize(scene.windowSizeForView(nominal, true));

    // Without --screenshot, the event loop runs until the window closes, and its result becomes
    // the exit code.
    if (options.screenshot.empty()) return application->run();

    // Drawn once the deferred render is done; one more pass shows it.
    if (!runUntil(*application, [&] { return !scene.reRenderPending() && scene.viewImage() != nullptr; })) {
        std::fputs("orbiline-scene-demo: the view was never drawn\n", stderr);
        return 1;
    }
    application->processEvents();
    const platform::PixelSize size = surface->clientSize();
    // The pixels are read at the same moment as clientSize, so the size passed to WriteBMPFile
    // matches the buffer.
    std::vector<std::uint8_t> pixels = surface->readPixels();
    try {
        WriteBMPFile(options.screenshot, {size.width, size.height}, bgrStride(size.width), 3,
                     pixels.data());
    } catch (const ioException& error) {
        std::fprintf(stderr, "orbiline-scene-demo: %s\n", error.what());
        return 1;
    }
    return 0;
}

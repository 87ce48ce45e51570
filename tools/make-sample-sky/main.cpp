// Draws the bundled sample sky: a sky gradient over the ground, the horizon, a grid every 15
// degrees and each face's name, so that a face turned or exchanged by mistake shows at a glance.
// With --plain it draws the plain template instead: a soft sky-blue gradient and nothing else, a
// calm ground to paint on.

#include "document/SixImage.h"
#include "images/GLDIBImage.h"
#include "images/IoException.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace {

using namespace orbiline;

// A direction in world space; it need not be unit length, since the colour functions normalise it.
struct Vector {
    double x, y, z;
};

Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector operator*(double s, Vector a) { return {s * a.x, s * a.y, s * a.z}; }

// Where each face looks, and the world directions of its picture's right and up.
struct FaceFrame {
    // The label drawn on the face; its letters must all be in font().
    const char* name;
    Vector forward, right, up;
};

// The order sets each face's index in SixImage. Within a frame, right and up span the picture
// plane and forward points at its centre.
constexpr std::array<FaceFrame, faceCount> frames = {{
    {"FRONT", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    {"BACK", {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {"LEFT", {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {"RIGHT", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"UP", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"DOWN", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
}};

using Glyph = std::array<std::string_view, 7>;

// Letters are seven rows of five columns, top row first, with '#' marking a lit cell. Only the
// letters of the face names are present, and at() throws for any other.
const std::map<char, Glyph>& font() {
    static const std::map<char, Glyph> glyphs = {
        {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
        {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
        {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
        {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
        {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
        {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
        {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
        {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
        {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
        {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
        {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    };
    return glyphs;
}

// Channels on a 0–255 scale, blue first to match the BGR image bytes.
struct Colour {
    double blue, green, red;
};

Colour mix(Colour a, Colour b, double t) {
    return {a.blue + (b.blue - a.blue) * t, a.green + (b.green - a.green) * t,
            a.red + (b.red - a.red) * t};
}

constexpr double degrees = 180.0 / 3.14159265358979323846;

Colour skyColour(const Vector& direction) {
    const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                    direction.z * direction.z);
    // Elevation is degrees above the horizon. Azimuth is zero towards FRONT (−z) and 90 towards
    // RIGHT (+x).
    const double elevation = std::asin(direction.y / length) * degrees;
    const double azimuth = std::atan2(direction.x, -direction.z) * degrees;

    // The exponents below 1 make the colour change quickly near the horizon and slowly towards the
    // zenith or nadir.
    Colour colour = elevation >= 0
                        ? mix({235, 215, 190}, {150, 70, 20}, std::pow(elevation / 90.0, 0.6))
                        : mix({60, 110, 90}, {25, 55, 45}, std::pow(-elevation / 90.0, 0.7));
    const double pixelAngle = 0.25;
    auto nearLine = [&](double angle, double step, double width) {
        // Distance from the nearest multiple of step. Example: 44.9° with step 15 gives fmod(52.4,
        // 15) − 7.5 = −0.1, within 0.25, so it is a line.
        const double offset = std::fmod(std::fabs(angle) + step / 2, step) - step / 2;
        return std::fabs(offset) < width;
    };
    // The horizon is a dark band 0.6° either side, checked before the grid so it takes precedence.
    if (std::fabs(elevation) < 0.6) return {20, 20, 20};
    const bool gridLine = nearLine(elevation, 15, pixelAngle) ||
                          (std::fabs(elevation) < 89 &&
                           nearLine(azimuth, 15, pixelAngle / std::cos(elevation / degrees)));
    if (gridLine) colour = mix(colour, {255, 255, 255}, 0.45);
    return colour;
}

// Light near the horizon and below it, deepening towards the zenith; it depends on the elevation
// alone, so the faces meet without a seam.
Colour plainColour(const Vector& direction) {
    const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                    direction.z * direction.z);
    // Directions below the horizon clamp to 0, so the ground takes the horizon colour.
    const double height = std::max(0.0, direction.y / length);
    return mix({242, 230, 214}, {214, 160, 110}, std::pow(height, 0.8));
}

using ColourOf = Colour (*)(const Vector&);

void drawFace(BGRImage& image, const FaceFrame& frame, ColourOf colourOf) {
    for (int row = 0; row < image.height; ++row) {
        std::uint8_t* pixel = image.row(row);
        // u and v run over (−1, 1) at pixel centres. Since rows count upwards, row 0 looks along
        // −up.
        const double v = (row + 0.5) / image.height * 2 - 1;
        for (int column = 0; column < image.width; ++column, pixel += 3) {
            const double u = (column + 0.5) / image.width * 2 - 1;
            const Colour colour = colourOf(frame.forward + u * frame.right + v * frame.up);
            pixel[0] = static_cast<std::uint8_t>(std::lround(colour.blue));
            pixel[1] = static_cast<std::uint8_t>(std::lround(colour.green));
            pixel[2] = static_cast<std::uint8_t>(std::lround(colour.red));
        }
    }
}

// The face's name in large dark letters with a light outline, centred a little above the middle.
void drawName(BGRImage& image, std::string_view name) {
    // One glyph cell is scale pixels square, at least 2; a 512-pixel face gives 10. Each letter
    // advances six cells, five plus a gap, and the last gap is left out of the width.
    const int scale = std::max(2, image.width / 48);
    const int advance = 6 * scale;
    const int textWidth = static_cast<int>(name.size()) * advance - scale;
    const int left = (image.width - textWidth) / 2;
    // Rows count upwards, so this is the row above which the top of the letters starts. For 512:
    // 256 + 85 + 35 = 376, placing the 70-pixel-tall text above the middle.
    const int top = image.height / 2 + image.height / 6 + 7 * scale / 2;  // rows count upwards
    auto paint = [&](int x, int y, std::uint8_t value) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        std::uint8_t* pixel = image.row(y) + x * 3;
        pixel[0] = pixel[1] = pixel[2] = value;
    };
    // The first pass paints each cell enlarged by the halo in near-white, and the second paints
    // the cells in near-black over it, leaving a light outline.
    for (int pass = 0; pass < 2; ++pass) {
        const int halo = pass == 0 ? scale / 2 + 1 : 0;
        const std::uint8_t value = pass == 0 ? 250 : 10;
        for (std::size_t letter = 0; letter < name.size(); ++letter) {
            const Glyph& glyph = font().at(name[letter]);
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx) {
                    if (glyph[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] != '#')
                        continue;
                    const int x0 = left + static_cast<int>(letter) * advance + gx * scale;
                    // Glyph row 0 is the topmost row, so rows step downwards from top.
                    const int y0 = top - (gy + 1) * scale;
                    for (int y = y0 - halo; y < y0 + scale + halo; ++y)
                        for (int x = x0 - halo; x < x0 + scale + halo; ++x) paint(x, y, value);
                }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --plain is recognised only as the first argument, and BASE follows it.
    const bool plain = argc > 1 && std::string_view(argv[1]) == "--plain";
    const int first = plain ? 2 : 1;
    // No other option exists, so a leading dash is a mistyped option rather than a file name.
    if (argc - first < 1 || argc - first > 2 || argv[first][0] == '-') {
        std::fprintf(stderr, "Usage: make-sample-sky [--plain] BASE [SIZE]\n"
                             "Writes BASEft.tga ... BASEdn.tga, faces of SIZE x SIZE (512).\n");
        return 2;
    }
    int size = 512;
    if (argc - first == 2) {
        // The whole text, so that "64px" or a number beyond int is refused rather than misread.
        const std::string_view text = argv[first + 1];
        // A parse failure or trailing text sets size to 0, which the range check below then
        // refuses.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (error != std::errc() || end != text.data() + text.size()) size = 0;
    }
    if (size < 16 || size > 8192) {
        std::fprintf(stderr, "make-sample-sky: SIZE must be 16 to 8192\n");
        return 2;
    }
    try {
        SixImage map({size, size}, {size, size});
        for (int index = 0; index < faceCount; ++index) {
            const FaceFrame& frame = frames[static_cast<std::size_t>(index)];
            drawFace(*map.face(index), frame, plain ? plainColour : skyColour);
            if (!plain) drawName(*map.face(index), frame.name);
        }
        map.path = argv[first];
        map.fileType = 0;
        // Writes the six faces under the BASE prefix given as map.path. The program's I/O and
        // image errors are reported and turned into exit code 1.
        map.writeFaces();
    } catch (const ioException& error) {
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return 1;
    } catch (const GLDIBImageError& error) {
        std::fprintf(stderr, "make-sample-sky: %s\n", error.what());
        return 1;
    }
    return 0;
}

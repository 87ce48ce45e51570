// Building a 256-entry palette, and dithering and writing a 1024 x 1024 face as PCX beside
// ImageMagick doing the same job (convert face.tga -dither FloydSteinberg -remap palette.png).
#include "images/ImageSize.h"
#include "images/TargaFile.h"
#include "pcx/Colormap.h"
#include "pcx/PcxFile.h"
#include "pcx/QuakePalette.h"
#include "support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace orbiline {
namespace {

// Width and height of the face. Rows are bgrStride(side) bytes apart.
constexpr std::int32_t side = 1024;

// A sky: gradients with noisy cloud bands, so that dithering has work everywhere.
std::vector<std::uint8_t> skyFace() {
    const auto stride = static_cast<std::size_t>(bgrStride(side));
    std::vector<std::uint8_t> pixels(stride * side);
    std::mt19937 random(1024);
    for (std::int32_t y = 0; y < side; ++y) {
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        // Bands are 48 rows high and every third band starting at the second is cloudy: rows
        // 48–95, 192–239, and so on.
        const bool cloudy = (y / 48) % 3 == 1;
        for (std::int32_t x = 0; x < side; ++x, row += 3) {
            // Cloud bands take noise from −12 to 12; every other pixel still gets −2 to 2.
            const int noise = cloudy ? static_cast<int>(random() % 25) - 12 : static_cast<int>(random() % 5) - 2;
            row[0] = static_cast<std::uint8_t>(std::clamp(210 + noise - y / 12, 0, 255));
            // Only this byte varies with x, adding up to 51 at x = 1023. The other two follow y.
            row[1] = static_cast<std::uint8_t>(std::clamp(110 + noise + x / 20, 0, 255));
            row[2] = static_cast<std::uint8_t>(std::clamp(40 + noise + y / 8, 0, 255));
        }
    }
    return pixels;
}

struct Files {
    testing::TemporaryFolder folder;
    std::vector<std::uint8_t> face = skyFace();
    // The paths come after folder, which they are made from, because members initialise in
    // declaration order.
    std::string targa = folder.file("face.tga");
    std::string palette = folder.file("palette.png");

    Files() {
        WriteTargaFile(targa, {side, side}, bgrStride(side), 3, face.data());
        const std::string rgb = folder.file("palette.rgb");
        testing::writeFileBytes(rgb, {quakePaletteRgb.begin(), quakePaletteRgb.end()});
        const std::string command = "convert -size 256x1 -depth 8 rgb:" + rgb + " " + palette;
        // A missing or failing convert aborts the whole run while the files are being built.
        if (std::system(command.c_str()) != 0) std::abort();
    }
};

// Built on first call only, so buildPalette, which never calls this, runs without ImageMagick.
Files& files() {
    static Files shared;
    return shared;
}

void buildPalette(benchmark::State& state) {
    for (auto _ : state) {
        auto palette = QuakePalette();
        benchmark::DoNotOptimize(palette.get());
    }
    state.SetLabel("256 entries, 32768 cells");
}

void ditherAndWritePcx(benchmark::State& state) {
    // The palette is built once, outside the timed loop.
    const auto palette = QuakePalette();
    const std::string out = files().folder.file("ours.pcx");
    for (auto _ : state)
        WritePcxFace(out, {side, side}, bgrStride(side), files().face.data(), *palette, 255, false);
    state.SetLabel("orbiline, 1024 x 1024");
}

void imageMagickDitherPcx(benchmark::State& state) {
    // The command is built once. Each iteration starts a new process, so the time also covers
    // process start and reading both input files.
    const std::string command = "convert " + files().targa + " -dither FloydSteinberg -remap " + files().palette +
                                " " + files().folder.file("imagemagick.pcx");
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ImageMagick's convert failed");
    state.SetLabel("ImageMagick convert, 1024 x 1024");
}

BENCHMARK(buildPalette)->Unit(benchmark::kMillisecond);
BENCHMARK(ditherAndWritePcx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(imageMagickDitherPcx)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orbiline

/*
 * Times reading and writing one 2048 × 2048 picture stored three ways: plain Targa, run-length
 * Targa and BMP. The readers are run from the file and from bytes already in memory, beside
 * stb_image doing the same reads and beside floors that only fetch or copy the bytes. The three
 * files are written once into a shared folder the first time any benchmark asks for them. Each
 * benchmark's range value, 0 to 2, picks the file through Files::operator[] and its label through
 * names, so both must keep the same order.
 */
#include "images/BmpFile.h"
#include "images/PictureFileIo.h"
#include "images/TargaFile.h"
#include "platform/AtomicFile.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace orbiline {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int32_t side = 2048;

// A sky: a vertical gradient with noisy cloud bands and speckles elsewhere, so that run lengths
// vary as in real faces.
Bytes skyPixels() {
    const auto stride = static_cast<std::size_t>(bgrStride(side));
    Bytes pixels(stride * side);
    std::mt19937 random(2048);
    for (std::int32_t y = 0; y < side; ++y) {
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        // Rows fall in bands of 64 and the second of every three bands is cloudy: rows 64–127,
        // then 256–319, and so on.
        const bool cloudy = (y / 64) % 3 == 1;
        for (std::int32_t x = 0; x < side; ++x, row += 3) {
            const auto dice = random();
            // In a cloud band dice % 9 gives 0 to 8, so the noise runs from −4 to 4. Elsewhere
            // only about one pixel in sixteen is lifted by 1, which leaves runs of equal pixels of
            // varying length.
            const int noise = cloudy ? static_cast<int>(dice % 9) - 4 : dice % 16 == 0 ? 1 : 0;
            // The three bytes drift with y at different rates. By the last row, 2047, they have
            // moved by −51, +68 and +102 before noise, so the clamp to 0–255 holds at every row.
            row[0] = static_cast<std::uint8_t>(std::clamp(200 + noise - y / 40, 0, 255));
            row[1] = static_cast<std::uint8_t>(std::clamp(120 + noise + y / 30, 0, 255));
            row[2] = static_cast<std::uint8_t>(std::clamp(60 + noise + y / 20, 0, 255));
        }
    }
    return pixels;
}

// Each run its own folder, so that runs side by side leave each other's files alone.
struct Files {
    testing::TemporaryFolder folder;
    Bytes pixels = skyPixels();
    // The paths come after folder because members are initialised in declaration order and each
    // path is made from the folder.
    std::string plainTarga = folder.file("plain.tga");
    std::string runLengthTarga = folder.file("rle.tga");
    std::string bmp = folder.file("plain.bmp");

    Files() {
        // The plain files come from the project's own writers, so the read benchmarks decode what
        // those writers produce.
        WriteTargaFile(plainTarga, {side, side}, bgrStride(side), 3, pixels.data());
        WriteBMPFile(bmp, {side, side}, bgrStride(side), 3, pixels.data());
        // The rows have no padding at this width.
        testing::writeFileBytes(runLengthTarga,
                                testing::targa({.type = 10, .width = side, .height = side},
                                               testing::encodeRunLength(pixels.data(), std::size_t{side} * side, 3)));
    }

    // Any value other than 0 or 1 selects the BMP. The registered ranges only ever pass 0, 1 or 2.
    const std::string& operator[](std::int64_t which) const {
        return which == 0 ? plainTarga : which == 1 ? runLengthTarga : bmp;
    }
};

// The files are built on the first call, so they are written once per process, and the folder
// lives until the program exits.
Files& files() {
    static Files shared;
    return shared;
}

// A fresh destination per read, left uncleared as an image constructor would make it.
using Destination = testing::DecodedPicture;

// The order must match Files::operator[]: entry 0 is the plain Targa, 1 the run-length one, 2 the
// BMP.
const char* const names[] = {"targa", "targa_rle", "bmp"};

// The rate is measured against the file's size on disk, not the decoded pixels. The run-length
// Targa therefore counts its smaller size. Each benchmark calls this after its loop, when
// iterations() is final.
void label(benchmark::State& state) {
    state.SetLabel(names[state.range(0)]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(files()[state.range(0)])));
}

void readFile(benchmark::State& state) {
    const std::string& path = files()[state.range(0)];
    for (auto _ : state) {
        Destination destination{.fill = std::nullopt};
        // Range 2 is the BMP. The Targa reader takes both range 0 and range 1, plain and
        // run-length alike.
        if (state.range(0) == 2) {
            ReadBMPFile(path, Destination::allocate, &destination);
        } else {
            ReadTargaFile(path, Destination::allocate, &destination);
        }
        benchmark::DoNotOptimize(destination.pixels.get());
    }
    label(state);
}

void readMemory(benchmark::State& state) {
    // The file is fetched once, before the loop, so only decoding is timed. The span points into
    // source, which must outlive it.
    const platform::WholeFile source = readPictureFile(files()[state.range(0)]);
    const std::span<const std::uint8_t> bytes = source.bytes();
    for (auto _ : state) {
        Destination destination{.fill = std::nullopt};
        if (state.range(0) == 2) {
            LoadBMP("memory", bytes, Destination::allocate, &destination);
        } else {
            ReadTarga("memory", bytes, Destination::allocate, &destination);
        }
        benchmark::DoNotOptimize(destination.pixels.get());
    }
    label(state);
}

void stbFile(benchmark::State& state) {
    const std::string& path = files()[state.range(0)];
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        // Asking for 0 channels keeps the file's own channel count. A failed load aborts the run
        // instead of timing an error path.
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
        if (pixels == nullptr) std::abort();
        benchmark::DoNotOptimize(pixels);
        // Each decode is freed in the same iteration, so memory does not grow across iterations.
        stbi_image_free(pixels);
    }
    label(state);
}

void stbMemory(benchmark::State& state) {
    const platform::WholeFile source = readPictureFile(files()[state.range(0)]);
    const std::span<const std::uint8_t> bytes = source.bytes();
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        // stb_image takes the length as an int. These files, about 12 MiB each, fit well within
        // that.
        stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                                &channels, 0);
        if (pixels == nullptr) std::abort();
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    label(state);
}

// The floor for a plain read: fetching the file's bytes, then copying them once more.
void readBytesThenCopy(benchmark::State& state) {
    const std::string& path = files()[state.range(0)];
    for (auto _ : state) {
        const platform::WholeFile source = readPictureFile(path);
        const std::span<const std::uint8_t> bytes = source.bytes();
        // The buffer is left uninitialised, so the memcpy is the only pass that writes it.
        auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.get());
    }
    label(state);
}

void readBytes(benchmark::State& state) {
    const std::string& path = files()[state.range(0)];
    for (auto _ : state) {
        const platform::WholeFile source = readPictureFile(path);
        const std::span<const std::uint8_t> bytes = source.bytes();
        benchmark::DoNotOptimize(bytes.data());
    }
    label(state);
}

void copyBytes(benchmark::State& state) {
    const platform::WholeFile source = readPictureFile(files()[state.range(0)]);
    const std::span<const std::uint8_t> bytes = source.bytes();
    Bytes copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // This makes the copied bytes count as observed, so the repeated memcpy into the same
        // buffer is not dropped.
        benchmark::ClobberMemory();
    }
    label(state);
}

void writeFile(benchmark::State& state) {
    const Bytes& pixels = files().pixels;
    // Range 0 writes Targa and range 2 writes BMP. Every iteration overwrites the same file.
    const std::string path = files().folder.file(state.range(0) == 2 ? "written.bmp" : "written.tga");
    for (auto _ : state) {
        if (state.range(0) == 2) {
            WriteBMPFile(path, {side, side}, bgrStride(side), 3, pixels.data());
        } else {
            WriteTargaFile(path, {side, side}, bgrStride(side), 3, pixels.data());
        }
    }
    // The label's size is that of the file the constructor wrote with the same writer and
    // arguments.
    label(state);
}

// The floor for a write: the same bytes through the same atomic file in one piece.
void writeBytes(benchmark::State& state) {
    const platform::WholeFile source = readPictureFile(files()[state.range(0)]);
    const std::span<const std::uint8_t> bytes = source.bytes();
    const std::string path = files().folder.file("written.raw");
    for (auto _ : state) {
        platform::AtomicFile file(path);
        // The || chain stops at the first step that does not return ok and aborts, so a failed
        // open never reaches write or commit.
        if (file.open() != platform::AtomicFile::Status::ok ||
            file.write(bytes.data(), bytes.size()) != platform::AtomicFile::Status::ok ||
            file.commit() != platform::AtomicFile::Status::ok) {
            std::abort();
        }
    }
    label(state);
}

void everyFile(benchmark::internal::Benchmark* benchmark) {
    // This registers ranges 0, 1 and 2, in milliseconds of wall-clock time.
    benchmark->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(readFile)->Apply(everyFile);
BENCHMARK(stbFile)->Apply(everyFile);
BENCHMARK(readMemory)->Apply(everyFile);
BENCHMARK(stbMemory)->Apply(everyFile);
BENCHMARK(readBytesThenCopy)->Apply(everyFile);
BENCHMARK(readBytes)->Apply(everyFile);
BENCHMARK(copyBytes)->Apply(everyFile);
// A step of 2 yields only 0 and 2, the plain Targa and the BMP.
BENCHMARK(writeFile)->DenseRange(0, 2, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(writeBytes)->DenseRange(0, 2, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orbiline

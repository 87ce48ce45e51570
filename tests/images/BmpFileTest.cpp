/*
 * Tests BMP writing and reading. Writing produces a 54-byte header followed by bottom-up rows
 * padded to four bytes, taken from pixels of any stride. Reading is tested on 4-bit and 8-bit
 * palettes, on the rules for the bits offset, and on damaged, lying or unsupported files, which
 * must fail before the allocator is called. LoadBMP reads bytes held in memory and ReadBMPFile
 * reads a path; both fill a testing::DecodedPicture through its allocate callback, which counts
 * its calls. Failures are checked as ioException kinds through failureOf.
 */
#include "images/BmpFile.h"
#include "images/IoException.h"
#include "images/PictureFileIo.h"
#include "support/IoFailure.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <vector>

namespace orbiline {
namespace {

using testing::bmp;
using testing::Bytes;
using testing::failureOf;

// Each entry is four bytes with a zero last byte, and entry i holds 10i, 10i + 1 and 10i + 2, so
// index 3 reads as 30, 31, 32.
Bytes greyTable(int entries) {
    Bytes table;
    for (int i = 0; i < entries; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 10);
        table.insert(table.end(), {v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v + 2), 0});
    }
    return table;
}

// The standard 24-bit layout, as every BMP reader's caller provides.
using Destination = testing::DecodedPicture;

Destination load(const Bytes& file) {
    Destination destination;
    LoadBMP("test.bmp", file, Destination::allocate, &destination);
    return destination;
}

// Five pixels of three bytes make 15 bytes, padded to 16 per row; two rows make 32 bytes, and with
// the 54 header bytes the file is 86 bytes.
TEST(BmpWriteTest, FiveByTwoIsEightySixBytesAndReadsBackIdentically) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("view.bmp");
    Bytes pixels(32);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i + 1);
    WriteBMPFile(path, {5, 2}, 16, 3, pixels.data());
    const Bytes file = testing::readFileBytes(path);
    ASSERT_EQ(file.size(), 86u);
    // The expected headers come from the bmp builder with 32 bytes of pixels. The image-size field
    // at offset 34 is set to 32, and the result is cut to its 54 header bytes.
    Bytes expectedHeaders = bmp({.width = 5, .height = 2}, {}, Bytes(32));
    putLittle32(&expectedHeaders[34], 32);  // image size
    expectedHeaders.resize(54);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), expectedHeaders);
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()), pixels);

    Destination read;
    // Reading back gives the same 32 bytes, padding included, so the destination uses the file's
    // padded row layout.
    ReadBMPFile(path, Destination::allocate, &read);
    EXPECT_EQ(read.size, (ImageSize{5, 2}));
    EXPECT_EQ(read.bytes(), pixels);
}

TEST(BmpWriteTest, RowsOfAnotherStrideArePaddedAndBadShapesRefused) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("view.bmp");
    // With stride 5, each row is three pixel bytes plus two filler 9s. In the file each row
    // becomes three bytes padded with a zero to four.
    const Bytes pixels = {1, 2, 3, 9, 9, 4, 5, 6, 9, 9};
    WriteBMPFile(path, {1, 2}, 5, 3, pixels.data());
    const Bytes file = testing::readFileBytes(path);
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()), (Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
    // Four bytes per pixel is refused as a writing error, and a missing folder as an opening
    // error.
    EXPECT_EQ(failureOf([&] { WriteBMPFile(path, {1, 2}, 4, 4, pixels.data()); }), IoErrorKind::writing);
    EXPECT_EQ(failureOf([&] { WriteBMPFile(folder.file("no/such/view.bmp"), {1, 2}, 5, 3, pixels.data()); }),
              IoErrorKind::opening);
}

TEST(BmpReadTest, PalettedRowsAndTheirPadding) {
    // 4 bits, width 3: two bytes of nibbles and two of padding per row; high nibble first.
    const Destination four = load(bmp({.width = 3, .height = 2, .bits = 4}, greyTable(16),
                                      {0x12, 0x30, 0xFF, 0xFF, 0x45, 0x60, 0xFF, 0xFF}));
    // Paletted decoding writes only pixel bytes, so the 0xEE padding of each destination row
    // stays. Nibbles 1, 2, 3 become 10.., 20.., 30...
    EXPECT_EQ(four.bytes(), (Bytes{10, 11, 12, 20, 21, 22, 30, 31, 32, 0xEE, 0xEE, 0xEE,  //
                                   40, 41, 42, 50, 51, 52, 60, 61, 62, 0xEE, 0xEE, 0xEE}));
    // 8 bits with a short table: indices beyond it are black.
    const Destination eight = load(bmp({.width = 2, .height = 1, .bits = 8, .coloursUsed = 2}, greyTable(2),
                                       {1, 7, 0xFF, 0xFF}));
    // With two colours used, index 7 is beyond the table and reads as black.
    EXPECT_EQ(eight.bytes(), (Bytes{10, 11, 12, 0, 0, 0, 0xEE, 0xEE}));
}

TEST(BmpReadTest, BitsOffsetZeroMeansAfterTheFullColourTable) {
    // With 8 bits and offset 0, pixels start after the full 256-entry table, so index 5 reads as
    // 50, 51, 52.
    Bytes file = bmp({.width = 1, .height = 1, .bits = 8}, greyTable(256), {5, 0, 0, 0}, 0);
    EXPECT_EQ(load(file).bytes(), (Bytes{50, 51, 52, 0xEE}));
    // 24 bits with colours used: the table is skipped.
    file = bmp({.coloursUsed = 1}, {9, 9, 9, 9}, {1, 2, 3, 0}, 0);
    EXPECT_EQ(load(file).bytes(), (Bytes{1, 2, 3, 0}));
    // A stated offset wins.
    file = bmp({}, Bytes(8, 7), {1, 2, 3, 0}, 58);
    EXPECT_EQ(load(file).bytes(), (Bytes{7, 7, 7, 7}));
}

TEST(BmpReadTest, DamagedOrLyingDataIsRefusedBeforeAllocating) {
    const Bytes row = {1, 2, 3, 0};
    Bytes shortHeader = bmp({}, {}, row);
    // Offset 14 holds the info header size; 12 is below the 40 the reader requires.
    putLittle32(&shortHeader[14], 12);
    Bytes hugeHeader = bmp({}, {}, row);
    putLittle32(&hugeHeader[14], 0x7FFFFFFF);
    // Each case must fail as a reading error without calling the allocator. "A lying size" claims
    // 32767 x 32767 pixels but supplies only 1024 bytes.
    const std::pair<const char*, Bytes> cases[] = {
        {"no info header", Bytes(30, 0)},
        {"header size below 40", shortHeader},
        {"header size beyond the end", hugeHeader},
        {"top-down rows", bmp({.height = -1}, {}, row)},
        {"negative width", bmp({.width = -1}, {}, row)},
        {"width 32768", bmp({.width = 32768}, {}, row)},
        {"colour table cut", bmp({.bits = 8, .coloursUsed = 4}, greyTable(3), {})},
        {"huge colours used", bmp({.bits = 8, .coloursUsed = 0xFFFFFFFF}, greyTable(256), row, 0)},
        {"pixel rows cut", bmp({.width = 2, .height = 2}, {}, Bytes(15, 0))},
        {"bits offset beyond the end", bmp({}, {}, row, 1000)},
        {"a lying size", bmp({.width = 32767, .height = 32767}, {}, Bytes(1024, 0))},
    };
    for (const auto& [what, file] : cases) {
        Destination destination;
        // Named again for the lambda: clang before 16 cannot capture a structured binding.
        EXPECT_EQ(failureOf([&, &bad = file] { LoadBMP("bad.bmp", bad, Destination::allocate, &destination); }),
                  IoErrorKind::reading)
            << what;
        EXPECT_EQ(destination.calls, 0) << what;
    }
}

TEST(BmpReadTest, UnsupportedVariantsSayWhyAndFail) {
    const std::pair<const char*, testing::BmpInfo> cases[] = {
        {"run-length 8 bits", {.bits = 8, .compression = 1}},
        {"1 bit", {.bits = 1}},
        {"16 bits", {.bits = 16}},
        {"32 bits", {.bits = 32}},
    };
    // Each variant must show exactly one message and fail without calling the allocator.
    for (const auto& [what, info] : cases) {
        // ScriptedUserInterface records every message shown while it exists.
        testing::ScriptedUserInterface ui;
        Destination destination;
        const Bytes file = bmp(info, greyTable(2), Bytes(64, 0));
        EXPECT_EQ(failureOf([&] { LoadBMP("odd.bmp", file, Destination::allocate, &destination); }),
                  IoErrorKind::reading)
            << what;
        ASSERT_EQ(ui.shown.size(), 1u) << what;
        EXPECT_EQ(ui.shown[0].text, "LoadBMP: Unsupported pixel format");
        EXPECT_EQ(destination.calls, 0) << what;
    }
}

TEST(BmpReadTest, EmptyPicturesAreFine) {
    // A zero-width picture still calls the allocator once and is accepted.
    const Destination d = load(bmp({.width = 0, .height = 3}, {}, {}));
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.size, (ImageSize{0, 3}));
}

TEST(BmpReadTest, AllocationFailureIsAReadingError) {
    // LoadBMP turns a bad_alloc thrown by the allocator into a reading error.
    const ImageAllocator refuse = [](const ImageSize&, std::int32_t, void*) -> ImageBuffer {
        throw std::bad_alloc();
    };
    EXPECT_EQ(failureOf([&] { LoadBMP("big.bmp", bmp({}, {}, {1, 2, 3, 0}), refuse, nullptr); }),
              IoErrorKind::reading);
}

TEST(BmpFileTest, StatedFileSizeAndOpening) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("painted.bmp");
    Bytes file = bmp({}, {}, {1, 2, 3, 0});
    // Bytes past the stated file size are ignored.
    file.push_back(0xAB);  // longer than stated
    testing::writeFileBytes(path, file);
    Destination read;
    ReadBMPFile(path, Destination::allocate, &read);
    EXPECT_EQ(read.bytes(), (Bytes{1, 2, 3, 0}));

    // Offset 2 holds the stated file size; claiming one byte more than the file has makes reading
    // fail.
    putLittle32(&file[2], static_cast<std::uint32_t>(file.size() + 1));  // shorter than stated
    testing::writeFileBytes(path, file);
    EXPECT_EQ(failureOf([&] { ReadBMPFile(path, Destination::allocate, &read); }), IoErrorKind::reading);

    // A 13-byte file and an empty file fail as reading errors, while a missing file or a directory
    // fails as an opening error.
    testing::writeFileBytes(path, Bytes(13, 0));
    EXPECT_EQ(failureOf([&] { ReadBMPFile(path, Destination::allocate, &read); }), IoErrorKind::reading);
    testing::writeFileBytes(path, {});
    EXPECT_EQ(failureOf([&] { ReadBMPFile(path, Destination::allocate, &read); }), IoErrorKind::reading);
    EXPECT_EQ(failureOf([&] { ReadBMPFile(folder.file("missing.bmp"), Destination::allocate, &read); }),
              IoErrorKind::opening);
    EXPECT_EQ(failureOf([&] { ReadBMPFile(folder.path().string(), Destination::allocate, &read); }),
              IoErrorKind::opening);
}

}  // namespace
}  // namespace orbiline

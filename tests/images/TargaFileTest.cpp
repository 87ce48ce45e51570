/*
 * Tests the Targa reader on files built in memory by the targa helper, then the file writers and
 * their failures. Decoding goes through a Destination whose allocator records its calls, the size,
 * and the bytes per pixel asked for. It answers with rows wider than needed, filled with a marker,
 * so a reader ignoring the stride is caught. Rejected files must raise a reading ioException
 * before the allocator runs. A failed write must leave an existing file as it was and no extra
 * file behind.
 */
#include "images/BmpFile.h"
#include "images/IoException.h"
#include "images/TargaFile.h"
#include "support/IoFailure.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace orbiline {
namespace {

using testing::Bytes;
using testing::failureOf;
using testing::TargaHeader;
using testing::targa;
using Destination = testing::DecodedPicture;

// Answers the given bytes per pixel, with a stride wider than needed so that a reader ignoring
// the stride shows up.
Destination destination(std::int32_t answer = 3) { return {.answer = answer, .rowAlignment = 1, .slack = 5}; }

// Answers answer bytes per pixel and, after decoding, checks that the slack at each row's end
// still holds its marker.
Destination decode(const Bytes& file, std::int32_t answer = 3) {
    Destination decoded = destination(answer);
    ReadTarga("test.tga", file, Destination::allocate, &decoded);
    EXPECT_TRUE(decoded.paddingKept()) << "the stride's slack was written";
    return decoded;
}

// Expects the reading error without the allocator having been called.
void expectRejected(const Bytes& file, const std::string& what) {
    Destination refused = destination();
    try {
        // Getting past this call means the bad file was accepted.
        ReadTarga("bad.tga", file, Destination::allocate, &refused);
        ADD_FAILURE() << what << ": accepted";
    } catch (const ioException& error) {
        EXPECT_EQ(error.kind(), IoErrorKind::reading) << what;
        EXPECT_EQ(error.fileName(), "bad.tga") << what;
    }
    // Zero calls proves the file was refused from its header and sizes alone, before any memory
    // was asked for.
    EXPECT_EQ(refused.calls, 0) << what;
}

TEST(TargaReadTest, RowOrderFromDescriptorAndAllocatorWish) {
    // A 2 x 2 picture of 24-bit pixels whose rows are stored bottom first by default; row(0) of a
    // destination is the bottom row.
    const Bytes bottomFirst = targa({.width = 2, .height = 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Descriptor bit 32 marks top-first rows, so these bytes are the same picture stored the other
    // way round, and they must decode identically.
    const Bytes topFirst =
        targa({.width = 2, .height = 2, .descriptor = 32}, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6});
    const Destination a = decode(bottomFirst);
    const Destination b = decode(topFirst);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.size, (ImageSize{2, 2}));
    // wanted is what the reader asked the allocator for: 3 bytes for a file without alpha bits.
    EXPECT_EQ(a.wanted, 3);
    EXPECT_EQ(a.row(0), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(a.row(1), (Bytes{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(b.rows(), a.rows());
    // The stride's slack is never written.
    EXPECT_EQ(a.bytes()[6], 0xEE);
    // With 32-bit pixels and 8 alpha bits in the descriptor, the reader asks for 4 bytes per pixel
    // instead.
    EXPECT_EQ(decode(targa({.pixelSize = 32, .descriptor = 8}, {1, 2, 3, 4})).wanted, 4);
}

TEST(TargaReadTest, PixelDecodingIntoThreeAndFourBytes) {
    struct Case {
        const char* what;
        TargaHeader header;
        Bytes data;
        Bytes three;
        Bytes four;
    };
    // Output is in file order, blue green red; 5-bit channels are shifted left by 3 without
    // filling the low bits. For 15 bits, 0x7c41 gives blue 1, green 2 and red 31, hence 8, 16 and
    // 248; all ones gives 248, not 255. With 4 bytes asked, a missing alpha becomes 255.
    const Case cases[] = {
        {"24 bits", {.pixelSize = 24}, {10, 20, 30}, {10, 20, 30}, {10, 20, 30, 255}},
        {"32 bits", {.pixelSize = 32}, {10, 20, 30, 40}, {10, 20, 30}, {10, 20, 30, 40}},
        {"16 bits all ones", {.pixelSize = 16}, {0xff, 0xff}, {248, 248, 248}, {248, 248, 248, 255}},
        {"15 bits blue green red", {.pixelSize = 15}, {0x41, 0x7c}, {8, 16, 248}, {8, 16, 248, 255}},
        {"grey", {.type = 3, .pixelSize = 8}, {77}, {77, 77, 77}, {77, 77, 77, 255}},
        {"colour-mapped 8, 24-bit entries",
         {.mapType = 1, .type = 1, .mapLength = 2, .entrySize = 24, .pixelSize = 8},
         {1, 2, 3, 4, 5, 6, 1},
         {4, 5, 6},
         {4, 5, 6, 255}},
        {"colour-mapped 8, 32-bit entries lose their alpha",
         {.mapType = 1, .type = 1, .mapLength = 1, .entrySize = 32, .pixelSize = 8},
         {1, 2, 3, 4, 0},
         {1, 2, 3},
         {1, 2, 3, 255}},
        {"colour-mapped 8, 16-bit entries",
         {.mapType = 1, .type = 1, .mapLength = 1, .entrySize = 16, .pixelSize = 8},
         {0xff, 0x7f, 0},
         {248, 248, 248},
         {248, 248, 248, 255}},
        {"colour-mapped 15: the top bit of the index is ignored",
         {.mapType = 1, .type = 1, .mapLength = 2, .entrySize = 24, .pixelSize = 15},
         {1, 2, 3, 4, 5, 6, 0x01, 0x80},
         {4, 5, 6},
         {4, 5, 6, 255}},
        {"colour-mapped 16",
         {.mapType = 1, .type = 1, .mapLength = 2, .entrySize = 24, .pixelSize = 16},
         {1, 2, 3, 4, 5, 6, 0x01, 0x00},
         {4, 5, 6},
         {4, 5, 6, 255}},
        {"true colour ignores its colour map",
         {.mapType = 1, .mapLength = 2, .entrySize = 8},
         {9, 9, 10, 20, 30},
         {10, 20, 30},
         {10, 20, 30, 255}},
        {"ID field is skipped", {.idLength = 3}, {9, 9, 9, 10, 20, 30}, {10, 20, 30}, {10, 20, 30, 255}},
    };
    // Each file is decoded twice: asking 3 bytes drops any alpha, while asking 4 keeps it or
    // supplies 255.
    for (const Case& c : cases) {
        const Bytes file = targa(c.header, c.data);
        EXPECT_EQ(decode(file, 3).rows(), c.three) << c.what;
        EXPECT_EQ(decode(file, 4).rows(), c.four) << c.what;
    }
}

TEST(TargaReadTest, ColourMapEntriesBelowTheFirstIndexAreBlack) {
    Bytes data = {50, 60, 70};  // entry 16
    // Pixels use indices 0 to 16 of a 17-pixel row, but the map holds only entry 16.
    for (std::uint8_t index = 0; index <= 16; ++index) data.push_back(index);
    const Destination d = decode(
        targa({.mapType = 1, .type = 1, .firstIndex = 16, .mapLength = 1, .entrySize = 24,
               .width = 17, .pixelSize = 8},
              data));
    Bytes expected(16 * 3, 0);
    expected.insert(expected.end(), {50, 60, 70});
    // Indices below the first map index give black pixels rather than an error.
    EXPECT_EQ(d.rows(), expected);
}

// A packet's top bit marks a run and its low 7 bits hold the count minus one. So 0x83 is a run of
// four, 0x02 is three literals and 0x81 is a run of two.
TEST(TargaReadTest, RunLengthPacketsMayCrossRows) {
    // 3 x 3: a run of four, three literals, then a run of two.
    const Bytes packets = {0x83, 1, 1, 1, 0x02, 2, 2, 2, 3, 3, 3, 4, 4, 4, 0x81, 5, 5, 5};
    const Destination d = decode(targa({.type = 10, .width = 3, .height = 3}, packets));
    EXPECT_EQ(d.row(0), (Bytes{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // The first run fills row 0 and spills one pixel into row 1.
    EXPECT_EQ(d.row(1), (Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(d.row(2), (Bytes{4, 4, 4, 5, 5, 5, 5, 5, 5}));
    // A run repeats the alpha too; a packet reaching past the picture's end is cut there.
    const Destination alpha =
        decode(targa({.type = 10, .width = 2, .height = 1, .pixelSize = 32}, {0xff, 1, 2, 3, 4}), 4);
    EXPECT_EQ(alpha.rows(), (Bytes{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(TargaReadTest, RunLengthMatchesPlainForEveryPixelKind) {
    struct Kind {
        TargaHeader header;
        std::size_t mapBytes;
        std::size_t pixelBytes;
    };
    const Kind kinds[] = {
        {{.type = 2, .pixelSize = 24}, 0, 3},
        {{.type = 2, .pixelSize = 32}, 0, 4},
        {{.type = 2, .pixelSize = 16}, 0, 2},
        {{.type = 3, .pixelSize = 8}, 0, 1},
        {{.mapType = 1, .type = 1, .mapLength = 256, .entrySize = 24, .pixelSize = 8}, 768, 1},
        {{.mapType = 1, .type = 1, .mapLength = 300, .entrySize = 16, .pixelSize = 16}, 600, 2},
    };
    // 5 x 3 pixels in packets of four: a run, literals, a run, literals, each crossing a row end.
    constexpr std::size_t count = 15;
    // Pixels 0-3 are 1 and pixels 8-11 are 2, which forms two runs; the others all differ, for
    // example 39, 48 and 57 for pixels 4 to 6.
    auto valueOf = [](std::size_t i) { return std::uint8_t(i < 4 ? 1 : (i >= 8 && i < 12) ? 2 : i * 9 + 3); };
    for (const Kind& kind : kinds) {
        TargaHeader plain = kind.header;
        plain.width = 5;
        plain.height = 3;
        TargaHeader packed = plain;
        // Setting bit 8 turns each plain type into its run-length form: 2 becomes 10, 3 becomes 11
        // and 1 becomes 9.
        packed.type = static_cast<std::uint8_t>(plain.type | 8);
        Bytes plainData(kind.mapBytes), packedData;
        // The same map bytes, i * 7 cut to a byte, go into both files.
        for (std::size_t i = 0; i < kind.mapBytes; ++i) plainData[i] = static_cast<std::uint8_t>(i * 7);
        packedData = plainData;
        for (std::size_t at = 0; at < count; at += 4) {
            const std::size_t n = std::min<std::size_t>(4, count - at);
            // The groups start at 0, 4, 8 and 12, the last holding three pixels. Only the groups
            // at 0 and 8 have equal first and last values, so they are the runs.
            const bool run = valueOf(at) == valueOf(at + n - 1);
            // For the first group this gives 0x83, and for the last literal group of three it
            // gives 0x02.
            packedData.push_back(static_cast<std::uint8_t>((run ? 0x80 : 0) | (n - 1)));
            for (std::size_t i = at; i < at + n; ++i) {
                Bytes pixel(kind.pixelBytes, 0);
                // Only the first byte varies and never exceeds 255, so every index fits the 256-
                // and 300-entry maps.
                pixel[0] = valueOf(i);
                plainData.insert(plainData.end(), pixel.begin(), pixel.end());
                // A run stores its pixel once, while literals store every pixel.
                if (!run || i == at) packedData.insert(packedData.end(), pixel.begin(), pixel.end());
            }
        }
        for (std::int32_t answer : {3, 4}) {
            EXPECT_EQ(decode(targa(packed, packedData), answer).rows(),
                      decode(targa(plain, plainData), answer).rows())
                << "type " << int(plain.type) << " bits " << int(plain.pixelSize);
        }
    }
}

// The cases show the interleave bits: with 0x40, file rows fill even picture rows first, then odd
// ones. For height 5, file rows 0-2 land on picture rows 0, 2 and 4, and rows 3-4 on rows 1 and 3,
// giving {0, 3, 1, 4, 2}. With 0x80, rows are placed by remainder mod 4.
TEST(TargaReadTest, InterleavedRowsForAnyHeight) {
    // Row r of the file holds the value r; the expected picture rows are listed bottom-up.
    struct Case {
        std::uint8_t descriptor;
        std::uint16_t height;
        Bytes pictureRows;
    };
    const Case cases[] = {
        {0x40, 4, {0, 2, 1, 3}},
        {0x40, 5, {0, 3, 1, 4, 2}},
        {0x80, 8, {0, 2, 4, 6, 1, 3, 5, 7}},
        {0x80, 6, {0, 2, 4, 5, 1, 3}},
        {0x80 | 32, 6, {3, 1, 5, 4, 2, 0}},
    };
    for (const Case& c : cases) {
        Bytes data;
        // Every byte of file row r is r, so the first byte of a decoded row names the file row it
        // came from.
        for (std::uint8_t r = 0; r < c.height; ++r) data.insert(data.end(), {r, r, r});
        const Destination d =
            decode(targa({.height = c.height, .descriptor = c.descriptor}, data));
        Bytes firsts;
        for (int y = 0; y < c.height; ++y) firsts.push_back(d.row(y)[0]);
        EXPECT_EQ(firsts, c.pictureRows) << "descriptor " << int(c.descriptor) << " height " << c.height;
    }
}

TEST(TargaReadTest, BadHeadersAreRejectedBeforeAllocating) {
    const Bytes pixel = {1, 2, 3};
    // Seventeen bytes is one short of the 18-byte header, the same header size seen in the writer
    // test below.
    const std::pair<const char*, Bytes> cases[] = {
        {"shorter than a header", Bytes(17, 0)},
        {"colour map type 2", targa({.mapType = 2}, pixel)},
        {"image type 0", targa({.type = 0}, pixel)},
        {"image type 4", targa({.type = 4}, pixel)},
        {"image type 8", targa({.type = 8}, pixel)},
        {"true colour 8 bits", targa({.pixelSize = 8}, pixel)},
        {"grey 16 bits", targa({.type = 3, .pixelSize = 16}, pixel)},
        {"colour-mapped 24 bits", targa({.mapType = 1, .type = 1, .mapLength = 1, .entrySize = 24}, pixel)},
        {"colour-mapped without a map", targa({.type = 1, .pixelSize = 8}, pixel)},
        {"colour map of 8-bit entries",
         targa({.mapType = 1, .type = 1, .mapLength = 1, .entrySize = 8, .pixelSize = 8}, {0, 0})},
        {"interleave code 3", targa({.descriptor = 0xC0}, pixel)},
        {"width 0", targa({.width = 0}, pixel)},
        {"height 0", targa({.height = 0}, pixel)},
        {"width 32768", targa({.width = 32768}, pixel)},
        {"height 65535", targa({.height = 65535}, pixel)},
    };
    for (const auto& [what, file] : cases) expectRejected(file, what);
}

TEST(TargaReadTest, DataEndingEarlyIsAReadingError) {
    const TargaHeader plain = {.width = 2, .height = 2};
    const TargaHeader packed = {.type = 10, .width = 2, .height = 2};
    const TargaHeader mapped = {.mapType = 1, .type = 1, .mapLength = 2, .entrySize = 24, .pixelSize = 8};
    // These can be refused from the header's sizes alone. A 32767 x 32767 plain picture needs
    // about 3.2 billion bytes. Even packets of 128-pixel runs fit only 1024 times into 4096 bytes,
    // covering 131072 pixels.
    const std::pair<const char*, Bytes> beforeAllocating[] = {
        {"ID field cut", targa({.idLength = 200}, {1, 2, 3})},
        {"colour map cut", targa(mapped, {1, 2, 3, 4, 5})},
        {"plain pixels one byte short", targa(plain, Bytes(11, 7))},
        {"run-length data shorter than one packet", targa(packed, {0x83, 1, 2})},
        {"a lying size", targa({.width = 32767, .height = 32767}, Bytes(4096, 1))},
        {"a lying run-length size", targa({.type = 10, .width = 32767, .height = 32767}, Bytes(4096, 0xff))},
    };
    for (const auto& [what, file] : beforeAllocating) expectRejected(file, what);

    // These are found only while decoding, after the allocator may have run, so only the error's
    // kind is checked.
    const std::pair<const char*, Bytes> whileDecoding[] = {
        {"packets end before the picture", targa(packed, {0x81, 1, 2, 3, 0x00})},
        {"literal packet cut", targa(packed, {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
        {"run pixel cut", targa(packed, {0x01, 1, 2, 3, 4, 5, 6, 0x81, 7, 8})},
        {"index beyond the colour map", targa(mapped, {1, 2, 3, 4, 5, 6, 2})},
        {"run-length index beyond the map",
         targa({.mapType = 1, .type = 9, .mapLength = 1, .entrySize = 24, .pixelSize = 8}, {1, 2, 3, 0x80, 1})},
    };
    for (const auto& [what, file] : whileDecoding) {
        // Named again for the lambda: clang before 16 cannot capture a structured binding.
        EXPECT_EQ(failureOf([&bad = file] { decode(bad); }), IoErrorKind::reading) << what;
    }
}

TEST(TargaReadTest, AllocationFailureIsAReadingError) {
    // Ignores its arguments, so the nullptr user data passed below is never touched.
    const ImageAllocator refuse = [](const ImageSize&, std::int32_t, void*) -> ImageBuffer {
        throw std::bad_alloc();
    };
    // The bad_alloc comes out as a reading ioException, not as itself.
    EXPECT_EQ(failureOf([&] { ReadTarga("big.tga", targa({}, {1, 2, 3}), refuse, nullptr); }),
              IoErrorKind::reading);
}

TEST(TargaFileTest, WritesTheFixedVariantAndReadsItBack) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("face.tga");
    // 2 x 2 in a buffer whose rows are padded to 8 bytes.
    const Bytes image = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    WriteTargaFile(path, {2, 2}, 8, 3, image.data());
    const Bytes written = testing::readFileBytes(path);
    // 18 header bytes plus 2 x 2 x 3 pixel bytes; the two padding bytes of each source row are not
    // written.
    ASSERT_EQ(written.size(), 30u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 18),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0}));
    EXPECT_EQ(Bytes(written.begin() + 18, written.end()), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    const Bytes bgra = {1, 2, 3, 4, 5, 6, 7, 8};
    WriteTargaFile(path, {2, 1}, 8, 4, bgra.data());
    const Bytes written32 = testing::readFileBytes(path);
    // A 4-byte source is written as 32 bits, yet descriptor 0 declares no alpha bits.
    EXPECT_EQ(written32[16], 32);
    EXPECT_EQ(written32[17], 0);
    Destination d = destination(4);
    ReadTargaFile(path, Destination::allocate, &d);
    // The reader keeps the fourth byte of 32-bit pixels all the same, so the picture reads back
    // exactly.
    EXPECT_EQ(d.rows(), bgra);
}

TEST(TargaFileTest, FailuresOfOpeningAndRefusedPictures) {
    testing::TemporaryFolder folder;
    Destination d = destination();
    EXPECT_EQ(failureOf([&] { ReadTargaFile(folder.file("missing.tga"), Destination::allocate, &d); }),
              IoErrorKind::opening);
    const Bytes pixels(64, 0);
    // A missing folder fails at opening, like a missing file on reading.
    EXPECT_EQ(failureOf([&] { WriteTargaFile(folder.file("no/such/folder.tga"), {2, 2}, 6, 3, pixels.data()); }),
              IoErrorKind::opening);
    // Two bytes per pixel and a zero width are refused as writing errors.
    EXPECT_EQ(failureOf([&] { WriteTargaFile(folder.file("a.tga"), {2, 2}, 6, 2, pixels.data()); }),
              IoErrorKind::writing);
    EXPECT_EQ(failureOf([&] { WriteTargaFile(folder.file("a.tga"), {0, 2}, 6, 3, pixels.data()); }),
              IoErrorKind::writing);
    // The refused writes leave no a.tga behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.tga")));
}

// Lets the file system refuse writes beyond a few bytes, as a full disk would.
class FileSizeLimit {
public:
    // Lowers only the soft file size limit and ignores SIGXFSZ. A write past the limit then fails
    // with an error instead of the signal ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Restores the saved limit and the previous handler; copying is deleted so this runs once
        // per change.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(PictureWriterTest, AFailedWriteKeepsTheOldFile) {
    using Writer = void (*)(const std::string&, const ImageSize&, std::int32_t, std::int32_t,
                            const std::uint8_t*);
    const std::pair<const char*, Writer> writers[] = {{"old.tga", WriteTargaFile},
                                                      {"old.bmp", WriteBMPFile}};
    testing::TemporaryFolder folder;
    // At least 100 x 3 bytes per row for 100 rows, about 30000 bytes, well past the 4096-byte
    // limit set below.
    const Bytes pixels(static_cast<std::size_t>(bgrStride(100) * 100), 9);
    for (const auto& [name, write] : writers) {
        const std::string path = folder.file(name);
        // The old file's contents, which must survive the failed write.
        testing::writeFileBytes(path, {1, 2, 3});
        std::optional<IoErrorKind> failure;
        {
            // The limit holds only inside this block, so the file is read back below without it.
            FileSizeLimit limit(4096);
            failure = failureOf([&, writer = write] { writer(path, {100, 100}, bgrStride(100), 3, pixels.data()); });
        }
        EXPECT_EQ(failure, IoErrorKind::writing) << name;
        // The target still holds its old bytes, so the failed write never replaced it in place.
        EXPECT_EQ(testing::readFileBytes(path), (Bytes{1, 2, 3})) << name;
    }
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

}  // namespace
}  // namespace orbiline

/*
 * Tests the block-level helpers without any channel. They cover how a picture is cut into tiles in
 * row-major order and how tiles are copied between a picture and the block's pixel area. They also
 * check how readPluginRequest judges a block that a plug-in left. Most cases are tables fed to
 * parameterised tests, and each table entry changes one thing from a known good state.
 */
#include "ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace orbiline {
namespace {

using testing::randomPicture;

// nextTile updates the rectangle in place and returns false once the last tile is reached. For 600
// × 300 this yields six rectangles.
std::vector<TileRect> tilesOf(ImageSize picture) {
    std::vector<TileRect> tiles{firstTile(picture)};
    TileRect tile = tiles.front();
    while (nextTile(picture, tile)) tiles.push_back(tile);
    return tiles;
}

struct TilingCase {
    ImageSize picture;
    // Each expected list is in the order in which nextTile yields the tiles.
    std::vector<TileRect> tiles;  // {top, left, bottom, right}
};

// Lets gtest name each case by its picture size instead of dumping the struct's bytes.
void PrintTo(const TilingCase& tiling, std::ostream* out) {
    *out << tiling.picture.width << " x " << tiling.picture.height;
}

class Tiling : public ::testing::TestWithParam<TilingCase> {};

TEST_P(Tiling, TilesInRowMajorOrderFirstAndLastMarked) {
    const TilingCase& expected = GetParam();
    const std::vector<TileRect> tiles = tilesOf(expected.picture);
    // The list is compared whole, so any wrong order, extra tile or missing tile fails here before
    // the first and last marks are checked.
    ASSERT_EQ(tiles, expected.tiles);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(isFirstTile(tiles[i]), i == 0) << i;
        EXPECT_EQ(isLastTile(expected.picture, tiles[i]), i + 1 == tiles.size()) << i;
    }
    // nextTile at the end leaves the last rectangle as it is.
    TileRect last = tiles.back();
    EXPECT_FALSE(nextTile(expected.picture, last));
    EXPECT_EQ(last, tiles.back());
}

// For 600 × 300, the columns start at 0, 256 and 512, and the last column is 88 wide. The rows
// start at 0 and 256, and the last row is 44 tall. A picture with a zero side still yields one
// tile. That tile is empty along the zero side and reaches 256 along the other.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Tiling,
    ::testing::Values(
        TilingCase{{600, 300},
                   {{0, 0, 256, 256}, {0, 256, 256, 512}, {0, 512, 256, 600},
                    {256, 0, 300, 256}, {256, 256, 300, 512}, {256, 512, 300, 600}}},
        TilingCase{{256, 256}, {{0, 0, 256, 256}}},
        TilingCase{{257, 1}, {{0, 0, 1, 256}, {0, 256, 1, 257}}},
        TilingCase{{0, 0}, {{0, 0, 0, 0}}},
        TilingCase{{0, 300}, {{0, 0, 256, 0}}},
        TilingCase{{300, 0}, {{0, 0, 0, 256}}}));

// 2048 is 8 columns of 256, and 2000 needs 8 rows, the last one 208 tall, which gives 64 tiles.
TEST(Tiling, LargePictureIsCoveredOnceByTilesOfTheBlock) {
    const ImageSize picture{2048, 2000};
    const std::vector<TileRect> tiles = tilesOf(picture);
    EXPECT_EQ(tiles.size(), 64u);
    std::vector<int> covered(2048 * 2000, 0);
    for (const TileRect& tile : tiles) {
        ASSERT_TRUE(isTileOf(picture, tile));
        for (int y = tile.top; y < tile.bottom; ++y)
            for (int x = tile.left; x < tile.right; ++x) ++covered[static_cast<std::size_t>(y * 2048 + x)];
    }
    // Every pixel must be counted exactly once: a gap leaves a 0 and an overlap leaves a 2.
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<long>(covered.size()));
}

// The tile at top 256 and left 512 of a 600 × 300 picture is 88 wide and 44 tall. In the block its
// rows are packed at the tile's width of 88, while in the picture they lie 600 pixels apart.
TEST(TileTransfer, TileRowsFollowEachOtherTopRowFirst) {
    RGBPicture picture = randomPicture({600, 300});
    auto block = std::make_unique<IpcBlock>();
    const TileRect tile{256, 512, 300, 600};
    ASSERT_TRUE(putTile(*block, tile, picture.view()));
    // The first, second and last row and column catch an off-by-one at either edge of the stride.
    for (int j : {0, 1, 43}) {
        for (int i : {0, 1, 87}) {
            const std::uint8_t* inBlock = &block->pixels[static_cast<std::size_t>((j * 88 + i) * 3)];
            const std::uint8_t* inPicture =
                &picture.pixels[static_cast<std::size_t>(((256 + j) * 600 + 512 + i) * 3)];
            EXPECT_EQ(std::memcmp(inBlock, inPicture, 3), 0) << i << ", " << j;
        }
    }
}

// Putting each tile and taking it straight back reuses a single block, much as the channel does.
TEST(TileTransfer, PictureSurvivesTheTripThroughTheBlock) {
    RGBPicture sent = randomPicture({600, 300});
    for (std::int32_t bytesPerPixel : {3, 4}) {
        // The fourth byte of a pixel is the holder's own and stays as it was.
        std::vector<std::uint8_t> source(600 * 300 * static_cast<std::size_t>(bytesPerPixel), 0xEE);
        std::vector<std::uint8_t> target(source.size(), 0x11);
        for (std::size_t p = 0; p < 600 * 300; ++p)
            std::memcpy(&source[p * static_cast<std::size_t>(bytesPerPixel)], &sent.pixels[p * 3], 3);
        const ChannelPicture from{source.data(), sent.size, bytesPerPixel};
        const ChannelPicture to{target.data(), sent.size, bytesPerPixel};
        auto block = std::make_unique<IpcBlock>();
        for (const TileRect& tile : tilesOf(sent.size)) {
            ASSERT_TRUE(putTile(*block, tile, from));
            ASSERT_TRUE(takeTile(*block, tile, to));
        }
        for (std::size_t p = 0; p < 600 * 300; ++p) {
            const std::size_t at = p * static_cast<std::size_t>(bytesPerPixel);
            ASSERT_EQ(std::memcmp(&target[at], &sent.pixels[p * 3], 3), 0) << p;
            if (bytesPerPixel == 4) {
                ASSERT_EQ(target[at + 3], 0x11) << p;
            }
        }
    }
}

// The rectangles are, in turn, wider than the 300-pixel picture, taller than 256, above the top
// edge, and upside down. Both directions must refuse them, and neither the picture nor the block
// may change.
TEST(TileTransfer, RectangleThatIsNoTileOfThePictureCopiesNothing) {
    RGBPicture picture = randomPicture({300, 300});
    const std::vector<std::uint8_t> before = picture.pixels;
    auto block = std::make_unique<IpcBlock>();
    block->pixels.fill(7);
    for (const TileRect& tile : {TileRect{0, 100, 256, 301}, TileRect{0, 0, 257, 256},
                                 TileRect{-1, 0, 10, 10}, TileRect{10, 10, 5, 20}}) {
        EXPECT_FALSE(putTile(*block, tile, picture.view()));
        EXPECT_FALSE(takeTile(*block, tile, picture.view()));
    }
    EXPECT_EQ(picture.pixels, before);
    // The block was filled with 7, so a count of tileBytes sevens means no byte of the block was
    // written.
    EXPECT_EQ(std::count(block->pixels.begin(), block->pixels.end(), 7), static_cast<long>(tileBytes));
}

// A picture with a zero side has no pixel storage at all. Its one empty tile succeeds without
// dereferencing the null pointer and without touching the block.
TEST(TileTransfer, EmptyTileOfAPictureWithoutPixelsCopiesNothing) {
    auto block = std::make_unique<IpcBlock>();
    block->pixels.fill(7);
    for (const ImageSize size : {ImageSize{0, 300}, ImageSize{300, 0}, ImageSize{0, 0}}) {
        const ChannelPicture empty{nullptr, size, 3};
        const TileRect tile = firstTile(size);
        EXPECT_TRUE(putTile(*block, tile, empty));
        EXPECT_TRUE(takeTile(*block, tile, empty));
    }
    EXPECT_EQ(std::count(block->pixels.begin(), block->pixels.end(), 7), static_cast<long>(tileBytes));
}

// A block as a plug-in leaves it for the editor: the last tile of a 600 × 300 picture.
std::unique_ptr<IpcBlock> goodRequest() {
    auto block = std::make_unique<IpcBlock>();
    block->version = ipcVersion;
    // Code 18 is a code for which the checks ignore turn, path and face size, as the Deliver cases
    // below rely on.
    block->request = 18;
    block->hasImage = 1;
    block->option = 2;
    block->viewH = 0.5f;
    block->viewV = -0.25f;
    block->width = 600;
    block->height = 300;
    // The rectangle is the last tile of the 600 × 300 picture, so every tile check passes.
    setTileRect(*block, {256, 512, 300, 600});
    return block;
}

// A named change to the good block and the fault readPluginRequest must then report.
struct CheckCase {
    const char* name;
    std::function<void(IpcBlock&)> change;
    BlockFault fault;
};

void PrintTo(const CheckCase& check, std::ostream* out) { *out << check.name; }

void setPath(IpcBlock& block, const char* path) {
    // Zeroing first terminates the path and leaves no bytes from an earlier fill behind it.
    block.path.fill(0);
    std::strcpy(block.path.data(), path);
}

class RequestCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RequestCheck, FindsTheFault) {
    // Each case starts from a fresh good block, so the change under test is the only difference.
    const auto block = goodRequest();
    GetParam().change(*block);
    PluginRequest request;
    EXPECT_EQ(readPluginRequest(*block, request), GetParam().fault);
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Codes 14 and 22 fall outside the accepted range, and 11, the cancelled status, is not taken as a
// request. Only code 16 checks the path, only 17 the face size (32 to 2048), and only 21 the turn.
// A path of 259 bytes ending in a zero still passes. The last argument names each instance after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Blocks, RequestCheck,
    ::testing::Values(
        CheckCase{"Good", [](IpcBlock&) {}, BlockFault::none},
        CheckCase{"EmptyPictureWithoutTile",
                  [](IpcBlock& b) { b.width = b.height = 0; setTileRect(b, {}); }, BlockFault::none},
        CheckCase{"Code14", [](IpcBlock& b) { b.request = 14; }, BlockFault::unknownRequest},
        CheckCase{"Code22", [](IpcBlock& b) { b.request = 22; }, BlockFault::unknownRequest},
        CheckCase{"StatusCancelled", [](IpcBlock& b) { b.request = 11; }, BlockFault::unknownRequest},
        CheckCase{"NegativeWidth", [](IpcBlock& b) { b.width = -600; }, BlockFault::pictureSize},
        CheckCase{"HugeHeight", [](IpcBlock& b) { b.height = 20000; }, BlockFault::pictureSize},
        CheckCase{"TileRightOfPicture", [](IpcBlock& b) { b.tileRight = 601; }, BlockFault::tileOutsidePicture},
        CheckCase{"TileBelowPicture", [](IpcBlock& b) { b.tileBottom = 301; }, BlockFault::tileOutsidePicture},
        CheckCase{"TileLeftOfPicture", [](IpcBlock& b) { setTileRect(b, {0, -1, 10, 10}); },
                  BlockFault::tileOutsidePicture},
        CheckCase{"TileTurnedInsideOut", [](IpcBlock& b) { setTileRect(b, {20, 0, 10, 10}); },
                  BlockFault::tileOutsidePicture},
        CheckCase{"TileWiderThan256", [](IpcBlock& b) { setTileRect(b, {0, 0, 256, 257}); },
                  BlockFault::tileOutsidePicture},
        CheckCase{"TileTallerThan256", [](IpcBlock& b) { setTileRect(b, {0, 0, 257, 256}); },
                  BlockFault::tileOutsidePicture},
        CheckCase{"ViewHNotANumber", [](IpcBlock& b) { b.viewH = notANumber; }, BlockFault::viewAngle},
        CheckCase{"ViewVInfinite", [](IpcBlock& b) { b.viewV = -infinity; }, BlockFault::viewAngle},
        CheckCase{"RotateTurnNotANumber", [](IpcBlock& b) { b.request = 21; b.turnV = notANumber; },
                  BlockFault::turn},
        CheckCase{"DeliverIgnoresTurn", [](IpcBlock& b) { b.turnH = infinity; }, BlockFault::none},
        CheckCase{"OpenPathUnterminated", [](IpcBlock& b) { b.request = 16; b.path.fill('a'); },
                  BlockFault::pathNotTerminated},
        CheckCase{"OpenPathOf259Bytes",
                  [](IpcBlock& b) { b.request = 16; b.path.fill('a'); b.path[259] = 0; },
                  BlockFault::none},
        CheckCase{"DeliverIgnoresPath", [](IpcBlock& b) { b.path.fill('a'); }, BlockFault::none},
        CheckCase{"NewMapFaceTooSmall", [](IpcBlock& b) { b.request = 17; b.faceSize = 31; },
                  BlockFault::faceSize},
        CheckCase{"NewMapFaceTooLarge", [](IpcBlock& b) { b.request = 17; b.faceSize = 2049; },
                  BlockFault::faceSize},
        CheckCase{"NewMapSmallestFace", [](IpcBlock& b) { b.request = 17; b.faceSize = 32; },
                  BlockFault::none},
        CheckCase{"DeliverIgnoresFaceSize", [](IpcBlock& b) { b.faceSize = -1; }, BlockFault::none}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return param.param.name; });

TEST(RequestCheck, CopiesWhatTheEditorActsOn) {
    const auto block = goodRequest();
    block->request = 16;
    // The turn is ignored for code 16, so this stray value must not change the result.
    block->turnH = 2;
    setPath(*block, "maps/skyft.tga");
    PluginRequest request;
    ASSERT_EQ(readPluginRequest(*block, request), BlockFault::none);
    EXPECT_EQ(request.code, 16);
    EXPECT_TRUE(request.hasImage);
    EXPECT_EQ(request.option, 2);
    EXPECT_EQ(request.picture, (ImageSize{600, 300}));
    EXPECT_EQ(request.tile, (TileRect{256, 512, 300, 600}));
    EXPECT_EQ(request.viewH, 0.5f);
    EXPECT_EQ(request.viewV, -0.25f);
    // The path is copied only up to its terminating zero.
    EXPECT_EQ(request.path, "maps/skyft.tga");
}

}  // namespace
}  // namespace orbiline

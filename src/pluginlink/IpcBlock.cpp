/*
 * Walks a picture tile by tile and moves each tile's pixels between a caller's picture and the
 * shared block. firstTile starts at the top-left corner, and nextTile moves left to right and then
 * down to the next row of tiles; isFirstTile and isLastTile let sender and receiver recognise the
 * ends of that sequence. tileRect and setTileRect carry the rectangle through the block's 16-bit
 * fields. putTile and takeTile check the rectangle with isTileOf before copying, and always keep 3
 * bytes per pixel in the block, whatever the picture's own pixel width.
 */
#include "pluginlink/IpcBlock.h"

#include <algorithm>
#include <cstring>

namespace orbiline {

TileRect firstTile(ImageSize picture) {
    // Clamping to the picture gives an empty picture the single tile {0, 0, 0, 0}. A 300 × 200
    // picture starts with top 0, left 0, bottom 200, right 256.
    return {0, 0, std::min(tileEdge, picture.height), std::min(tileEdge, picture.width)};
}

bool nextTile(ImageSize picture, TileRect& tile) {
    // A tile with no extent is the only tile of an empty picture, so nothing follows it.
    if (tile.right == 0 || tile.bottom == 0) return false;
    // There is room to the right. For width 600 and left 256, 512 < 600, so the next tile has left
    // 512 and right min(768, 600) = 600.
    if (tile.left + tileEdge < picture.width) {
        tile.left += tileEdge;
        tile.right = std::min(tile.right + tileEdge, picture.width);
        return true;
    }
    // This is the last row of tiles. For height 200 and top 0, 256 >= 200, so there is no next
    // tile, and the rectangle is left as it was.
    if (tile.top + tileEdge >= picture.height) return false;
    tile.left = 0;
    tile.right = std::min(tileEdge, picture.width);
    tile.top += tileEdge;
    tile.bottom = std::min(tile.top + tileEdge, picture.height);
    return true;
}

// An empty tile counts as both first and last, so an empty picture's single tile both opens and
// closes the sequence.
bool isFirstTile(const TileRect& tile) { return tile.empty() || (tile.top == 0 && tile.left == 0); }

bool isLastTile(ImageSize picture, const TileRect& tile) {
    return tile.empty() || (tile.bottom == picture.height && tile.right == picture.width);
}

// Each edge is loaded once from shared memory, and the result is not checked here. Callers vet it
// with isTileOf before using it.
TileRect tileRect(const IpcBlock& block) {
    return {sharedLoad(block.tileTop), sharedLoad(block.tileLeft), sharedLoad(block.tileBottom),
            sharedLoad(block.tileRight)};
}

// Plain stores that narrow to int16; an edge above 32767 would not survive the cast.
void setTileRect(IpcBlock& block, const TileRect& tile) {
    block.tileTop = static_cast<std::int16_t>(tile.top);
    block.tileLeft = static_cast<std::int16_t>(tile.left);
    block.tileBottom = static_cast<std::int16_t>(tile.bottom);
    block.tileRight = static_cast<std::int16_t>(tile.right);
}

bool isTileOf(ImageSize picture, const TileRect& tile) {
    // Checking left <= right and top <= bottom first keeps both differences non-negative. The
    // tileEdge bound then limits a copy to tileBytes of block pixels.
    return 0 <= tile.left && tile.left <= tile.right && tile.right <= picture.width &&
           0 <= tile.top && tile.top <= tile.bottom && tile.bottom <= picture.height &&
           tile.right - tile.left <= tileEdge && tile.bottom - tile.top <= tileEdge;
}

namespace {

bool usable(const TileRect& tile, const ChannelPicture& picture) {
    return (picture.bytesPerPixel == 3 || picture.bytesPerPixel == 4) &&
           isTileOf(picture.size, tile) && (picture.pixels != nullptr || tile.empty());
}

// Calls copy(picture bytes, block bytes, pixel count) for each row of the tile.
template <typename Copy>
void forEachTileRow(const TileRect& tile, const ChannelPicture& picture, std::uint8_t* blockPixels,
                    Copy copy) {
    // An empty tile may belong to a picture without pixels, which has no row to point into.
    if (tile.empty()) return;
    // Block rows are packed at the tile's width × 3, while picture rows are spaced at the full
    // picture width × bytesPerPixel.
    const auto columns = static_cast<std::size_t>(tile.right - tile.left);
    const auto bytesPerPixel = static_cast<std::size_t>(picture.bytesPerPixel);
    const std::size_t pictureRow = static_cast<std::size_t>(picture.size.width) * bytesPerPixel;
    for (std::int32_t row = tile.top; row < tile.bottom; ++row) {
        // For example, with width 600, 4 bytes per pixel, row 10 and left 512, the offset is 10 ×
        // 2400 + 512 × 4 = 26048.
        std::uint8_t* inPicture = picture.pixels + static_cast<std::size_t>(row) * pictureRow +
                                  static_cast<std::size_t>(tile.left) * bytesPerPixel;
        // The block row index counts from the tile's top. With a tile 88 columns wide, block row 1
        // starts at byte 264.
        std::uint8_t* inBlock = blockPixels + static_cast<std::size_t>(row - tile.top) * columns * 3;
        copy(inPicture, inBlock, columns);
    }
}

}  // namespace

bool putTile(IpcBlock& block, const TileRect& tile, const ChannelPicture& picture) {
    if (!usable(tile, picture)) return false;
    // With 3-byte pixels a picture row has the block's layout, so one memcpy moves the whole row.
    if (picture.bytesPerPixel == 3) {
        forEachTileRow(tile, picture, block.pixels.data(),
                       [](const std::uint8_t* from, std::uint8_t* to, std::size_t columns) {
                           std::memcpy(to, from, columns * 3);
                       });
    } else {
        forEachTileRow(tile, picture, block.pixels.data(),
                       [](const std::uint8_t* from, std::uint8_t* to, std::size_t columns) {
                           // Copies red, green and blue for each pixel and leaves out the
                           // picture's fourth byte.
                           for (std::size_t x = 0; x < columns; ++x, from += 4, to += 3)
                               std::memcpy(to, from, 3);
                       });
    }
    return true;
}

bool takeTile(const IpcBlock& block, const TileRect& tile, const ChannelPicture& picture) {
    if (!usable(tile, picture)) return false;
    // forEachTileRow takes a writable pointer; the lambdas below only read from the block side.
    auto* blockPixels = const_cast<std::uint8_t*>(block.pixels.data());
    if (picture.bytesPerPixel == 3) {
        forEachTileRow(tile, picture, blockPixels,
                       [](std::uint8_t* to, const std::uint8_t* from, std::size_t columns) {
                           std::memcpy(to, from, columns * 3);
                       });
    } else {
        forEachTileRow(tile, picture, blockPixels,
                       [](std::uint8_t* to, const std::uint8_t* from, std::size_t columns) {
                           // The fourth byte of each picture pixel keeps whatever the holder had
                           // there.
                           for (std::size_t x = 0; x < columns; ++x, from += 3, to += 4)
                               std::memcpy(to, from, 3);
                       });
    }
    return true;
}

}  // namespace orbiline

#pragma once

#include "images/ImageSize.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace orbiline {

inline constexpr std::uint16_t ipcVersion = 100;
// Tiles are at most tileEdge × tileEdge pixels.
inline constexpr std::int32_t tileEdge = 256;
inline constexpr std::size_t tileBytes = std::size_t{tileEdge} * tileEdge * 3;
inline constexpr std::size_t pathBytes = 260;

// Request codes a plug-in sends, and the statuses a side leaves in `request`.
inline constexpr std::int32_t firstRequestCode = 15;
inline constexpr std::int32_t lastRequestCode = 21;
inline constexpr std::int32_t requestOpen = 16;
inline constexpr std::int32_t requestNewEmptyMap = 17;
inline constexpr std::int32_t requestActivate = 20;
inline constexpr std::int32_t requestRotate = 21;
inline constexpr std::int32_t statusHandled = 0;
inline constexpr std::int32_t statusPeerEnded = 10;
inline constexpr std::int32_t statusCancelled = 11;

// The block the editor and a plug-in share: one request or one picture tile at a time.
struct IpcBlock {
    std::uint16_t version;
    std::uint16_t reserved;
    std::uint32_t readDone;
    std::uint32_t hasImage;
    std::int32_t request;
    std::int32_t option;
    std::uint32_t appProcessId;
    std::uint32_t peerProcessId;
    float turnH;
    float turnV;
    float viewH;
    float viewV;
    std::int32_t width;
    std::int32_t height;
    std::int32_t faceSize;
    std::int16_t tileTop;
    std::int16_t tileLeft;
    std::int16_t tileBottom;
    std::int16_t tileRight;
    std::array<char, pathBytes> path;
    // Rows of (tileRight - tileLeft) pixels, top row first, red, green, blue, no padding.
    std::array<std::uint8_t, tileBytes> pixels;
};

static_assert(std::endian::native == std::endian::little);
static_assert(std::is_standard_layout_v<IpcBlock> && std::is_trivially_copyable_v<IpcBlock>);
static_assert(offsetof(IpcBlock, version) == 0);
static_assert(offsetof(IpcBlock, reserved) == 2);
static_assert(offsetof(IpcBlock, readDone) == 4);
static_assert(offsetof(IpcBlock, hasImage) == 8);
static_assert(offsetof(IpcBlock, request) == 12);
static_assert(offsetof(IpcBlock, option) == 16);
static_assert(offsetof(IpcBlock, appProcessId) == 20);
static_assert(offsetof(IpcBlock, peerProcessId) == 24);
static_assert(offsetof(IpcBlock, turnH) == 28);
static_assert(offsetof(IpcBlock, turnV) == 32);
static_assert(offsetof(IpcBlock, viewH) == 36);
static_assert(offsetof(IpcBlock, viewV) == 40);
static_assert(offsetof(IpcBlock, width) == 44);
static_assert(offsetof(IpcBlock, height) == 48);
static_assert(offsetof(IpcBlock, faceSize) == 52);
static_assert(offsetof(IpcBlock, tileTop) == 56);
static_assert(offsetof(IpcBlock, tileLeft) == 58);
static_assert(offsetof(IpcBlock, tileBottom) == 60);
static_assert(offsetof(IpcBlock, tileRight) == 62);
static_assert(offsetof(IpcBlock, path) == 64);
static_assert(offsetof(IpcBlock, pixels) == 324);
static_assert(sizeof(IpcBlock) == 196932);

// One read or write of a block field that the other process may change at any moment: it is
// read once, so a value checked is the value used.
template <typename T>
T sharedLoad(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <typename T>
void sharedStore(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// A tile's rows [top, bottom) and columns [left, right) in its picture.
struct TileRect {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    bool empty() const { return bottom == top || right == left; }
    friend bool operator==(const TileRect&, const TileRect&) = default;
};

// A picture travels in row-major order of tiles. An empty picture has one empty tile, which is
// both its first and its last.
TileRect firstTile(ImageSize picture);
// Moves to the next tile; false, leaving the rectangle, when there is none.
bool nextTile(ImageSize picture, TileRect& tile);
bool isFirstTile(const TileRect& tile);
bool isLastTile(ImageSize picture, const TileRect& tile);

TileRect tileRect(const IpcBlock& block);
// The rectangle must lie within a picture the block can describe (edges up to 32767).
void setTileRect(IpcBlock& block, const TileRect& tile);

// Whether the rectangle is a tile of the picture: inside it and at most tileEdge on each side.
bool isTileOf(ImageSize picture, const TileRect& tile);

// A picture in the channel's pixel order: rows top-down without padding, each pixel starting
// with red, green and blue; bytesPerPixel is 3, or 4 with a byte of the holder's own after them.
struct ChannelPicture {
    std::uint8_t* pixels = nullptr;
    ImageSize size;
    std::int32_t bytesPerPixel = 3;
};

// Copy one tile between a picture and the block's pixels. Nothing is copied, and the result is
// false, unless the rectangle is a tile of the picture.
bool putTile(IpcBlock& block, const TileRect& tile, const ChannelPicture& picture);
bool takeTile(const IpcBlock& block, const TileRect& tile, const ChannelPicture& picture);

}  // namespace orbiline

#pragma once

#include "images/ImageSize.h"
#include "pluginlink/IpcBlock.h"

#include <cstdint>
#include <string>

namespace orbiline {

// Everything in the block was written by another process, which may be broken or hostile. These
// checks copy what a reader acts on out of the block, once, and say what makes it unusable.

// Faces of a new empty cube map asked for by a plug-in.
inline constexpr std::int32_t smallestFaceSize = 32;
inline constexpr std::int32_t largestFaceSize = 2048;

enum class BlockFault {
    none,
    unknownRequest,
    pictureSize,
    tileOutsidePicture,
    viewAngle,
    turn,
    pathNotTerminated,
    faceSize,
};

// A short English description, for traces.
const char* blockFaultText(BlockFault fault);

// A plug-in's request as copied out of the block.
struct PluginRequest {
    std::int32_t code = 0;
    bool hasImage = false;
    std::int32_t option = 0;
    float turnH = 0;
    float turnV = 0;
    float viewH = 0;
    float viewV = 0;
    ImageSize picture;
    TileRect tile;
    std::int32_t faceSize = 0;
    std::string path;
};

// Copies the request the block holds after a plug-in has written and checks it: a known code,
// a picture size within bounds, a tile of that picture, finite view angles; the turn of a rotate
// request finite, the path of an open request terminated, the face size of a new map within
// bounds. Fields a request does not use are not checked. On a fault, `request` is unspecified
// and must not be acted on; the editor still frees the block with doneReading.
BlockFault readPluginRequest(const IpcBlock& block, PluginRequest& request);

// The picture size the block announces, when it is within bounds.
BlockFault readPictureSize(const IpcBlock& block, ImageSize& picture);

}  // namespace orbiline

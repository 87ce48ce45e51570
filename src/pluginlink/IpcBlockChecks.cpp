/*
 * Copies a plug-in's request out of the shared block and checks it, stopping at the first fault.
 * Each field is read once with sharedLoad, so the value that is checked is the value stored into
 * `request`. The picture size comes through readPictureSize before the tile is read, because
 * isTileOf measures the tile against that size. blockFaultText turns a fault into trace text.
 */
#include "pluginlink/IpcBlockChecks.h"

#include <algorithm>
#include <cmath>

namespace orbiline {

const char* blockFaultText(BlockFault fault) {
    switch (fault) {
        case BlockFault::none: return "no fault";
        case BlockFault::unknownRequest: return "unknown request code";
        case BlockFault::pictureSize: return "picture size out of bounds";
        case BlockFault::tileOutsidePicture: return "tile outside the picture or larger than 256 x 256";
        case BlockFault::viewAngle: return "view angle not a finite number";
        case BlockFault::turn: return "turn not a finite number";
        case BlockFault::pathNotTerminated: return "path not terminated within 260 bytes";
        case BlockFault::faceSize: return "face size out of bounds";
    }
    // Reached only for a value outside the enumerators, such as an integer cast to BlockFault.
    return "unknown fault";
}

BlockFault readPictureSize(const IpcBlock& block, ImageSize& picture) {
    picture = {sharedLoad(block.width), sharedLoad(block.height)};
    // An edge of 0 passes, so an empty picture is a valid size.
    const auto within = [](std::int32_t edge) { return 0 <= edge && edge <= largestCanvasSide; };
    return within(picture.width) && within(picture.height) ? BlockFault::none
                                                           : BlockFault::pictureSize;
}

BlockFault readPluginRequest(const IpcBlock& block, PluginRequest& request) {
    request.code = sharedLoad(block.request);
    // A code outside 15 to 21 is rejected before any other field is read.
    if (request.code < firstRequestCode || request.code > lastRequestCode)
        return BlockFault::unknownRequest;
    request.hasImage = sharedLoad(block.hasImage) != 0;
    request.option = sharedLoad(block.option);
    if (const BlockFault fault = readPictureSize(block, request.picture); fault != BlockFault::none)
        return fault;
    request.tile = tileRect(block);
    if (!isTileOf(request.picture, request.tile)) return BlockFault::tileOutsidePicture;
    request.viewH = sharedLoad(block.viewH);
    request.viewV = sharedLoad(block.viewV);
    if (!std::isfinite(request.viewH) || !std::isfinite(request.viewV)) return BlockFault::viewAngle;
    request.turnH = sharedLoad(block.turnH);
    request.turnV = sharedLoad(block.turnV);
    // The turn is checked only for a rotate; other requests pass with any turn.
    if (request.code == requestRotate && (!std::isfinite(request.turnH) || !std::isfinite(request.turnV)))
        return BlockFault::turn;
    request.faceSize = sharedLoad(block.faceSize);
    if (request.code == requestNewEmptyMap &&
        (request.faceSize < smallestFaceSize || request.faceSize > largestFaceSize))
        return BlockFault::faceSize;
    // Cleared so that a reused `request` keeps no path from an earlier open.
    request.path.clear();
    if (request.code == requestOpen) {
        std::array<char, pathBytes> path;
        // The buffer is copied once into a local array, so the terminator search and the string
        // copy see the same bytes even if the plug-in changes them meanwhile.
        for (std::size_t i = 0; i < pathBytes; ++i) path[i] = sharedLoad(block.path[i]);
        const auto end = std::find(path.begin(), path.end(), '\0');
        // No NUL within 260 bytes is a fault. A NUL at index 0 passes and yields an empty path.
        if (end == path.end()) return BlockFault::pathNotTerminated;
        request.path.assign(path.begin(), end);
    }
    return BlockFault::none;
}

}  // namespace orbiline

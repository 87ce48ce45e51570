/*
 * Carries the plug-in's side of the block exchange with the editor: a request goes out as one
 * block per tile, and a view comes back the same way. Each block written is handed over with
 * doneWriting, and every further one first waits in awaitBlock until the editor has taken the one
 * before. Each block read is released with doneReading. The shared wait helper turns a failed wait
 * into cancelled or editorEnded from the status left in the block's request field.
 */
#include "pluginlink/PluginSide.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace orbiline {

namespace {

// Waits past failed waits that leave no status (interrupted ones).
ExchangeEnd await(IpcChannel& plugin, bool (IpcChannel::*wait)()) {
    // A failed wait whose request field holds neither status counts as interrupted and is simply
    // waited on again.
    while (!(plugin.*wait)()) {
        const std::int32_t status = sharedLoad(plugin.block().request);
        if (status == statusCancelled) return ExchangeEnd::cancelled;
        if (status == statusPeerEnded) return ExchangeEnd::editorEnded;
    }
    return ExchangeEnd::done;
}

}  // namespace

void writeRequestBlock(IpcBlock& block, const PluginRequest& request, const TileRect& tile,
                       RGBPicture* picture) {
    // Without a picture the block carries request.picture, the size wanted back, and the empty
    // TileRect{} its caller passes.
    const ImageSize size = picture != nullptr ? picture->size : request.picture;
    block.request = request.code;
    block.hasImage = picture != nullptr ? 1 : 0;
    block.option = request.option;
    block.turnH = request.turnH;
    block.turnV = request.turnV;
    block.viewH = request.viewH;
    block.viewV = request.viewV;
    block.width = size.width;
    block.height = size.height;
    block.faceSize = request.faceSize;
    block.path.fill('\0');
    // At most pathBytes - 1 bytes are copied after the fill, so the last byte stays '\0' and a
    // path that is too long is cut short rather than left unterminated.
    std::copy_n(request.path.begin(), std::min(request.path.size(), pathBytes - 1), block.path.begin());
    setTileRect(block, tile);
    if (picture != nullptr) putTile(block, tile, picture->view());
}

ExchangeEnd awaitBlock(IpcChannel& plugin) { return await(plugin, &IpcChannel::waitToWrite); }

ExchangeEnd sendClaimedRequest(IpcChannel& plugin, const PluginRequest& request, RGBPicture* picture) {
    const ImageSize size = picture != nullptr ? picture->size : request.picture;
    TileRect tile = picture != nullptr ? firstTile(size) : TileRect{};
    for (;;) {
        writeRequestBlock(plugin.block(), request, tile, picture);
        plugin.doneWriting();
        // nextTile moves `tile` on in place and returns false after the last tile, so the final
        // block is left to the editor without waiting for it to be read.
        if (picture == nullptr || !nextTile(size, tile)) return ExchangeEnd::done;
        if (const ExchangeEnd end = awaitBlock(plugin); end != ExchangeEnd::done) return end;
    }
}

ExchangeEnd sendRequest(IpcChannel& plugin, const PluginRequest& request, RGBPicture* picture) {
    // The block is claimed here, then sendClaimedRequest writes the first tile without waiting
    // again.
    if (const ExchangeEnd end = awaitBlock(plugin); end != ExchangeEnd::done) return end;
    return sendClaimedRequest(plugin, request, picture);
}

ExchangeEnd receiveView(IpcChannel& plugin, RGBPicture& view, float& viewH, float& viewV) {
    const IpcBlock& block = plugin.block();
    // The editor waits for the tile in the block to be read: told nothing, it would wait for
    // ever, and the next plug-in to connect would let it write over that plug-in's request.
    const auto stopSending = [&plugin] {
        plugin.cancelPeer();
        return ExchangeEnd::unusable;
    };
    TileRect tile;
    bool more = true;
    for (bool first = true; more; first = false) {
        if (const ExchangeEnd end = await(plugin, &IpcChannel::waitToRead); end != ExchangeEnd::done)
            return end;
        ImageSize size;
        if (readPictureSize(block, size) != BlockFault::none) return stopSending();
        if (first) {
            try {
                // A view already this size keeps its buffer. If allocation fails, the editor is
                // cancelled before the exception goes on, or it would wait for ever.
                if (view.size != size) view = RGBPicture(size);
            } catch (const std::bad_alloc&) {
                stopSending();
                throw;
            }
            tile = firstTile(size);
        } else if (size != view.size) {
            return stopSending();
        }
        // The block names the tile after the one it holds, or the last tile itself.
        takeTile(block, tile, view.view());
        // `tile` now names the tile after this one, the same rectangle the block must name; any
        // other rectangle means the tiles arrived out of order.
        more = nextTile(view.size, tile);
        if (tileRect(block) != tile) return stopSending();
        // The angles are read again from every block, so the last block's values are the ones
        // returned.
        viewH = sharedLoad(block.viewH);
        viewV = sharedLoad(block.viewV);
        plugin.doneReading();
    }
    // A direction that is NaN or infinite makes the view unusable even though all its pixels
    // arrived.
    return std::isfinite(viewH) && std::isfinite(viewV) ? ExchangeEnd::done : ExchangeEnd::unusable;
}

}  // namespace orbiline

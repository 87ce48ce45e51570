#pragma once

#include "pluginlink/IpcBlockChecks.h"
#include "pluginlink/IpcChannel.h"
#include "pluginlink/RGBPicture.h"

namespace orbiline {

// How an exchange seen from the plug-in's side ended.
enum class ExchangeEnd { done, cancelled, editorEnded, unusable };

// Sends a request as a plug-in: with a picture, every tile of it (hasImage set), each after the
// editor has read the one before; without one, a single block with an empty rectangle that still
// carries request.picture as the size wanted back. The tile and hasImage of `request` are not
// used. Returns once the last block is written.
ExchangeEnd sendRequest(IpcChannel& plugin, const PluginRequest& request, RGBPicture* picture);
// The same, once a successful waitToWrite has claimed the block for the first of them.
ExchangeEnd sendClaimedRequest(IpcChannel& plugin, const PluginRequest& request, RGBPicture* picture);

// Waits until the block is free for this side to write, past waits that end without a status.
ExchangeEnd awaitBlock(IpcChannel& plugin);

// Writes one block of such a request: the tile of the picture, or (no picture) an empty
// rectangle with the size of request.picture.
void writeRequestBlock(IpcBlock& block, const PluginRequest& request, const TileRect& tile,
                       RGBPicture* picture);

// Receives the view the editor sends in answer to a rotate request, with its direction, into
// `view` (whose pixels are reused when it has the size already). The rectangle in the block is
// checked against the tiles expected; a view of another size or out of order is unusable, and
// the editor is cancelled so that it stops sending it.
ExchangeEnd receiveView(IpcChannel& plugin, RGBPicture& view, float& viewH, float& viewV);

}  // namespace orbiline

/*
 * Plays the editor's side of the tile exchange for the channel tests. receiveRequest gathers a
 * plug-in's request tile by tile into one picture, and sendView writes a picture out tile by tile.
 * Both walk the tiles with the same first, next and last tile helpers, and each tile sits between
 * a wait and a done call.
 */
#include "ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace orbiline::testing {

RGBPicture randomPicture(ImageSize size, unsigned seed) {
    RGBPicture picture(size);
    // A fixed seed gives the same pixels on every run, so a failing case can be repeated.
    std::mt19937 random(seed);
    for (std::uint8_t& byte : picture.pixels) byte = static_cast<std::uint8_t>(random());
    return picture;
}

std::optional<ReceivedRequest> receiveRequest(IpcChannel& editor) {
    ReceivedRequest received;
    for (;;) {
        if (!editor.waitToRead()) return std::nullopt;
        PluginRequest request;
        const BlockFault fault = readPluginRequest(editor.block(), request);
        if (fault != BlockFault::none) {
            ADD_FAILURE() << blockFaultText(fault);
            editor.doneReading();
            return std::nullopt;
        }
        // A first tile starts a fresh picture of the request's size, and every later tile is
        // copied into that picture.
        if (isFirstTile(request.tile)) {
            received.first = request;
            received.picture = RGBPicture(request.picture);
        }
        if (request.hasImage) {
            // The tile is taken out of the block before doneReading frees the block for the
            // plug-in's next write.
            EXPECT_TRUE(takeTile(editor.block(), request.tile, received.picture.view()));
        }
        ++received.tiles;
        const bool last = isLastTile(request.picture, request.tile);
        editor.doneReading();
        if (last) return received;
    }
}

bool sendView(IpcChannel& editor, RGBPicture& view, float viewH, float viewV) {
    IpcBlock& block = editor.block();
    TileRect tile = firstTile(view.size);
    for (bool more = true; more;) {
        if (!editor.waitToWrite()) return false;
        block.width = view.size.width;
        block.height = view.size.height;
        EXPECT_TRUE(putTile(block, tile, view.view()));
        // On the last tile nextTile returns false and leaves the rectangle as it was, so the block
        // ends up carrying the last rectangle.
        more = nextTile(view.size, tile);
        // The block names the next tile before doneWriting, so whoever reads this tile already
        // knows where the next one goes.
        setTileRect(block, tile);
        if (!more) {
            block.viewH = viewH;
            block.viewV = viewV;
        }
        editor.doneWriting();
    }
    return true;
}

}  // namespace orbiline::testing

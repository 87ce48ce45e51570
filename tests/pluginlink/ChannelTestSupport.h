#pragma once

#include "pluginlink/IpcBlockChecks.h"
#include "pluginlink/IpcChannel.h"
#include "pluginlink/RGBPicture.h"
#include "support/TestSupport.h"
#include "support/WindowInputs.h"

#include <cstdint>
#include <optional>

namespace orbiline::testing {

// What a second editor is told.
inline constexpr const char* alreadyRunningText =
    "Orbiline is already running.\n\nOnly one copy of Orbiline may be running at any time.\n\n"
    "If you can't find the other copy of Orbiline,\ntry the 'Launch Orbiline' plugin command in "
    "your paint program,\nor try exiting your paint program.";

// A picture of random pixels.
RGBPicture randomPicture(ImageSize size, unsigned seed = 1);

// A plug-in's request as the editor received it, all tiles put together.
struct ReceivedRequest {
    PluginRequest first;  // the first tile's request
    RGBPicture picture;
    int tiles = 0;
};

// The editor's side of one request, tile by tile up to the last, each freed with doneReading.
// None when a wait returns false (the status is left in the block) or a tile fails its checks.
std::optional<ReceivedRequest> receiveRequest(IpcChannel& editor);

// The editor's side of sending a view: every tile after the plug-in has read the one before,
// the rectangle advanced before each doneWriting, the angles with the last. False when a wait
// returns false.
bool sendView(IpcChannel& editor, RGBPicture& view, float viewH, float viewV);

}  // namespace orbiline::testing

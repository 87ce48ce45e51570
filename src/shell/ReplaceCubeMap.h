#pragma once

#include "pluginlink/IpcBlockChecks.h"

namespace orbiline {

struct Application;

inline constexpr int requestNewMapDialog = 15;

// Replaces the open map after its save question: through the New dialog (15, also File New),
// by opening the request's path (16) or as an empty map with the request's face size (17). The
// view's field of view carries over. True when a new map is in place; the caller then sets the
// view, the menus and the title.
bool ReplaceCubeMap(Application& app, int code, const PluginRequest& request = {});

}  // namespace orbiline

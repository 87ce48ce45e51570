#pragma once

namespace orbiline {

struct Application;

// A plug-in has written a request into the block.
void HandlePluginRequest(Application& app);

}  // namespace orbiline

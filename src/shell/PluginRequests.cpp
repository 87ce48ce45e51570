#include "shell/PluginRequests.h"

#include "shell/Application.h"

namespace orbiline {

void HandlePluginRequest(Application& app) {
    // Requests are not served yet: the block is freed so that the plug-in never waits in vain.
    app.channel->doneReading();
}

}  // namespace orbiline

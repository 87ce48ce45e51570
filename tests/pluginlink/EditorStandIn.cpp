// The editor's side of the channel for tests across processes: opens the channel as the editor
// does at start-up (refused with the editor's message and status 1 while another one runs),
// prints "ready", then reads requests until it is killed, printing the code of each.

#include "pluginlink/IpcBlockChecks.h"
#include "pluginlink/IpcChannel.h"
#include "platform/UserInterface.h"

#include <cstdio>

int main() {
    using namespace orbiline;
    std::unique_ptr<IpcChannel> channel;
    if (const std::optional<std::string> refusal = OpenIpcChannel(channel)) {
        platform::showProgramMessage(*refusal);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        if (!channel->waitToRead()) {
            channel->clearStatus();
            continue;
        }
        PluginRequest request;
        const BlockFault fault = readPluginRequest(channel->block(), request);
        if (fault != BlockFault::none) {
            std::printf("fault %s\n", blockFaultText(fault));
        } else if (isLastTile(request.picture, request.tile)) {
            std::printf("request %d\n", request.code);
        }
        std::fflush(stdout);
        channel->doneReading();
    }
}

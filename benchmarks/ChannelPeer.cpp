// The plug-in's side of the channel benchmarks: receives views from the editor until it ends.

#include "pluginlink/PluginSide.h"

int main() {
    using namespace orbiline;
    PluginConnection connection = OpenPluginChannel();
    if (!connection.channel) return 1;
    RGBPicture view;
    float viewH = 0, viewV = 0;
    while (receiveView(*connection.channel, view, viewH, viewV) == ExchangeEnd::done) {
    }
    return 0;
}

// A 2048 x 2048 picture sent from the editor to a plug-in in another process, tile by tile, and
// one handshake without pixels; beside them the same bytes copied in one process.

#include "pluginlink/IpcChannel.h"
#include "pluginlink/RGBPicture.h"
#include "platform/ChildProcess.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

namespace orbiline {
namespace {

constexpr ImageSize largePicture{2048, 2048};

RGBPicture noise(ImageSize size) {
    RGBPicture picture(size);
    std::mt19937 random(5);
    for (std::uint8_t& byte : picture.pixels) byte = static_cast<std::uint8_t>(random());
    return picture;
}

// The editor in this process and a plug-in process that reads whatever it is sent, in a runtime
// folder of their own.
class Link {
public:
    Link() {
        if (OpenIpcChannel(editor_)) std::abort();
        peer_.emplace(platform::ChildProcess::start(ORBILINE_CHANNEL_PEER, {}));
    }
    ~Link() {
        editor_->cancelPeer();
        editor_.reset();
        if (!peer_->waitForEnd(std::chrono::seconds(5))) peer_->kill();
    }

    // Sends the picture as the editor's main loop does, and waits until the plug-in has read
    // its last tile; false when a wait failed.
    bool send(RGBPicture& picture) {
        IpcBlock& block = editor_->block();
        TileRect tile = firstTile(picture.size);
        for (bool more = true; more;) {
            if (!lastTileRead_ && !editor_->waitToWrite()) return false;
            lastTileRead_ = false;
            block.width = picture.size.width;
            block.height = picture.size.height;
            putTile(block, tile, picture.view());
            more = nextTile(picture.size, tile);
            setTileRect(block, tile);
            editor_->doneWriting();
        }
        lastTileRead_ = editor_->waitToWrite();
        return lastTileRead_;
    }

private:
    testing::PrivateRuntimeFolder runtime_;
    std::unique_ptr<IpcChannel> editor_;
    std::optional<platform::ChildProcess> peer_;
    bool lastTileRead_ = false;
};

Link& link() {
    static Link shared;
    return shared;
}

void sendPictureToPlugin(benchmark::State& state) {
    RGBPicture picture = noise(largePicture);
    for (auto _ : state) {
        if (!link().send(picture)) state.SkipWithError("the plug-in did not read");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(picture.pixels.size()));
}

void emptyHandshake(benchmark::State& state) {
    RGBPicture nothing;
    for (auto _ : state) {
        if (!link().send(nothing)) state.SkipWithError("the plug-in did not read");
    }
}

// What the channel copies, without the handshakes: into the block and out again, tile by tile.
void tileCopiesInOneProcess(benchmark::State& state) {
    RGBPicture picture = noise(largePicture);
    RGBPicture received(largePicture);
    auto block = std::make_unique<IpcBlock>();
    for (auto _ : state) {
        TileRect tile = firstTile(picture.size);
        do {
            putTile(*block, tile, picture.view());
            takeTile(*block, tile, received.view());
        } while (nextTile(picture.size, tile));
        benchmark::DoNotOptimize(received.pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(picture.pixels.size()));
}

void pictureMemoryCopy(benchmark::State& state) {
    RGBPicture picture = noise(largePicture);
    RGBPicture copy(largePicture);
    for (auto _ : state) {
        std::memcpy(copy.pixels.data(), picture.pixels.data(), picture.pixels.size());
        benchmark::DoNotOptimize(copy.pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(picture.pixels.size()));
}

BENCHMARK(sendPictureToPlugin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(emptyHandshake)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(tileCopiesInOneProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pictureMemoryCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orbiline

// The scene's redraws of a 1280 × 960 view with all its widgets: a full one (background, every
// widget read and composed anew, the view ray-cast), the half-resolution one used while dragging,
// and their parts on their own: half-resolution ray casting, uploading the view's pixels, the
// widgets. Full-resolution ray casting of the same view is CastRaysDisplay.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "NoisyCubeMap.h"
#include "support/OffscreenWindow.h"
#include "view/PaintedSixImage.h"
#include "view/Scene.h"
#include "view/ViewRender.h"

namespace orbiline {
namespace {

constexpr ImageSize viewSize{1280, 960};
constexpr ViewAngles turned{radiansOf(-30), radiansOf(10)};

// A scene laid out around a 1280 × 960 view on an off-screen window, its deferred render done.
struct SceneBench {
    SceneBench()
        : map(benchmarks::noisyCubeMap()), client(clientFor()), surface(client, {4000, 3000}), scene(surface) {
        scene.InitScene();
        scene.Resize(client);
        scene.timer(Scene::reRenderTimer);
        scene.clearWindow();
        scene.drawScene(true, *map, turned);
        glFinish();
    }
    static ImageSize clientFor() {
        // The scene's margins come from its button pictures.
        testing::OffscreenSceneSurface probe({64, 64}, {4000, 3000});
        Scene measuring(probe);
        measuring.InitScene();
        return clientSizeForView(viewSize, measuring.margins());
    }

    std::unique_ptr<PaintedSixImage> map;
    ImageSize client;
    testing::OffscreenSceneSurface surface;
    Scene scene;
};

bool usable(benchmark::State& state, const SceneBench& bench) {
    if (bench.scene.viewSize() == viewSize && bench.scene.viewImage() != nullptr) return true;
    state.SkipWithError("the scene could not be laid out around the view");
    return false;
}

void SceneFullRedraw(benchmark::State& state) {
    SceneBench bench;
    if (!usable(state, bench)) return;
    for (auto _ : state) {
        bench.scene.clearWindow();
        bench.scene.drawScene(true, *bench.map, turned);
        glFinish();
    }
}
BENCHMARK(SceneFullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a drag draws: the view and the compass only, the view at half resolution.
void SceneHalfResolutionRedraw(benchmark::State& state) {
    SceneBench bench;
    if (!usable(state, bench)) return;
    bench.scene.setHalfResolution(true);
    for (auto _ : state) {
        bench.scene.RefreshScene();
        bench.scene.drawScene(false, *bench.map, turned);
        glFinish();
    }
}
BENCHMARK(SceneHalfResolutionRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same drag at full resolution, the partial redraw after a key or preset.
void ScenePartialRedraw(benchmark::State& state) {
    SceneBench bench;
    if (!usable(state, bench)) return;
    for (auto _ : state) {
        bench.scene.RefreshScene();
        bench.scene.drawScene(false, *bench.map, turned);
        glFinish();
    }
}
BENCHMARK(ScenePartialRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void SceneHalfRayCastingAndDoubling(benchmark::State& state) {
    const auto map = benchmarks::noisyCubeMap();
    const FieldOfView fieldOfView = map->calculateNominalFOV(viewSize);
    RawImage image(viewSize);
    RawImage half(halfImageSize(viewSize), image.pixels);
    for (auto _ : state) {
        renderView(*map, turned, fieldOfView, half);
        doubleHalfImage(image, half);
        benchmark::DoNotOptimize(image.pixels);
    }
}
BENCHMARK(SceneHalfRayCastingAndDoubling)->Unit(benchmark::kMillisecond);

// The view image widget's glDrawPixels of the whole view.
void SceneViewUpload(benchmark::State& state) {
    SceneBench bench;
    if (!usable(state, bench)) return;
    ImageWidget& view = *bench.scene.widgets().view;
    bench.surface.makeCurrent();
    for (auto _ : state) {
        view.draw(bench.client, false);
        glFinish();
    }
    state.counters["bytes/s"] = benchmark::Counter(double(bench.scene.viewImage()->byteCount()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(SceneViewUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Everything of a full redraw but the view: the background tiles, then every widget reading and
// tinting or composing what is behind it (the view image drawn as it is).
void SceneBackgroundAndWidgets(benchmark::State& state) {
    SceneBench bench;
    if (!usable(state, bench)) return;
    for (auto _ : state) {
        bench.scene.clearWindow();
        bench.scene.widgetList().drawAll(true, bench.client, true);
        glFinish();
    }
}
BENCHMARK(SceneBackgroundAndWidgets)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the above on their own.
void SceneBackground(benchmark::State& state) {
    SceneBench bench;
    if (!usable(state, bench)) return;
    for (auto _ : state) {
        bench.scene.clearWindow();
        glFinish();
    }
}
BENCHMARK(SceneBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

void SceneWidgets(benchmark::State& state) {
    SceneBench bench;
    if (!usable(state, bench)) return;
    bench.surface.makeCurrent();
    for (auto _ : state) {
        bench.scene.widgetList().drawAll(true, bench.client, true);
        glFinish();
    }
}
BENCHMARK(SceneWidgets)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pressed button drawn from its cache, as while the mouse holds it.
void SceneButtonFromCache(benchmark::State& state) {
    SceneBench bench;
    if (!usable(state, bench)) return;
    PushButton& button = *bench.scene.widgets().arrowLeft;
    bench.surface.makeCurrent();
    for (auto _ : state) {
        button.draw(bench.client, false);
        glFinish();
    }
}
BENCHMARK(SceneButtonFromCache)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace orbiline

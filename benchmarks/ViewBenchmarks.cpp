// The painting core's speed: ray casting for the 3D display beside OpenGL drawing the same view
// as a textured cube, extracting a large view for painting, and projecting a painted one back.

#include "NoisyCubeMap.h"
#include "platform/OffscreenGL.h"
#include "view/PaintedSixImage.h"
#include "view/ViewRender.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace orbiline {
namespace {

constexpr ImageSize displaySize{1280, 960};
constexpr ViewAngles displayView{radiansOf(-30), radiansOf(10)};

// One ray per display pixel: 1280 × 960 = 1,228,800 rays each iteration, reported as a rate.
void CastRaysDisplay(benchmark::State& state) {
    const auto map = benchmarks::noisyCubeMap();
    const FieldOfView fov = map->calculateNominalFOV(displaySize);
    RawImage image(displaySize);
    for (auto _ : state) {
        renderView(*map, displayView, fov, image);
        benchmark::DoNotOptimize(image.pixels);
    }
    const auto rays = double(displaySize.width) * displaySize.height;
    state.counters["rays/s"] = benchmark::Counter(rays, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CastRaysDisplay)->Unit(benchmark::kMillisecond);

// The peer: the same view drawn by OpenGL (llvmpipe through EGL) as a cube of six textures,
// nearest texel, as the ray caster samples.
void OpenGLTexturedCubeDisplay(benchmark::State& state) {
    const auto map = benchmarks::noisyCubeMap();
    const FieldOfView fov = map->calculateNominalFOV(displaySize);
    RawImage image(displaySize);
    // Without a usable offscreen context, creation throws and the benchmark is skipped rather than
    // failed.
    std::unique_ptr<platform::OffscreenGLContext> context;
    try {
        context = platform::OffscreenGLContext::create(displaySize.width, displaySize.height, nullptr);
    } catch (const platform::GLContextError& error) {
        state.SkipWithError(error.what());
        return;
    }
    context->makeCurrent(image.pixels, image.stride);
    GLuint textures[6];
    glGenTextures(6, textures);
    for (int f = 0; f < 6; ++f) {
        glBindTexture(GL_TEXTURE_2D, textures[f]);
        // Nearest filtering in both directions makes OpenGL sample one texel per pixel, like the
        // ray caster.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Clamping stops pixels at a face's border from blending in texels from the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The faces upload as stored, in BGR byte order, and become RGB8 textures.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, map->face(f)->width, map->face(f)->height, 0, GL_BGR, GL_UNSIGNED_BYTE,
                     map->face(f)->pixels);
    }
    glEnable(GL_TEXTURE_2D);
    // The texel colour replaces the fragment colour outright, with no other colour mixed in.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Corners of each face seen from inside: bottom-left, bottom-right, top-right, top-left.
    const float corners[6][4][3] = {
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},  // front
        {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},      // back
        {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}},  // left
        {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},      // right
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},      // up
        {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},  // down
    };
    // One entry per corner, in the same order as corners, so each face's texture is stretched over
    // it once.
    const float texture[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // These tangents size the frustum so it spans the same field of view as the ray caster. For a
    // 90° horizontal field, tx = 1 and the near plane spans ±0.1.
    const double tx = std::tan(double(fov.horizontal) / 2), ty = std::tan(double(fov.vertical) / 2);
    // The turn is computed once, outside the timed loop.
    const AxisAngle turn = axisAngleOf(viewRotation(displayView));
    for (auto _ : state) {
        glViewport(0, 0, displaySize.width, displaySize.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A far plane at 10 lies beyond the farthest cube corner, at √3 ≈ 1.73 from the centre.
        glFrustum(-0.1 * tx, 0.1 * tx, -0.1 * ty, 0.1 * ty, 0.1, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The view's rotation is applied negated to the cube, turning the world instead of the
        // camera.
        glRotatef(-turn.radians * radianFactor, turn.axis.x, turn.axis.y, turn.axis.z);
        for (int f = 0; f < 6; ++f) {
            glBindTexture(GL_TEXTURE_2D, textures[f]);
            glBegin(GL_QUADS);
            for (int c = 0; c < 4; ++c) {
                glTexCoord2fv(texture[c]);
                glVertex3fv(corners[f][c]);
            }
            glEnd();
        }
        // glFinish waits for the frame to finish, so each iteration times complete rendering and
        // not just issuing commands.
        glFinish();
    }
    // The textures are deleted before the context is destroyed when it leaves scope.
    glDeleteTextures(6, textures);
    const auto rays = double(displaySize.width) * displaySize.height;
    state.counters["pixels/s"] = benchmark::Counter(rays, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(OpenGLTexturedCubeDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();

void ExtractView2048(benchmark::State& state) {
    const auto map = benchmarks::noisyCubeMap();
    map->setHAngle(displayView.h);
    map->setVAngle(displayView.v);
    // The angles and field of view are set once, so each iteration repeats the same extraction.
    map->setFOV(map->calculateNominalFOV({2048, 2048}));
    for (auto _ : state) {
        map->extractView(2048, 2048);
        benchmark::DoNotOptimize(map->picture());
    }
    // The counter counts 4 × 2048 × 2048 = 16,777,216 rays per iteration.
    state.counters["rays/s"] =
        benchmark::Counter(4.0 * 2048 * 2048, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ExtractView2048)->Unit(benchmark::kMillisecond);

// Every pixel of a 1024 × 1024 view painted, projected onto six 1024 × 1024 faces.
void ProjectAll1024(benchmark::State& state) {
    const auto map = benchmarks::noisyCubeMap();
    map->setFOV(map->calculateNominalFOV({1024, 1024}));
    map->setHAngle(radiansOf(-20));
    map->setVAngle(radiansOf(30));
    map->extractView(1024, 1024);
    // Three bytes per pixel, 3,145,728 in all, matching the 3 passed to mergeReturnedTile.
    std::vector<std::uint8_t> painted(1024 * 1024 * 3);
    std::uint8_t shade = 0;
    for (auto _ : state) {
        // Refilling and merging are left out of the time, so only projectAll is measured.
        state.PauseTiming();
        // Always another colour than the picture holds, so every pixel stays marked.
        shade = static_cast<std::uint8_t>(shade == 10 ? 20 : 10);
        // Starting from 0, the first iteration paints 10, then 20, then 10 again, and so on.
        std::fill(painted.begin(), painted.end(), shade);
        map->mergeReturnedTile({0, 0}, {1024, 1024}, {1024, 1024}, 3, painted.data());
        state.ResumeTiming();
        map->projectAll();
    }
}
BENCHMARK(ProjectAll1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orbiline

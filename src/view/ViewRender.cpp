/*
 * Renders the six-image map as seen from a view into a BGR picture, with one ray per pixel. The
 * rays lie on an evenly spaced grid on a plane at depth 0.5, turned by the view's rotation. Each
 * row is cast independently by FaceSampler. For a large picture the rows are split into bands
 * shared among up to eight threads.
 */
#include "view/ViewRender.h"

#include "view/FaceSampler.h"
#include "view/PaintedSixImage.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace orbiline {

void renderView(const SixImage& map, ViewAngles angles, FieldOfView fieldOfView, BGRImage& image) {
    // Returning here keeps dx and dy from dividing by a zero size.
    if (image.width < 1 || image.height < 1) return;
    const double tx = std::tan(double(fieldOfView.horizontal) / 2);
    const double ty = std::tan(double(fieldOfView.vertical) / 2);
    const double dx = tx / image.width, dy = ty / image.height;
    const Quaternion rotation = viewRotation(angles);
    // At depth 0.5 the grid spans ±tx/2, so the edge rays make half the field of view. The first
    // ray passes through the centre of pixel (0,0), and rows climb by stepUp, so row 0 is the
    // bottom.
    const Vector first = rotate(rotation, {static_cast<float>(-tx / 2 + dx / 2),
                                           static_cast<float>(-ty / 2 + dy / 2), -0.5f});
    const Vector stepRight = rotate(rotation, {static_cast<float>(dx), 0, 0});
    const Vector stepUp = rotate(rotation, {0, static_cast<float>(dy), 0});
    const FaceSampler sampler(map);
    const auto castRows = [&](std::int32_t from, std::int32_t to) {
        for (std::int32_t row = from; row < to; ++row) {
            sampler.castRays(along(first, stepUp, static_cast<float>(row)), stepRight, image.width, 3,
                             image.row(row));
        }
    };
    // Rows are independent, so a large view is shared out among the processors; a small one is
    // not worth a thread's start.
    constexpr std::int64_t raysWorthAThread = 64 * 1024;
    const std::int64_t rays = std::int64_t{image.width} * image.height;
    // hardware_concurrency may report 0, hence the lower bound of 1. For example, 1920×1080 gives
    // 2,073,600 / 65,536 = 31, then as many threads as processors, at most 8. A 200×200 view gives
    // 0, so one thread.
    const auto threads = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::min<std::int64_t>(std::thread::hardware_concurrency(), rays / raysWorthAThread), 1, 8));
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    const auto bandStart = [&](std::int32_t band) {
        // The product is taken in 64 bits; band boundaries differ by at most one row, and the last
        // band ends at the height.
        return static_cast<std::int32_t>(std::int64_t{image.height} * band / threads);
    };
    for (std::int32_t band = 1; band < threads; ++band) {
        // The jthreads join when helpers goes out of scope on return, so the picture is complete
        // once this call returns.
        helpers.emplace_back(castRows, bandStart(band), bandStart(band + 1));
    }
    // The calling thread casts band 0 while the helpers cast the rest.
    castRows(0, bandStart(1));
}

}  // namespace orbiline

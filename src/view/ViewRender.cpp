#include "view/ViewRender.h"

#include "view/FaceSampler.h"
#include "view/PaintedSixImage.h"

#include <cmath>

namespace orbiline {

void renderView(const SixImage& map, ViewAngles angles, FieldOfView fieldOfView, BGRImage& image) {
    if (image.width < 1 || image.height < 1) return;
    const double tx = std::tan(double(fieldOfView.horizontal) / 2);
    const double ty = std::tan(double(fieldOfView.vertical) / 2);
    const double dx = tx / image.width, dy = ty / image.height;
    const Quaternion rotation = viewRotation(angles);
    const Vector first = rotate(rotation, {static_cast<float>(-tx / 2 + dx / 2),
                                           static_cast<float>(-ty / 2 + dy / 2), -0.5f});
    const Vector stepRight = rotate(rotation, {static_cast<float>(dx), 0, 0});
    const Vector stepUp = rotate(rotation, {0, static_cast<float>(dy), 0});
    const FaceSampler sampler(map);
    for (std::int32_t row = 0; row < image.height; ++row) {
        sampler.castRays(along(first, stepUp, static_cast<float>(row)), stepRight, image.width, 3,
                         image.row(row));
    }
}

}  // namespace orbiline

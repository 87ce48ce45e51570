#pragma once

#include "images/ImageSize.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace orbiline::fuzzing {

// A destination for decoded pictures. Pictures too large for a fuzzing run are refused the way
// a full memory would refuse them.
class Sink {
public:
    explicit Sink(bool swapPixelSize) : swapPixelSize_(swapPixelSize) {}

    static ImageBuffer allocate(const ImageSize& size, std::int32_t wanted, void* target) {
        auto& self = *static_cast<Sink*>(target);
        const std::int32_t bytesPerPixel = self.swapPixelSize_ ? 7 - wanted : wanted;
        const std::size_t stride = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(bytesPerPixel);
        const std::size_t bytes = stride * static_cast<std::size_t>(size.height);
        if (bytes > (std::size_t{256} << 20)) throw std::bad_alloc();
        self.pixels_.assign(bytes + 1, 0);
        return {self.pixels_.data(), static_cast<std::int32_t>(stride), bytesPerPixel};
    }

private:
    bool swapPixelSize_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace orbiline::fuzzing

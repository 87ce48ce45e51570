#pragma once

#include "support/PictureFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace orbiline::fuzzing {

// A destination for decoded pictures: rows without padding, in the bytes per pixel the reader
// wishes or, for odd-sized inputs, the other ones. Pictures too large for a fuzzing run are
// refused the way a full memory would refuse them.
inline testing::DecodedPicture sink(std::size_t inputSize) {
    return {.answer = inputSize % 2 == 1 ? testing::DecodedPicture::otherThanWished : testing::DecodedPicture::asWished,
            .rowAlignment = 1,
            .limit = std::size_t{256} << 20};
}

}  // namespace orbiline::fuzzing

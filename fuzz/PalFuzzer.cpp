/*
 * Checks that PalColours on any bytes yields nothing or 1 to 256 colours.
 */
#include "ColormapFuzzer.h"
#include "pcx/Colormap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orbiline::fuzzing::checkColours(orbiline::PalColours({data, size}));
    return 0;
}

/*
 * Runs ReadPcx on any bytes into a memory-limited sink. It ignores ioException, so only other
 * failures end the run.
 */
#include "FuzzTarget.h"
#include "images/IoException.h"
#include "pcx/PcxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto sink = orbiline::fuzzing::sink(size);
    try {
        orbiline::ReadPcx("fuzz.pcx", {data, size}, orbiline::testing::DecodedPicture::allocate, &sink);
    } catch (const orbiline::ioException&) {
    }
    return 0;
}

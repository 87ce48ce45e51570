/*
 * Runs ReadTarga on any bytes into a Sink set by odd input length. It ignores ioException, so only
 * other failures end the run.
 */
#include "FuzzTarget.h"
#include "images/IoException.h"
#include "images/TargaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orbiline::fuzzing::Sink sink(size % 2 == 1);
    try {
        orbiline::ReadTarga("fuzz.tga", {data, size}, orbiline::fuzzing::Sink::allocate, &sink);
    } catch (const orbiline::ioException&) {
    }
    return 0;
}

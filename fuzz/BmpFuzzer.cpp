/*
 * A fuzz target that passes each input to the BMP loader from memory. On first use it installs a
 * user interface that answers every message with ok, so no dialog waits for a reply. ioException
 * from malformed input is caught and ignored.
 */
#include "FuzzTarget.h"
#include "images/BmpFile.h"
#include "images/IoException.h"
#include "platform/UserInterface.h"

namespace {

class SilentUserInterface final : public orbiline::platform::UserInterface {
public:
    orbiline::platform::MessageResult showMessage(const orbiline::platform::MessageBoxRequest&) override {
        return orbiline::platform::MessageResult::ok;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentUserInterface silent;
    static const bool installed = (orbiline::platform::installUserInterface(&silent), true);
    (void)installed;
    auto sink = orbiline::fuzzing::sink(size);
    try {
        orbiline::LoadBMP("fuzz.bmp", {data, size}, orbiline::testing::DecodedPicture::allocate, &sink);
    } catch (const orbiline::ioException&) {
    }
    return 0;
}

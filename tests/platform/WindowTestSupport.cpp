#include "support/WindowTestSupport.h"

namespace orbiline::testing {

namespace {

int argc = 1;
char name[] = "platform_window_tests";
char* argv[] = {name, nullptr};
std::unique_ptr<platform::GuiApplication> application;

// The application goes before the program's static objects do, which Qt does not survive.
class ApplicationEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { application.reset(); }
};

[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

platform::GuiApplication* guiApplication() {
    static const bool opened = [] {
        application = platform::GuiApplication::open(argc, argv);
        return true;
    }();
    static_cast<void>(opened);
    return application.get();
}

}  // namespace orbiline::testing

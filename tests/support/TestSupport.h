#pragma once

#include "platform/UserInterface.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbiline::testing {

// Records every message box and answers from a script (OK when the script runs out).
class ScriptedUserInterface final : public platform::UserInterface {
public:
    ScriptedUserInterface();
    ~ScriptedUserInterface() override;
    ScriptedUserInterface(const ScriptedUserInterface&) = delete;
    ScriptedUserInterface& operator=(const ScriptedUserInterface&) = delete;

    platform::MessageResult showMessage(const platform::MessageBoxRequest& request) override;

    std::vector<platform::MessageBoxRequest> shown;
    std::vector<platform::MessageResult> answers;

private:
    platform::UserInterface* previous_;
};

// Sets an environment variable (removes it for a null value) and restores it at the end.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// XDG_RUNTIME_DIR set to a fresh folder for the test, so that it never meets a real editor,
// viewer or another test.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() : variable_("XDG_RUNTIME_DIR", base_.path().c_str()) {}

    const std::filesystem::path& base() const { return base_.path(); }
    // Where the program keeps its channel, lock and sockets.
    std::filesystem::path orbilineFolder() const { return base_.path() / "orbiline"; }

private:
    TemporaryFolder base_;
    ScopedVariable variable_;
};

}  // namespace orbiline::testing

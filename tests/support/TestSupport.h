#pragma once

#include "platform/UserInterface.h"
#include "support/TestFiles.h"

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

}  // namespace orbiline::testing

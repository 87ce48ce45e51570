#pragma once

#include "platform/UserInterface.h"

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

// A fresh folder removed with everything in it at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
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

std::vector<unsigned char> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace orbiline::testing

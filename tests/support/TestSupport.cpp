#include "support/TestSupport.h"

#include "platform/System.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace orbiline::testing {

ScriptedUserInterface::ScriptedUserInterface() : previous_(platform::installUserInterface(this)) {}

ScriptedUserInterface::~ScriptedUserInterface() { platform::installUserInterface(previous_); }

platform::MessageResult ScriptedUserInterface::showMessage(
    const platform::MessageBoxRequest& request) {
    shown.push_back(request);
    if (answers.empty()) return platform::MessageResult::ok;
    const platform::MessageResult answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

TemporaryFolder::TemporaryFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = std::filesystem::temp_directory_path() /
                ("orbiline-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

ScopedVariable::ScopedVariable(const char* name, const char* value)
    : name_(name), saved_(platform::environmentVariable(name)) {
    platform::setEnvironmentVariable(name, value);
}

ScopedVariable::~ScopedVariable() {
    platform::setEnvironmentVariable(name_.c_str(), saved_ ? saved_->c_str() : nullptr);
}

std::vector<unsigned char> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace orbiline::testing

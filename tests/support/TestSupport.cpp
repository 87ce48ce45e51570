#include "support/TestSupport.h"

#include "platform/System.h"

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

ScopedVariable::ScopedVariable(const char* name, const char* value)
    : name_(name), saved_(platform::environmentVariable(name)) {
    platform::setEnvironmentVariable(name, value);
}

ScopedVariable::~ScopedVariable() {
    platform::setEnvironmentVariable(name_.c_str(), saved_ ? saved_->c_str() : nullptr);
}

}  // namespace orbiline::testing

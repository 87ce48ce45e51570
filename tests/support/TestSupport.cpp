/*
 * Implements the scripted user interface and the scoped environment variable. The interface
 * installs itself on construction and reinstalls whatever installUserInterface returned when it is
 * destroyed, so its lifetime bounds the test's use of it. Every request is recorded first and then
 * answered from the front of its own queue, with a fixed default once that queue is empty. The
 * dialogs and file panels stay in dialogs after they close, so a test can inspect them.
 */
#include "support/TestSupport.h"

#include "platform/System.h"

namespace orbiline::testing {

ScriptedUserInterface::ScriptedUserInterface() : previous_(platform::installUserInterface(this)) {}

ScriptedUserInterface::~ScriptedUserInterface() { platform::installUserInterface(previous_); }

platform::MessageResult ScriptedUserInterface::showMessage(
    const platform::MessageBoxRequest& request) {
    shown.push_back(request);
    // With no answers scripted, every message box is answered with OK.
    if (answers.empty()) return platform::MessageResult::ok;
    const platform::MessageResult answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

void ScriptedUserInterface::beginWaitCursor() {
    // Depth tracks nesting, so a test can check that it returns to 0, while waitCursorsShown
    // counts every begin.
    ++waitCursorDepth;
    ++waitCursorsShown;
}

void ScriptedUserInterface::endWaitCursor() { --waitCursorDepth; }

int ScriptedUserInterface::runDialog(const platform::DialogTemplate& dialog,
                                     platform::DialogProcedure& procedure, platform::WindowRef owner) {
    dialogOwners.push_back(owner);
    dialogs.push_back(std::make_unique<FakeDialogWindow>(dialog, procedure));
    FakeDialogWindow& window = *dialogs.back();
    // initDialog runs even when no script is left, and such a dialog returns -1 without ever being
    // closed.
    procedure.initDialog(window);
    if (dialogScripts.empty()) return -1;
    const auto script = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    script(window);
    // A script that never makes the procedure call endDialog also yields -1.
    return window.result.value_or(-1);
}

namespace {

FileDialogAnswer nextAnswer(std::deque<FileDialogAnswer>& answers) {
    if (answers.empty()) return FileDialogAnswer::cancel();
    FileDialogAnswer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

std::optional<platform::FileDialogChoice> ScriptedUserInterface::chooseFileToOpen(
    const platform::FileDialogRequest& request) {
    openRequests.push_back(request);
    return nextAnswer(openAnswers).choice;
}

std::optional<std::string> ScriptedUserInterface::chooseFolder(platform::WindowRef owner, const std::string& title,
                                                               const std::string& start) {
    folderRequests.push_back({owner, title, start});
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(folderAnswers.front());
    folderAnswers.pop_front();
    return answer;
}

std::optional<platform::FileDialogChoice> ScriptedUserInterface::chooseFileToSave(
    const platform::FileDialogRequest& request, const platform::DialogTemplate* panel,
    platform::FileDialogPanel* hook) {
    saveRequests.push_back(request);
    FileDialogAnswer answer = nextAnswer(saveAnswers);
    // Without both a panel and a hook no panel is built, and the answer's panel script never runs.
    if (panel == nullptr || hook == nullptr) return answer.choice;
    dialogOwners.push_back(request.owner);
    auto window = std::make_unique<FakeFilePanel>(*panel, *hook, request.filter);
    FakeFilePanel& fake = *window;
    dialogs.push_back(std::move(window));
    // The hook first hears the request's starting filter, then the script plays, then a differing
    // chosen filter is selected, so the hook always knows the final filter before the dialog
    // returns. A cancelled answer switches no filter.
    hook->initDialog(fake);
    hook->filterSelected(fake, request.filter);
    if (answer.panel) answer.panel(fake);
    if (answer.choice && answer.choice->filter != fake.filter()) fake.selectFilter(answer.choice->filter);
    return answer.choice;
}

ScopedVariable::ScopedVariable(const char* name, const char* value)
    : name_(name), saved_(platform::environmentVariable(name)) {
    platform::setEnvironmentVariable(name, value);
}

ScopedVariable::~ScopedVariable() {
    // A variable that was unset before is removed again by passing a null value.
    platform::setEnvironmentVariable(name_.c_str(), saved_ ? saved_->c_str() : nullptr);
}

}  // namespace orbiline::testing

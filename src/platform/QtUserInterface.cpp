// Message boxes, cursors, dialogs and the desktop's handlers on Qt.

#include "platform/QtUserInterface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "platform/QtDialogs.h"

namespace orbiline::platform {

namespace {

// The ok case falls through to a single Ok button.
QMessageBox::StandardButtons standardButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::okCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::yesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::yesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::ok: break;
    }
    return QMessageBox::Ok;
}

// Exclamation shows Qt's warning icon; none gives no icon.
QMessageBox::Icon standardIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::information: return QMessageBox::Information;
    case MessageIcon::exclamation: return QMessageBox::Warning;
    case MessageIcon::question: return QMessageBox::Question;
    case MessageIcon::error: return QMessageBox::Critical;
    case MessageIcon::none: break;
    }
    return QMessageBox::NoIcon;
}

// Maps the button exec returned to a result; any other value means the box was closed without one
// of these buttons.
MessageResult resultOf(int button, MessageButtons buttons) {
    switch (button) {
    case QMessageBox::Ok: return MessageResult::ok;
    case QMessageBox::Yes: return MessageResult::yes;
    case QMessageBox::No: return MessageResult::no;
    case QMessageBox::Cancel: return MessageResult::cancel;
    default: break;
    }
    // Closed some other way: the answer that gives up.
    switch (buttons) {
    case MessageButtons::ok: return MessageResult::ok;
    // Example: a yes/no box closed some other way answers no, and any box with Cancel answers
    // cancel.
    case MessageButtons::yesNo: return MessageResult::no;
    case MessageButtons::okCancel:
    case MessageButtons::yesNoCancel: break;
    }
    return MessageResult::cancel;
}

}  // namespace

MessageResult QtUserInterface::showMessage(const MessageBoxRequest& request) {
    QMessageBox box(standardIcon(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), standardButtons(request.buttons),
                    widgetOf(request.owner));
    // Plain text, so the message is shown as given and never read as rich text.
    box.setTextFormat(Qt::PlainText);
    return resultOf(box.exec(), request.buttons);
}

WindowRef QtUserInterface::activeWindow() const {
    // An open modal widget comes before the active window.
    if (const QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

void QtUserInterface::beginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors; the count keeps endWaitCursor from restoring more cursors than
    // this object set.
    ++waitCursors_;
}

void QtUserInterface::endWaitCursor() {
    // An end without a matching begin does nothing.
    if (waitCursors_ == 0) return;
    --waitCursors_;
    QApplication::restoreOverrideCursor();
}

int QtUserInterface::runDialog(const DialogTemplate& form, DialogProcedure& procedure,
                               WindowRef owner) {
    // Only the owner is turned into a widget; the form and procedure pass through unchanged.
    return runTemplateDialog(form, procedure, widgetOf(owner));
}

std::optional<FileDialogChoice> QtUserInterface::chooseFileToOpen(const FileDialogRequest& request) {
    // The open dialog takes no extra panel or hook.
    return runFileDialog(request, FileDialogMode::open, nullptr, nullptr);
}

std::optional<FileDialogChoice> QtUserInterface::chooseFileToSave(const FileDialogRequest& request,
                                                                  const DialogTemplate* panel,
                                                                  FileDialogPanel* hook) {
    return runFileDialog(request, FileDialogMode::save, panel, hook);
}

std::optional<std::string> QtUserInterface::chooseFolder(WindowRef owner, const std::string& title,
                                                         const std::string& start) {
    // Shows folders only; an empty answer means the dialog was cancelled.
    const QString chosen = QFileDialog::getExistingDirectory(
        widgetOf(owner), QString::fromStdString(title), QString::fromStdString(start),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

bool QtUserInterface::openAddress(const std::string& address) {
    // An empty address opens nothing and reports failure.
    if (address.empty()) return false;
    const QString text = QString::fromStdString(address);
    const QUrl given(text, QUrl::StrictMode);
    // A plain path has no scheme.
    const bool isAddress = given.isValid() && !given.scheme().isEmpty();
    // Anything else is taken as a path and made absolute against the working directory, so
    // notes/readme.txt becomes a file URL. The result is whether the desktop accepted it.
    return QDesktopServices::openUrl(isAddress ? given
                                               : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()));
}

}  // namespace orbiline::platform

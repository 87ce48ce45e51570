// The open and save file dialogs, with an optional panel of the editor's own below them.

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "platform/QtDialogs.h"
#include "platform/QtUserInterface.h"

namespace orbiline::platform {

namespace {

// "*ft.pcx;*ft.tga" becomes "(*ft.pcx *ft.tga)" after the description.
QString nameFilter(const FileFilter& filter) {
    // Splitting drops empty pieces and trimming strips the spaces, so "*ft.pcx; ;*ft.tga" still
    // gives only the two patterns.
    QStringList patterns = QString::fromStdString(filter.pattern).split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    return QString::fromStdString(filter.description) + QStringLiteral(" (") +
           patterns.join(u' ') + u')';
}

// The dialog names its filters by their text, which may be the description alone.
int filterIndex(const QStringList& filters, const std::vector<FileFilter>& given,
                const QString& selected) {
    // The exact text is tried first: if the dialog reports "Pictures (*.pcx *.tga)" and that is
    // the second built filter, the result is 1.
    const qsizetype full = filters.indexOf(selected);
    if (full >= 0) return static_cast<int>(full);
    for (std::size_t index = 0; index < given.size(); ++index) {
        if (QString::fromStdString(given[index].description) == selected) return static_cast<int>(index);
    }
    // A name that matches neither form falls back to the first filter.
    return 0;
}

}  // namespace

std::optional<FileDialogChoice> runFileDialog(const FileDialogRequest& request, FileDialogMode mode,
                                              const DialogTemplate* panel, FileDialogPanel* hook) {
    // The unique_ptr owns the dialog, but the dialog is also a child of the owner widget; the
    // QPointer shows whether the owner deleted it while it ran.
    auto dialog = std::make_unique<QFileDialog>(widgetOf(request.owner));
    const QPointer<QFileDialog> alive(dialog.get());
    // The panel is put into the dialog's grid layout, which the widget-based dialog has.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The filter list shows the descriptions exactly as given.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    if (!request.title.empty()) dialog->setWindowTitle(QString::fromStdString(request.title));
    if (mode == FileDialogMode::save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // In save mode an existing file is returned without any question about overwriting it.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    QStringList filters;
    for (const FileFilter& filter : request.filters) filters.push_back(nameFilter(filter));
    if (!filters.empty()) {
        dialog->setNameFilters(filters);
        // A request.filter that is negative or past the end selects the first filter: 5 with three
        // filters gives 0.
        const auto first = static_cast<qsizetype>(request.filter);
        dialog->selectNameFilter(filters.value(first >= 0 && first < filters.size() ? first : 0));
    }
    if (!request.folder.empty()) dialog->setDirectory(QString::fromStdString(request.folder));
    if (!request.fileName.empty()) dialog->selectFile(QString::fromStdString(request.fileName));
    // This reads the dialog's current filter each time it is called. It captures by reference, so
    // it may run only while the dialog exists.
    const auto selectedFilter = [&] {
        return filterIndex(filters, request.filters, dialog->selectedNameFilter());
    };

    std::unique_ptr<TemplateControls> controls;
    // Without both a template and a hook there is no panel, and no hook calls are made.
    if (panel != nullptr && hook != nullptr) {
        auto* area = new QWidget(dialog.get());
        area->setObjectName(QStringLiteral("panel"));
        controls = std::make_unique<TemplateControls>(*panel, *area, *dialog, *hook);
        // The panel keeps the size its template gives, in dialog units, so the grid cannot stretch
        // it.
        area->setFixedSize(controls->size());
        // The panel goes into a new row that spans every column. If the layout is not a grid, the
        // panel stays an unplaced child.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            grid->addWidget(area, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
        }
        QObject::connect(dialog.get(), &QFileDialog::filterSelected, controls.get(),
                         [&] { hook->filterSelected(*controls, selectedFilter()); });
        // The hook sets up its controls first and then receives the filter that is already
        // selected.
        hook->initDialog(*controls);
        hook->filterSelected(*controls, selectedFilter());
    }

    const int accepted = dialog->exec();
    // The panel is ended before the dialog can go, so its procedure hears nothing more.
    if (controls != nullptr) controls->endDialog(0);
    if (!alive) {
        // The owner has already deleted the dialog, and releasing it keeps the unique_ptr from
        // deleting it a second time.
        static_cast<void>(dialog.release());
        return std::nullopt;
    }
    if (accepted != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // The filter index is read from the dialog after it is accepted.
    return FileDialogChoice{QDir::toNativeSeparators(chosen.front()).toStdString(), selectedFilter()};
}

}  // namespace orbiline::platform

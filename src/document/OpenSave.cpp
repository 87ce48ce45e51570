/*
 * Runs the Open, Save, Save As and save-before-closing steps of a cube-map document (SixImage)
 * through the platform file dialogs. The folder and type last chosen are kept in the "LastFolder"
 * and "LastType" settings and offered the next time a dialog opens. The chosen file name can
 * override the dialog's selected type through openTypeForName and saveTypeForName. After an open,
 * the document's path is derived from the read base name and the paired write type's first tail.
 * Save As restores the previous path and type when the write throws. Templates open from the
 * "TemplatePath" folder and keep no path, title or type, so their first save asks for a name.
 */
#include "document/OpenSave.h"

#include "dialogs/Settings.h"
#include "document/FileTypes.h"
#include "images/GLDIBImage.h"
#include "images/IoException.h"
#include "platform/ResourceTemplates.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

namespace orbiline {

namespace {

std::vector<platform::FileFilter> dialogFilters(const std::vector<FileTypeTable::Filter>& filters) {
    std::vector<platform::FileFilter> converted;
    for (const auto& filter : filters) converted.push_back({filter.description, filter.pattern});
    return converted;
}

// The filter a dialog starts with: the type's own, the first for a type that has none.
int initialFilter(int type, int typeCount) { return type > 0 && type < typeCount ? type : 0; }

std::string lastFolder() {
    std::string folder;
    if (!ReadSettingString("LastFolder", folder, false, true)) folder.clear();
    return folder;
}

int lastType() {
    // type starts as the setting's missing marker and keeps it when the setting cannot be read.
    // Callers pass the result through writable() or initialFilter, and both refuse indices outside
    // the table.
    std::uint32_t type = NumberSetting("LastType").missingNumber();
    ReadSettingNumber("LastType", type, false, true);
    return static_cast<std::int32_t>(type);
}

void rememberChoice(const std::string& path, int type) {
    // Only the chosen file's folder is stored, so the next dialog opens there rather than on the
    // file.
    WriteSettingString("LastFolder", std::filesystem::path(path).parent_path().string());
    WriteSettingNumber("LastType", static_cast<std::uint32_t>(type));
}

// The first alternative of a pattern without its wildcard: "ft.pcx" of "*ft.pcx;*ft.tga".
std::string firstTail(const std::string& pattern) {
    const std::string first = pattern.substr(0, pattern.find(';'));
    const std::size_t start = first.find_first_not_of('*');
    return start == std::string::npos ? std::string() : first.substr(start);
}

std::string withArgument(std::string_view format, std::string_view argument) {
    std::string text(format);
    const std::size_t place = text.find("%s");
    if (place != std::string::npos) text.replace(place, 2, argument);
    return text;
}

// String resources are loaded into 32-character buffers.
std::string shortString(int id) {
    const std::string_view text = platform::loadStringResource(id);
    // Keeping at most 31 characters gives the text a 32-character buffer would hold, with room for
    // its terminating null.
    return std::string(text.substr(0, std::min<std::size_t>(text.size(), 31)));
}

bool canBeOpened(const std::string& path) { return std::ifstream(path).is_open(); }

}  // namespace

void SaveAsOptionsHook::filterSelected(platform::DialogWindow& panel, int filter) {
    // A negative filter is treated as the first type. The value is kept for the Options button's
    // next click.
    rememberedType_ = filter < 0 ? 0 : filter;
    const WritableFileType* type = fileTypes().writable(rememberedType_);
    panel.enableItem(optionsId, type != nullptr && type->options != nullptr);
}

void SaveAsOptionsHook::command(platform::DialogWindow& panel, int id,
                                platform::ControlNotification notification) {
    if (id != optionsId || notification != platform::ControlNotification::clicked) return;
    const WritableFileType* type = fileTypes().writable(rememberedType_);
    if (type != nullptr && type->options != nullptr) type->options(panel.window());
}

void openSet(SixImage& map, platform::WindowRef owner, int type, const std::string& fileName) {
    try {
        map.openFile(owner, type, fileName);
    } catch (const GLDIBImageError&) {
        throw ioException(fileName, IoErrorKind::reading);
    }
}

SaveAsOptionsHook& saveAsOptionsHook() {
    static SaveAsOptionsHook hook;
    return hook;
}

int SixImage::save(platform::WindowRef owner) {
    // A document without a path or type cannot be written directly, so it goes through the dialog.
    // Otherwise the faces are written in place under a wait cursor.
    if (path.empty() || fileType == -1) return saveAs(owner);
    const platform::WaitCursor waitCursor;
    return writeFaces();
}

int SixImage::saveAs(platform::WindowRef owner) {
    const FileTypeTable& types = fileTypes();
    if (fileType == -1) {
        const int remembered = lastType();
        // A remembered type that is no longer in the table is ignored, and the dialog then starts
        // on the first filter.
        if (types.writable(remembered) != nullptr) fileType = remembered;
    }
    platform::FileDialogRequest request;
    request.owner = owner;
    request.filters = dialogFilters(types.saveFilters());
    request.filter = initialFilter(fileType, types.writableCount());
    request.folder = lastFolder();
    const auto choice = platform::userInterface().chooseFileToSave(
        request, platform::findDialogTemplate("SAVEASOPTIONS"), &saveAsOptionsHook());
    // A cancelled dialog returns 1, which querySave takes as "not saved".
    if (!choice) return 1;

    const int chosenType = saveTypeForName(choice->path, choice->filter);
    if (choice->path.empty() || chosenType == -1) return 1;
    // The new path and type are put in place first, so save() writes to them directly instead of
    // opening another dialog. rememberChoice runs only after the write succeeds.
    std::string previousPath = std::exchange(path, choice->path);
    const int previousType = std::exchange(fileType, chosenType);
    try {
        const int result = save(owner);
        rememberChoice(path, fileType);
        return result;
    } catch (...) {
        path = std::move(previousPath);
        fileType = previousType;
        throw;
    }
}

int SixImage::openWithDialog(platform::WindowRef owner, bool isTemplate) {
    const FileTypeTable& types = fileTypes();
    std::string folder;
    int type = -1;
    if (isTemplate) {
        if (!ReadSettingString("TemplatePath", folder, true, true)) folder.clear();
        // Templates start on the type that reads "ft.pcx", which is type 1 with the built-in
        // table.
        type = bestReadType("ft.pcx");
    } else {
        folder = lastFolder();
        type = lastType();
    }
    platform::FileDialogRequest request;
    request.owner = owner;
    request.filters = dialogFilters(types.openFilters());
    request.filter = initialFilter(type, types.readableCount());
    request.folder = folder;
    const auto choice = platform::userInterface().chooseFileToOpen(request);
    if (!choice) return 1;

    type = openTypeForName(choice->path, choice->filter);
    openSet(*this, owner, type, choice->path);
    if (isTemplate) {
        // A template is not a file of the user's, so the document forgets its name and type, and
        // the next save asks for one.
        path.clear();
        title.reset();
        fileType = -1;
        return 0;
    }
    rememberChoice(choice->path, type);
    nameAfterOpenedSet(choice->path, type);
    return 0;
}

void SixImage::nameAfterOpenedSet(const std::string& chosenName, int type) {
    const FileTypeTable& types = fileTypes();
    // For example, "maps/skybk.pcx" with type 1 gives the base "maps/sky", the title "sky" and the
    // path "maps/skyft.pcx" with write type 1.
    const std::string base = readBaseName(chosenName, type);
    title = documentTitle(base);
    const ReadableFileType* readType = types.readable(type);
    const WritableFileType* writeType = readType != nullptr ? types.writable(readType->pairedWriteType) : nullptr;
    if (writeType != nullptr) {
        path = base + firstTail(writeType->pattern);
        fileType = readType->pairedWriteType;
    } else {
        path.clear();
        fileType = -1;
    }
    dirty = false;
}

int SixImage::querySave(platform::WindowRef owner, platform::MessageButtons buttons) {
    // A clean document needs no question and counts as handled.
    if (!dirty) return 0;
    for (;;) {
        const std::string text =
            withArgument(shortString(1020), title ? *title : shortString(1025));
        const platform::MessageResult answer = platform::userInterface().showMessage(
            {owner, shortString(1021), text, buttons, platform::MessageIcon::exclamation});
        if (answer == platform::MessageResult::no) return 0;
        // Any answer other than yes or no, such as cancel, stops the caller's action with 1.
        if (answer != platform::MessageResult::yes) return 1;
        try {
            return saveAs(owner) != 0 ? 1 : 0;
        } catch (const ioException& error) {
            // A failed save is reported and the question is asked again, so the user can retry,
            // discard or cancel.
            error.report();
        }
    }
}

bool openTemplateInto(platform::WindowRef owner, const std::string& name, SixImage& emptyMap) {
    std::string folder;
    // Without the folder there is nothing to look in: the name alone would be looked up in "/".
    if (ReadSettingString("TemplatePath", folder, true, true)) {
        const std::string templatePath = folder + "/" + name;
        if (canBeOpened(templatePath)) {
            const int type = bestReadType(name);
            try {
                // A template name that fits no type is read as type 0.
                emptyMap.openFile(owner, type == -1 ? 0 : type, templatePath);
                emptyMap.path.clear();
                emptyMap.title.reset();
                emptyMap.fileType = -1;
                return true;
            } catch (const std::exception&) {
                // Told below, in the same words as a missing file.
            }
        }
    }
    platform::showProgramMessage(withArgument("Could not open template \"%s\"", name));
    return false;
}

}  // namespace orbiline

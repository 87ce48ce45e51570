/*
 * Maps file names to the registered cube-map file types, which a single table built on first use
 * holds in a readable and a writable list. Each type has a pattern of one or more "*tail"
 * alternatives, separated by ';'. A name matches a type when it ends with one of those tails,
 * ignoring case; an "ft" tail also accepts the other five face suffixes. The longest matching tail
 * picks the type, sets the length to cut off for a base name, and lets Open and Save As replace a
 * dialog's selected type when the chosen name does not fit it. The PCX-and-Targa type's read and
 * write functions also live here.
 */
#include "document/FileTypes.h"

#include "images/IoException.h"
#include "images/TargaFile.h"
#include "pcx/PcxFile.h"
#include "pcx/PcxOptionsDialog.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace orbiline {

namespace {

// Compares the last tail.size() characters of text with tail, folding ASCII case one character at
// a time.
bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

bool matchesFaceTail(std::string_view name, std::string_view tail) {
    if (endsWithIgnoringCase(name, tail)) return true;
    // Only a tail that begins with "ft" stands for a whole face set. Any other tail must match
    // literally.
    if (!(tail.size() >= 2 && std::tolower(static_cast<unsigned char>(tail[0])) == 'f' &&
          std::tolower(static_cast<unsigned char>(tail[1])) == 't'))
        return false;
    // Each substitute has the same length as "ft", so a match through it is exactly tail.size()
    // long, and cutEnd removes the right number of characters. For example, "skybk.tga" against
    // "ft.tga" is tested as "bk.tga" and matches with length 6.
    static constexpr std::array<std::string_view, 5> otherFaces = {"bk", "lf", "rt", "up", "dn"};
    const std::string_view rest = tail.substr(2);
    return std::any_of(otherFaces.begin(), otherFaces.end(), [&](std::string_view face) {
        return endsWithIgnoringCase(name, std::string(face) + std::string(rest));
    });
}

// The type with the longest match; on equal lengths the lower index. Also tells whether another
// type reached the same length.
struct BestMatch {
    int index = -1;
    int length = 0;
    bool tied = false;
};

template <typename PatternOf>
BestMatch longestMatch(int count, PatternOf patternOf, std::string_view name) {
    BestMatch best;
    for (int i = 0; i < count; ++i) {
        // With the two built-in types, "skyft.tga" gets length 6 from both, so the result is tied.
        // "skyft.pcx" gets length 6 from type 1 only.
        const int length = suffixMatchLength(name, patternOf(i));
        if (length == 0) continue;
        if (length > best.length) {
            // A longer match starts a new best and clears any tie found at a shorter length.
            best = {i, length, false};
        } else if (length == best.length) {
            best.tied = true;
        }
    }
    return best;
}

// count never exceeds name.size(), because a nonzero match length is the length of a tail that
// name ends with.
std::string cutEnd(const std::string& name, int count) {
    return name.substr(0, name.size() - static_cast<std::size_t>(count));
}

}  // namespace

bool FileTypeTable::registerType(std::string readPattern, std::string writePattern,
                                 std::string description, FaceReadFunction read,
                                 FaceWriteFunction write, FaceOptionsFunction options,
                                 NamingKind naming) {
    const bool readableType = !readPattern.empty() && read != nullptr;
    const bool writableType = !writePattern.empty() && write != nullptr;
    // Both capacity checks run before anything is added, so a refused type leaves both lists
    // unchanged.
    if ((readableType && readable_.size() >= capacity) ||
        (writableType && writable_.size() >= capacity))
        return false;
    // The indices are taken before the push_back calls, so each is the index the new entry will
    // get in its list. This pairs the readable and writable halves of one registration.
    const int readIndex = readableType ? readableCount() : -1;
    const int writeIndex = writableType ? writableCount() : -1;
    if (readableType)
        readable_.push_back({std::move(readPattern), description, read, naming, writeIndex});
    if (writableType)
        writable_.push_back(
            {std::move(writePattern), std::move(description), write, options, naming, readIndex});
    return true;
}

const ReadableFileType* FileTypeTable::readable(int index) const {
    if (index < 0 || index >= readableCount()) return nullptr;
    return &readable_[static_cast<std::size_t>(index)];
}

const WritableFileType* FileTypeTable::writable(int index) const {
    if (index < 0 || index >= writableCount()) return nullptr;
    return &writable_[static_cast<std::size_t>(index)];
}

std::vector<FileTypeTable::Filter> FileTypeTable::openFilters() const {
    std::vector<Filter> filters;
    for (const auto& type : readable_) filters.push_back({type.description, type.pattern});
    return filters;
}

std::vector<FileTypeTable::Filter> FileTypeTable::saveFilters() const {
    std::vector<Filter> filters;
    for (const auto& type : writable_) filters.push_back({type.description, type.pattern});
    return filters;
}

FileTypeTable& fileTypes() {
    // The table is built once, on the first call, and every later call returns that same object.
    static FileTypeTable table = [] {
        FileTypeTable types;
        types.registerType("*ft.tga", "*ft.tga", "QuakeII, Targa", ReadTargaFile, WriteTargaFile,
                           nullptr, NamingKind::quakeII);
        types.registerType("*ft.pcx;*ft.tga", "*ft.pcx;*ft.tga", "QuakeII, Targa & PCX",
                           ReadTargaOrPCXFile, WriteTargaAndPCXFiles, ShowPcxOptions,
                           NamingKind::quakeII);
        return types;
    }();
    return table;
}

int suffixMatchLength(std::string_view name, std::string_view pattern) {
    std::size_t position = pattern.find_first_not_of('*');
    while (position != std::string_view::npos) {
        // A tail runs to the next '*' or ';' or to the end of the pattern. For "*ft.pcx;*ft.tga"
        // the tails are "ft.pcx" and then "ft.tga".
        const std::size_t tailEnd = std::min(pattern.find_first_of("*;", position), pattern.size());
        const std::string_view tail = pattern.substr(position, tailEnd - position);
        // The first alternative that matches decides the length. Later alternatives are not tried.
        if (matchesFaceTail(name, tail)) return static_cast<int>(tail.size());
        position = pattern.find_first_not_of("*;", tailEnd);
    }
    return 0;
}

namespace {

BestMatch longestReadMatch(std::string_view name) {
    const FileTypeTable& table = fileTypes();
    return longestMatch(
        table.readableCount(), [&](int i) -> const std::string& { return table.readable(i)->pattern; },
        name);
}

BestMatch longestWriteMatch(std::string_view name) {
    const FileTypeTable& table = fileTypes();
    return longestMatch(
        table.writableCount(), [&](int i) -> const std::string& { return table.writable(i)->pattern; },
        name);
}

}  // namespace

int bestReadType(const std::string& name) { return longestReadMatch(name).index; }

int bestWriteType(const std::string& name) {
    const BestMatch best = longestWriteMatch(name);
    // A tie gives no answer for writing, so "skyft.tga" yields -1 here but type 0 from
    // bestReadType.
    return best.tied ? -1 : best.index;
}

int openTypeForName(const std::string& name, int selectedType) {
    const ReadableFileType* type = fileTypes().readable(selectedType);
    // A name that fits the selected type keeps it, even when another type matches longer.
    if (type != nullptr && suffixMatchLength(name, type->pattern) != 0) return selectedType;
    const int best = bestReadType(name);
    return best != -1 ? best : selectedType;
}

int saveTypeForName(const std::string& name, int selectedType) {
    const WritableFileType* type = fileTypes().writable(selectedType);
    if (type != nullptr && suffixMatchLength(name, type->pattern) != 0) return selectedType;
    const int best = bestWriteType(name);
    return best != -1 ? best : selectedType;
}

std::string readBaseName(const std::string& name, int readType) {
    if (readType == -1) readType = bestReadType(name);
    const ReadableFileType* type = fileTypes().readable(readType);
    if (type == nullptr) return name;
    return cutEnd(name, suffixMatchLength(name, type->pattern));
}

std::string writeBaseName(const std::string& name, int writeType) {
    // With no match, index -1 becomes type 0, so a base name is always cut for some type.
    if (writeType == -1) writeType = std::max(longestWriteMatch(name).index, 0);
    const WritableFileType* type = fileTypes().writable(writeType);
    if (type == nullptr) return name;
    return cutEnd(name, suffixMatchLength(name, type->pattern));
}

std::optional<std::string> documentTitle(const std::string& baseName) {
    const std::size_t slash = baseName.find_last_of('/');
    // "maps/sky" gives "sky", and "maps/" gives an empty title, which becomes nothing.
    std::string title = slash == std::string::npos ? baseName : baseName.substr(slash + 1);
    if (title.empty()) return std::nullopt;
    return title;
}

void ReadTargaOrPCXFile(const std::string& fileName, ImageAllocator allocator, void* target) {
    // Only the extension decides the format. The face suffix before it plays no part here.
    if (suffixMatchLength(fileName, "*.pcx") != 0) {
        ReadPcxFace(fileName, allocator, target);
    } else {
        ReadTargaFile(fileName, allocator, target);
    }
}

void WriteTargaAndPCXFiles(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                           std::int32_t bytesPerPixel, const std::uint8_t* pixels) {
    // The stem is the name without its extension, such as "maps/skyft" of "maps/skyft.tga". Both
    // files are written next to each other from that stem.
    const std::optional<std::size_t> dot = extensionStart(fileName);
    if (!dot) throw ioException(fileName, IoErrorKind::opening);
    const std::string stem = fileName.substr(0, *dot);
    // Only 3-byte pixels are accepted. The check runs before either file is written, so a refused
    // face leaves no partial pair behind.
    if (bytesPerPixel != 3) throw ioException(stem + ".pcx", IoErrorKind::writing);
    WritePcxFace(stem + ".pcx", size, stride, pixels);
    WriteTargaFile(stem + ".tga", size, stride, bytesPerPixel, pixels);
}

std::optional<std::size_t> extensionStart(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.find_last_of('.');
    // A dot that belongs to a folder, as in "maps.v/sky", comes before nameStart and does not
    // count.
    if (dot == std::string_view::npos || dot < nameStart) return std::nullopt;
    return dot;
}

std::string patternExtension(std::string_view pattern) {
    // With several alternatives the last one decides: "*ft.pcx;*ft.tga" gives ".tga".
    const std::size_t dot = pattern.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    return std::string(pattern.substr(dot));
}

}  // namespace orbiline

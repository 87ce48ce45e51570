#pragma once

#include "images/ImageSize.h"
#include "platform/UserInterface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbiline {

// Reads one face file into the buffer the allocator provides; throws ioException.
using FaceReadFunction = void (*)(const std::string& fileName, ImageAllocator allocator,
                                  void* target);
// Writes one face from bottom-up rows; throws ioException.
using FaceWriteFunction = void (*)(const std::string& fileName, const ImageSize& size,
                                   std::int32_t stride, std::int32_t bytesPerPixel,
                                   const std::uint8_t* pixels);
// Shows a type's options, owned by the Save As dialog.
using FaceOptionsFunction = void (*)(platform::WindowRef dialog);

// How the six face files of a set are named. QuakeII: "ft", "bk", "lf", "rt", "up", "dn" between
// the base name and the extension.
enum class NamingKind { quakeII };

struct ReadableFileType {
    std::string pattern;
    std::string description;
    FaceReadFunction read = nullptr;
    NamingKind naming = NamingKind::quakeII;
    int pairedWriteType = -1;
};

struct WritableFileType {
    std::string pattern;
    std::string description;
    FaceWriteFunction write = nullptr;
    FaceOptionsFunction options = nullptr;
    NamingKind naming = NamingKind::quakeII;
    int pairedReadType = -1;
};

// The program-wide list of cube-map file types, readable and writable.
class FileTypeTable {
public:
    static constexpr std::size_t capacity = 14;

    // Enters the type in the readable list when it has a read pattern and function, in the
    // writable list when it has a write pattern and function, and pairs the two. Returns false
    // when the table is full.
    bool registerType(std::string readPattern, std::string writePattern, std::string description,
                      FaceReadFunction read, FaceWriteFunction write, FaceOptionsFunction options,
                      NamingKind naming);

    int readableCount() const { return static_cast<int>(readable_.size()); }
    int writableCount() const { return static_cast<int>(writable_.size()); }
    const ReadableFileType* readable(int index) const;
    const WritableFileType* writable(int index) const;

    // Dialog filters: for every type its description and its pattern.
    struct Filter {
        std::string description;
        std::string pattern;
    };
    std::vector<Filter> openFilters() const;
    std::vector<Filter> saveFilters() const;

private:
    std::vector<ReadableFileType> readable_;
    std::vector<WritableFileType> writable_;
};

// The table with the program's types: 0 "QuakeII, Targa", 1 "QuakeII, Targa & PCX".
FileTypeTable& fileTypes();

// Length of the pattern alternative that name ends with (ignoring case; an "ft" tail also matches
// the other five face suffixes), 0 when none does.
int suffixMatchLength(std::string_view name, std::string_view pattern);

// The type a name chosen in the Open dialog is read with: the selected type, unless the name does
// not fit it and another type does.
int openTypeForName(const std::string& name, int selectedType);
// The type a name chosen in the Save As dialog is written with: the selected type, unless the
// name does not fit it and exactly one other type does.
int saveTypeForName(const std::string& name, int selectedType);

// The readable type matching the name longest (lower index on ties), -1 for none.
int bestReadType(const std::string& name);
// The writable type matching the name longest, when exactly one does; -1 otherwise.
int bestWriteType(const std::string& name);

// The name without its face suffix and extension, for reading (type -1: the best match).
std::string readBaseName(const std::string& name, int readType);
// The name without its face suffix and extension, for writing (type -1: the longest match,
// lower index on ties, type 0 when none matches).
std::string writeBaseName(const std::string& name, int writeType);

// The title a document shows for its base name: the file name without its folder; none for a
// name that has no file part.
std::optional<std::string> documentTitle(const std::string& baseName);

// The face functions of "QuakeII, Targa & PCX". Reading takes a "*.pcx" name as a PCX file and
// any other as a Targa file; writing writes the face twice, as name.pcx (with the PCX options)
// and as name.tga. A name whose file name has no extension is refused as unopenable.
void ReadTargaOrPCXFile(const std::string& fileName, ImageAllocator allocator, void* target);
void WriteTargaAndPCXFiles(const std::string& fileName, const ImageSize& size, std::int32_t stride,
                           std::int32_t bytesPerPixel, const std::uint8_t* pixels);

// The extension of a type's face files: the text from the last "." of its pattern.
std::string patternExtension(std::string_view pattern);
// Where the extension of a face file's name starts: its last "." within the file name itself,
// never one of its folder; none when the file name has no dot.
std::optional<std::size_t> extensionStart(std::string_view fileName);

}  // namespace orbiline

#pragma once

#include "images/GLDIBImage.h"
#include "images/Images.h"
#include "platform/UserInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orbiline {

enum Face : int { front = 0, back = 1, left = 2, right = 3, up = 4, down = 5 };
constexpr int faceCount = 6;

// The QuakeII face suffixes in file order; file 0 holds the back face, file 1 the front face.
inline constexpr std::array<const char*, faceCount> quakeFaceSuffixes = {"ft", "bk", "lf",
                                                                          "rt", "up", "dn"};
constexpr int faceOfFile(int fileIndex) {
    return fileIndex == 0 ? back : fileIndex == 1 ? front : fileIndex;
}

// What the last openFile found for each file of the set, in file order.
struct OpenedFile {
    std::string fileName;
    bool read = false;
};

// A cube map: six faces around the viewer, the file the map belongs to and whether it changed.
class SixImage {
public:
    // Six white faces, the four sides of one size and up and down of another.
    SixImage(const ImageSize& sides, const ImageSize& topAndBottom);
    // No faces yet; filled by openFile.
    SixImage();
    virtual ~SixImage();
    SixImage(const SixImage&) = delete;
    SixImage& operator=(const SixImage&) = delete;

    // Writes the six faces to the set named by path and fileType. Throws ioException; files
    // written before a failure stay, the faces in memory are unchanged and dirty stays set.
    virtual int writeFaces();
    // Reads the set fileName belongs to into this empty map; faces that cannot be read become
    // white. Throws ioException when no type fits the name or no face can be read.
    virtual int openFile(platform::WindowRef owner, int fileType, const std::string& fileName);

    // Writes the map to its file, or asks for one with saveAs when it has none. 0 when saved,
    // 1 when the user cancelled. Throws ioException.
    virtual int save(platform::WindowRef owner);
    // Asks for a file name and type, then saves there. 0 when saved, 1 when the user cancelled.
    // Throws ioException; the map then keeps the file it had.
    virtual int saveAs(platform::WindowRef owner);
    // Asks for one file of a set and reads the set into this empty map. 0 when opened, 1 when the
    // user cancelled. A template keeps no file, so that it is never saved over. Throws ioException.
    virtual int openWithDialog(platform::WindowRef owner, bool isTemplate);
    // Offers to save unsaved changes. 0 when the caller may go on (saved, unchanged or No), 1 when
    // it must stop. A failed save is reported and the question asked again.
    virtual int querySave(platform::WindowRef owner, platform::MessageButtons buttons);
    // After the set of chosenName was read with a type: the map's title, and the file and type
    // it is saved to (the set's "ft" name of the paired writable type; none without one).
    void nameAfterOpenedSet(const std::string& chosenName, int type);

    BGRImage* face(int index) const { return faces[static_cast<std::size_t>(index)].get(); }
    // The face as a drawing surface; null when it is missing or cannot be drawn into.
    GLDIBImage* drawableFace(int index) const;
    // Gives every face the one new size, scaling its pixels by nearest neighbour. Faces that
    // already have that size are kept as they are. Throws GLDIBImageError when a face cannot
    // be made; faces resized before then keep their new size.
    void resizeFaces(const ImageSize& size);
    const std::array<OpenedFile, faceCount>& openedFiles() const { return openedFiles_; }

    bool dirty = false;
    std::array<std::unique_ptr<BGRImage>, faceCount> faces;
    std::optional<std::string> title;
    std::string path;
    int fileType = -1;

private:
    static ImageBuffer allocateFace(const ImageSize& size, std::int32_t wantedBytesPerPixel,
                                    void* target);
    GLDIBImage* firstFace() const;
    void turnLoadedFace(int index, int direction);

    int loadingSlot_ = -1;
    std::array<OpenedFile, faceCount> openedFiles_;
};

}  // namespace orbiline

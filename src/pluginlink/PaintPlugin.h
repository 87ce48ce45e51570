#pragma once

#include "pluginlink/RGBPicture.h"

#include <cstdint>
#include <string>

namespace orbiline {

// The commands the plug-ins add to the paint program, one plug-in file each.
enum class PluginCommand { activate, left, right, up, down };

struct PluginCommandInfo {
    const char* fileName;   // as installed into the paint program's plug-in folder
    const char* procedure;  // the name it registers under
    const char* menuLabel;
    const char* description;
    std::int32_t request;
    float turnH;  // in rotation steps; positive turns left
    float turnV;  // positive turns up
};

const PluginCommandInfo& commandInfo(PluginCommand command);

// The picture open in the paint program, as a command sees it.
class PaintProgramImage {
public:
    virtual ~PaintProgramImage() = default;
    virtual ImageSize size() const = 0;
    // Its pixels as the artist sees them.
    virtual RGBPicture read() = 0;
    // Puts a picture of its own size in place of its pixels.
    virtual void replace(const RGBPicture& picture) = 0;
    // Opens a picture as a new one beside it.
    virtual void openAsNew(const RGBPicture& picture) = 0;
};

// Runs one command against the running editor, on behalf of the paint program whose process is
// given (the editor watches it in the plug-in's place). Returns why nothing was done, in words
// for the artist, or nothing when the command succeeded. A view the editor is sending already,
// after "Paint this view", is taken first and opened as a new picture; the command then ends.
// One command talks to the editor at a time: another, started meanwhile, is turned away.
std::string runPluginCommand(PluginCommand command, PaintProgramImage& image,
                             std::uint32_t paintProgramId);

// Whether a picture is the view the editor handed out at these angles: a corner at least still
// holds their tag (the artist may have painted over the others).
bool carriesViewTag(const RGBPicture& picture, float h, float v);
// Writes the tag of these angles into the four corners, as the editor does in the files it
// hands out, so that a view received through the channel is recognised as one later.
void writeViewTag(RGBPicture& picture, float h, float v);

}  // namespace orbiline

/*
 * Builds the window title from the document's name, a mark for unsaved changes and the view angles
 * as shown, then shortens it to fit the text buffer.
 */
#include "shell/Title.h"

#include "document/SixImage.h"
#include "shell/ErrorReport.h"

#include <string>

namespace orbiline {

std::string FormatTitle(const SixImage* document, ViewAngles view) {
    const std::string name =
        document != nullptr && document->title ? *document->title : std::string("Untitled");
    const bool dirty = document != nullptr && document->dirty;
    // A dirty document gets " *  " with two spaces before the bracket; a clean one gets a single
    // space.
    std::string title = name + (dirty ? " *  [h=" : " [h=") + std::to_string(shownHeading(view.h)) +
                        "\u00B0 v=" + std::to_string(shownPitch(view.v)) + "\u00B0] - " +
                        programName + " by Kavrel";
    // The title is kept one byte shorter than textBufferSize.
    cutText(title, textBufferSize - 1);
    return title;
}

}  // namespace orbiline

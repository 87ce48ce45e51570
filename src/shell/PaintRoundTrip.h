#pragma once

#include <string>

namespace orbiline {

struct Application;

// Hands the current view to the plug-in that is connected, in tiles.
void PaintThisView(Application& app);
// The paint program has ended: a picture saved since it was handed over is projected onto the
// faces and the document becomes dirty.
void CheckPaintedFile(Application& app);
// Deletes the picture handed to the paint program; says so when it cannot.
void DeleteTempFile(const std::string& path);

}  // namespace orbiline

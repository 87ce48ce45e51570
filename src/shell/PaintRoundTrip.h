#pragma once

#include <string>

namespace orbiline {

struct Application;

// Hands the current view to the plug-in that is connected, in tiles; without one, to the paint
// program through a temporary picture of the size the user chooses.
void PaintThisView(Application& app);
// Starts the "PaintApp" program on the picture; false, after saying why, when it cannot. One that
// is still running shortly after becomes the peer process the main loop watches.
bool StartPaintProgram(Application& app, const std::string& picture);
// Reaps the paint program once it has ended and forgets it; one still running is kept.
void forgetEndedPaintProgram(Application& app);
// The paint program has ended: a picture saved since it was handed over is projected onto the
// faces and the document becomes dirty.
void CheckPaintedFile(Application& app);
// Deletes the picture handed to the paint program; says so when it cannot.
void DeleteTempFile(const std::string& path);

}  // namespace orbiline

#pragma once

namespace orbiline {

struct Application;

// A plug-in has written a request into the block: one tile of a picture, or a request without
// one. A block that does not make sense is freed and changes nothing.
void HandlePluginRequest(Application& app);

// The plug-in's side has ended or cancelled: a picture it left half delivered never reaches the
// faces, also not through a later projection.
void DropPartialPicture(Application& app);

}  // namespace orbiline

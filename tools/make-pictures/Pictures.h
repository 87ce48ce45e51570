#pragma once

#include "Raster.h"

#include <string>
#include <vector>

namespace pictures {

struct Fonts {
    Font bold;
    Font regular;
};

struct Resource {
    std::string name;  // as the program looks it up
    std::string type;  // "TARGA32" or "BITMAP24"
    std::string file;  // written under the output folder
    Picture picture;
};

std::vector<Resource> drawPictures(const Fonts& fonts);

// The pictures laid out as the scene shows them, with every button also highlighted and pressed.
Picture drawPreview(const std::vector<Resource>& resources);

}  // namespace pictures

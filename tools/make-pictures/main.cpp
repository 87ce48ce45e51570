// Draws the program's pictures (buttons, background, logo, icon), so they can be remade rather
// than kept as files.
//
//   make-pictures FONT_FOLDER OUTPUT_FOLDER     the pictures, one file each
//   make-pictures FONT_FOLDER --preview FILE    the scene's look, normal, highlighted and pressed
//   make-pictures --png IN.tga OUT.png          a drawn picture (the icon) as PNG

#include "Pictures.h"
#include "Png.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: make-pictures FONT_FOLDER OUTPUT_FOLDER\n"
                     "       make-pictures FONT_FOLDER --preview FILE.tga\n"
                     "       make-pictures --png IN.tga OUT.png\n");
        return 2;
    }
    try {
        if (std::string(argv[1]) == "--png") {
            if (argc != 4) throw std::runtime_error("--png needs IN.tga and OUT.png");
            pictures::convertTargaToPng(argv[2], argv[3]);
            return 0;
        }
        const std::filesystem::path fonts = argv[1];
        const pictures::Fonts faces{pictures::Font(fonts / "DejaVuSans-Bold.ttf"),
                                    pictures::Font(fonts / "DejaVuSans.ttf")};
        const auto resources = pictures::drawPictures(faces);
        if (std::string(argv[2]) == "--preview") {
            if (argc != 4) throw std::runtime_error("--preview needs a file name");
            pictures::writeTarga32(argv[3], pictures::drawPreview(resources));
            return 0;
        }
        const std::filesystem::path folder = argv[2];
        std::filesystem::create_directories(folder);
        for (const auto& resource : resources) {
            if (resource.type == "BITMAP24")
                pictures::writeBitmap24(folder / resource.file, resource.picture);
            else
                pictures::writeTarga32(folder / resource.file, resource.picture);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-pictures: %s\n", error.what());
        return 1;
    }
}

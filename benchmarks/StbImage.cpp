// stb_image's decoder, built here so that the benchmarks compare against the same code everywhere.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

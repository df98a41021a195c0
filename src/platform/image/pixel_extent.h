// How far into a BMP, TGA, PGM or PPM file its pixels reach, from its header: stb
// reads past the end of a file as zeros, so a file cut short would load with
// its missing rows black rather than fail.
#pragma once

#include <cstdint>
#include <vector>

// Whether the file, a BMP (told by "BM"), a PGM or PPM, or else a TGA that stb took, ends
// before the pixel bytes its header describes do. width and height are the
// image's size as the decoder read it. Other files are never short here.
bool EndsBeforeItsPixels(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height);

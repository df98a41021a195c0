// PNG encoding through libpng: 8-bit RGB, no alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// bgra holds width·height pixels, top row first, four bytes each (blue,
// green, red, unused), as a 32-bit D3DFMT_X8R8G8B8 surface lays them out.
// False, with the reason, when libpng refuses.
bool EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& bgra,
               std::vector<uint8_t>& png, std::string& reason);

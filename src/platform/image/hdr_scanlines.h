// A guard in front of the Radiance HDR decoder: stb_image loops for ever
// when a run-length encoded scanline ends with the file, since every read
// past the end gives 0, a run of no bytes.
#pragma once

#include <cstdint>
#include <vector>

// Whether the file is a Radiance HDR image whose run-length encoded
// scanlines, read the way the decoder reads them, need bytes past the end of
// the file. width and height are the image's size from its header.
bool HdrScanlinesRunPastEnd(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height);

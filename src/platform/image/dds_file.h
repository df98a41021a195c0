// DirectDraw Surface files: the header read and checked against the bytes
// the file holds, before any texel is looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/d3d9.h"
#include "platform/image/image_decoders.h"

struct DdsLevel {
  uint32_t width, height;
  size_t offset;  // of its first byte in the file
};

struct DdsFile {
  D3DFORMAT format = D3DFMT_UNKNOWN;  // DXT1, DXT3, DXT5 or one of the plain layouts
  std::vector<DdsLevel> levels;       // the largest first; together they lie within the file
};

// Starts with "DDS ".
bool IsDds(const std::vector<uint8_t>& bytes);

// Reads a 2D texture's header: its format and where each mip level lies.
// Refuses, with the reason, a header whose sizes, pitch or level count do not
// fit together or with the file, an image beyond the limits, an unsupported
// pixel format, cube maps and volume textures.
bool ReadDds(const std::vector<uint8_t>& bytes, ImageLimits limits, DdsFile& dds,
             std::string& reason);

// Texels of the formats a DDS file carries, decoded to 32 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3d9.h"

// Whether the format carries alpha (DXT1 counts: its blocks may punch holes).
bool FormatHasAlpha(D3DFORMAT format);

// A level of width x height texels, laid out as the format lies in a locked
// level (rows of texels, or of 4x4 blocks, each RowBytes long, no padding),
// as B, G, R, A per texel, top row first. DXT interpolates in 8 bits per
// channel, rounding down, as the format's reference description does.
std::vector<uint8_t> DecodeTexels(D3DFORMAT format, uint32_t width, uint32_t height,
                                  const uint8_t* data);

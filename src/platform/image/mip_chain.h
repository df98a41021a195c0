// The next smaller level of a mip chain.
#pragma once

#include <cstdint>
#include <vector>

// A box filter: each texel of the width·height result (half the source's,
// at least 1) is the rounded mean, channel by channel, of the 2x2 source
// texels it covers (of the 2x1 or 1x2 where the source is one texel wide or
// high; an odd source's last column or row is left out).
std::vector<uint8_t> HalveImage(uint32_t sourceWidth, uint32_t sourceHeight,
                                const std::vector<uint8_t>& bgra, uint32_t width, uint32_t height);

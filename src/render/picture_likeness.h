// Two pictures of one view compared as a viewer compares them: a level of
// detail may move an edge by a pixel and shade a needle a little differently
// without the picture looking changed, so a pixel counts as changed only
// where nothing like it lies near it in the other picture.
#pragma once

#include <cstdint>

// How far a like pixel may lie, in pixels along each axis, and how far each
// of its colour channels may be, in levels of 255.
constexpr int LikeReach = 1, LikeChannelTolerance = 16;

// Whether the pixel at (x, y) of a, or the one there in b, has no pixel in
// the other picture within LikeReach of (x, y) whose red, green and blue are
// each within LikeChannelTolerance of its own. Both pictures are width by
// height, B, G, R, X per pixel, rows packed; x < width and y < height.
bool UnlikeAt(const uint32_t* a, const uint32_t* b, unsigned width, unsigned height, unsigned x,
              unsigned y);

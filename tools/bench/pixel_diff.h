// The back buffer as pixels, and how much of it two frames disagree on.
#pragma once

#include <cstdint>
#include <vector>

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<uint32_t> pixels;  // B, G, R, X; top row first
};

// The device's current render target, which after a frame is the back buffer.
Picture ReadBackBuffer();

// The width of the overlay's text blocks, and of the top one while the line
// of the view modes (with its pass time, whose digits move what follows)
// is under the statistics.
constexpr unsigned OverlayTextWidth = 260, ModeLineTextWidth = 480;

// The share (0..1) of pixels whose colour differs, among the pixels outside
// the overlay's two text blocks (top left, topWidth wide, and bottom left),
// whose numbers differ between any two frames.
double DifferingShare(const Picture& a, const Picture& b, unsigned topWidth = OverlayTextWidth);

// As DifferingShare, the pixels counted being those unlike the other
// picture's (UnlikeAt): where a level of detail changes what a viewer sees.
double UnlikeShare(const Picture& a, const Picture& b, unsigned topWidth = OverlayTextWidth);

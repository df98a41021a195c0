#pragma once

#include "image.h"

// Draws a soft line from `from` to `to` (pixel coordinates, wrapping at the
// image edges), its colour running from `rootColour` to `tipColour`.
void DrawStroke(Image& image, Vec2 from, Vec2 to, Vec3 rootColour, Vec3 tipColour, double alpha);

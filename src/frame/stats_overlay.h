// The statistics overlay: the frame rate, the camera position and what the
// frame drew, top left, with one more line while a view mode is on; the key
// controls, bottom left; and the help block while it is on.
#pragma once

#include <sstream>
#include <string>

#include "gfx/result.h"

class TextureFont;

// The font the overlay draws with; made by the program before the first
// frame and deleted at the end (app/lifecycle.h).
extern TextureFont* OverlayFont;

// Where the overlay texts are composed; default formatting throughout.
extern std::ostringstream StatsStream;

// Draws the texts with OverlayFont; called once per frame inside the scene,
// after the trees.
void DrawStats();

// A float as the overlay writes it: 6 significant digits in the general
// format, the exponent with its sign and three digits (1e-005, 1.23457e+006).
std::string GeneralNumber(double value);

// The keys beyond the camera's and M, each acting once when it goes down.
#pragma once

#include "gfx/win32.h"

// C cycles the visibility strategy, F freezes or thaws the culling camera,
// B shows or hides the occlusion buffer's inset, H the help block, V the
// culled trees, G the debug panel; P asks for a screenshot; T turns
// mouse-look on or off (ToggleMouseLook); X asks for a comparison of every
// strategy here (RequestComparison) and shows the panel that lists it;
// Escape closes
// the window, as its close button does; other keys do nothing here.
// DeliverHeldInput calls it on a key's first key-down, not on the repeats
// while it is held.
void PressKey(WPARAM virtualKey);

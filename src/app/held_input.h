// The user's key, character and button messages, held from the window
// procedure until the frame they belong to. The panel samples its input once
// a frame, so a press and its release between two frames would reach it as
// nothing; held, each key and button changes at most once a frame, in the
// order the user made the changes.
#pragma once

#include "gfx/win32.h"

// Keeps a key's first key-down (not its repeats), a key-up, a typed
// character, or a left or right button going down or up, for the next
// DeliverHeldInput. Keys of 256 and above are not kept.
void HoldInput(UINT message, WPARAM wParam, LPARAM lParam);

// Before a frame: hands the held messages, oldest first, to the panel, and
// each key-down the panel's text field does not take to PressKey. Stops
// before a key or button that already changed in this delivery, and after a
// key or button went down while a text field had the keyboard (it may have
// taken the keyboard away: what follows waits for the frame that shows).
// False when a key closed the window (Escape): no frame may follow.
bool DeliverHeldInput();

// When the window goes: what was held for frames that will never come.
void DropHeldInput();

// The panel's input from window messages.
#pragma once

#include "gfx/win32.h"

// Mouse messages, typed characters and key changes, for the panel's
// controls; ignored while the panel is hidden.
void PanelMessage(UINT message, WPARAM wParam, LPARAM lParam);
// True while an editable text field of the shown panel has the keyboard, as
// the last frame left it: the program's keys then type into it rather than
// act.
bool PanelTakesKeys();

// Once, on the new context: the virtual keys ImGui's text fields read.
void MapPanelKeys();
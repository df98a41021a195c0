// The debug panel (G): the view modes as controls, the forest's size and
// seed applied live, plots of the last seconds' frame and visibility-step
// times with the strategy changes marked, the current frame's counts and the
// camera pose, drawn with Dear ImGui through the device. Nothing of it exists
// until it is first shown.
#pragma once

#include "gfx/win32.h"

// Shows or hides the panel (ViewModes.Panel); a show hands the frame the
// panel's steps (PanelSteps), and the first makes ImGui's context.
void ToggleDebugPanel();
// The frame's step after the overlay: the panel while it is shown, nothing
// otherwise. Changes made with its controls take effect from the next frame.
void DrawDebugPanel();
// Mouse messages, typed characters and key changes, for the panel's
// controls; ignored while the panel is hidden.
void PanelMessage(UINT message, WPARAM wParam, LPARAM lParam);
// True while a text field of the shown panel has the keyboard: the program's
// keys then type into it rather than act.
bool PanelTakesKeys();
// Its device objects, before a reset and at the end; a second call does
// nothing.
void ReleaseDebugPanelResources();
// At the end, after the device objects are gone: ImGui's context.
void ShutDownDebugPanel();

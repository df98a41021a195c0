// The debug panel (G): the view modes as controls, the forest's size and
// seed and the occlusion buffer's size applied live, plots of the last
// seconds' frame and visibility-step times with the strategy changes marked,
// the current frame's counts and the camera pose, drawn with Dear ImGui
// through the device. Nothing of it exists until it is first shown.
#pragma once

// Shows or hides the panel (ViewModes.Panel); the first show makes ImGui's
// context.
void ToggleDebugPanel();
// The frame's step after the overlay: the panel while it is shown, nothing
// otherwise. Changes made with its controls take effect from the next frame.
void DrawDebugPanel();
// Its device objects, before a reset and at the end; a second call, or one
// before the panel was first shown, does nothing.
void ReleaseDebugPanelResources();
// At the end, after the device objects are gone: ImGui's context.
void ShutDownDebugPanel();

// The panel's input from window messages (PanelMessage and PanelTakesKeys
// are declared with the panel).
#pragma once

#include "panel/debug_panel.h"

// Once, on the new context: the virtual keys ImGui's text fields read.
void MapPanelKeys();
// Right after ImGui::NewFrame: releases that came in the same frame as
// their press now reach ImGui, which has seen the press.
void ApplyWaitingReleases();

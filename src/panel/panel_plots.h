// The panel's plot of the last seconds: frame time and visibility-step time
// against time, with a mark where the strategy changed.
#pragma once

// Once per shown frame: this frame's times and the strategy in force (-1 for
// none of them). Samples older than the plot's span are dropped.
void RecordPanelSample(double now, float frameMs, float passMs, int strategy);
// Forgets every sample, when the panel is shown again after a pause.
void ClearPanelSamples();
// Inside the panel's window: the plot across the available width.
void DrawPanelPlot(double now);

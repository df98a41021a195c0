// Dear ImGui's draw lists drawn through the device: one dynamic vertex and
// index buffer for all of a frame's lists, the font atlas as a texture, one
// indexed draw per command under its clip rectangle. Every state it sets is
// saved before and put back after.
#pragma once

struct ImDrawData;

// Inside the scene, on the current render target. Makes what it lacks on
// first use and grows the buffers as the lists grow; draws nothing when they
// cannot be made or locked.
void DrawImGuiData(const ImDrawData* data);
// Releases the buffers, the font texture and the state block, before a reset
// and at the end; the next draw makes them anew. A second call does nothing.
void ReleaseImGuiDrawing();

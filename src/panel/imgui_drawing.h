// Dear ImGui's draw lists drawn through the device: one dynamic vertex and
// index buffer for all of a frame's lists, the font atlas as a texture, one
// indexed draw per command under its clip rectangle. Every state it sets is
// saved before and put back after.
#pragma once

struct ImDrawData;

// The atlas ImGui built as an A8R8G8B8 texture, made where it is missing
// (the first frame, and the first after a release), and named in the atlas.
// Called before ImGui::NewFrame: the frame's commands carry the name the
// atlas has then, and a command without one samples no texture. False when
// the texture cannot be made.
bool MakeImGuiFontTexture();
// Inside the scene, on the current render target, after MakeImGuiFontTexture
// succeeded. Makes the buffers on first use and grows them as the lists grow;
// draws nothing when they cannot be made or locked, or without the font
// texture.
void DrawImGuiData(const ImDrawData* data);
// Releases the buffers, the font texture and the state block, before a reset
// and at the end; the next draw makes them anew. A second call does nothing.
void ReleaseImGuiDrawing();

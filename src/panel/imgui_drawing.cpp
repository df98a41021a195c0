/*
 * Turns ImGui's finished draw data into indexed Direct3D 9 draws. DrawImGuiData carries a frame
 * through: it makes sure of the buffers and the state block, copies the lists into one vertex and
 * one index buffer, captures the caller's states, sets its own, draws command by command and
 * applies the captured states. The record ImGuiDrawing holds the device objects these steps share,
 * and a null pointer in it marks one still to be made. MakeImGuiFontTexture has to succeed first,
 * since without the font texture nothing is drawn.
 */
#include "panel/imgui_drawing.h"

#include <imgui.h>

#include <algorithm>

#include "gfx/device.h"
#include "gfx/release.h"

namespace {

// The layout of D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct PanelVertex {
  // Positions are already in target pixels: XYZRHW vertices bypass the transforms, so no matrix
  // has to be set or restored, and Rhw is a plain 1. The member order has to follow the format's.
  float X, Y, Z, Rhw;
  D3DCOLOR Colour;
  float U, V;
};
constexpr DWORD PanelVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// FillBuffers copies ImGui's indices unchanged into a D3DFMT_INDEX16 buffer, so a build with wider
// ImDrawIdx must stop here.
static_assert(sizeof(ImDrawIdx) == 2, "the index buffer holds 16-bit indices");

constexpr int32_t FarCoordinate = 1 << 15;  // beyond any target
constexpr int SpareVertices = 5000;         // room made beyond a frame's need when a buffer grows
constexpr int SpareIndices = 10000;

// The capacities count elements, not bytes, and are consulted only while the buffer they belong to
// is non-null.
struct ImGuiDrawingRecord {
  IDirect3DVertexBuffer9* Vertices;
  IDirect3DIndexBuffer9* Indices;
  int VertexCapacity, IndexCapacity;
  IDirect3DTexture9* FontTexture;
  IDirect3DStateBlock9* CallerStates;  // records every state SetDrawStates sets
};
ImGuiDrawingRecord ImGuiDrawing{};

// ImGui packs red in the low byte, Direct3D blue.
D3DCOLOR ToD3DColour(ImU32 colour) {
  // Alpha and green keep their places while red and blue change over: 0x80112233 becomes
  // 0x80332211.
  return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// Inside BeginStateBlock and EndStateBlock the device records instead of
// setting; the block's values are the caller's, captured before each draw.
void SetDrawStates() {
  // DrawCommands replaces this rectangle and the texture for each command. Both are set here all
  // the same, so that the state block records them and the caller's own come back afterwards. A
  // state changed in DrawCommands but not named here would leak to the caller.
  const RECT everywhere{0, 0, FarCoordinate, FarCoordinate};
  Device->SetTexture(0, ImGuiDrawing.FontTexture);
  Device->SetFVF(PanelVertexFormat);
  Device->SetStreamSource(0, ImGuiDrawing.Vertices, 0, sizeof(PanelVertex));
  Device->SetIndices(ImGuiDrawing.Indices);
  Device->SetScissorRect(&everywhere);
  Device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  Device->SetRenderState(D3DRS_ZENABLE, FALSE);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  // Stage 0 alone makes the pixel, texture times vertex colour; disabling stage 1 ends the cascade
  // there, whatever the caller had set up.
  Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  // The font texture has a single level, so there are no mipmaps to filter between.
  Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

// Makes both buffers hold at least the given counts. One that is too small is released first and
// then takes the same path as one never made. A need of 3000 vertices makes room for 8000, so
// later frames can grow by 5000 before the buffer is made again.
bool BuffersReady(int vertices, int indices) {
  if (ImGuiDrawing.Vertices && ImGuiDrawing.VertexCapacity < vertices)
    ReleaseObject(ImGuiDrawing.Vertices);
  if (ImGuiDrawing.Indices && ImGuiDrawing.IndexCapacity < indices)
    ReleaseObject(ImGuiDrawing.Indices);
  if (!ImGuiDrawing.Vertices) {
    ImGuiDrawing.VertexCapacity = vertices + SpareVertices;
    // D3DUSAGE_DYNAMIC is what permits the D3DLOCK_DISCARD in FillBuffers. Dynamic buffers live in
    // D3DPOOL_DEFAULT, and such objects must be released before the device can be reset.
    if (FAILED(Device->CreateVertexBuffer(UINT(ImGuiDrawing.VertexCapacity) * sizeof(PanelVertex),
                                          D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, PanelVertexFormat,
                                          D3DPOOL_DEFAULT, &ImGuiDrawing.Vertices, nullptr)))
      return false;
  }
  if (!ImGuiDrawing.Indices) {
    ImGuiDrawing.IndexCapacity = indices + SpareIndices;
    if (FAILED(Device->CreateIndexBuffer(UINT(ImGuiDrawing.IndexCapacity) * sizeof(ImDrawIdx),
                                         D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &ImGuiDrawing.Indices, nullptr)))
      return false;
  }
  return true;
}

// Records the block by running SetDrawStates itself, so it covers exactly the states that function
// sets, and one added there is restored with no change here. The values recorded do not matter, as
// Capture overwrites them before each Apply.
bool StateBlockReady() {
  if (ImGuiDrawing.CallerStates) return true;
  Device->BeginStateBlock();
  SetDrawStates();
  Device->EndStateBlock(&ImGuiDrawing.CallerStates);
  return ImGuiDrawing.CallerStates != nullptr;
}

// Half a pixel back: Direct3D's pixel centres lie on whole coordinates,
// ImGui's halfway between them.
bool FillBuffers(const ImDrawData* data) {
  void* vertexData = nullptr;
  void* indexData = nullptr;
  // Discarding hands back fresh memory, so the processor need not wait for the graphics card to
  // finish with the last frame's contents. The whole buffer is rewritten each time, so nothing old
  // is missed.
  if (FAILED(ImGuiDrawing.Vertices->Lock(0, 0, &vertexData, D3DLOCK_DISCARD))) return false;
  if (FAILED(ImGuiDrawing.Indices->Lock(0, 0, &indexData, D3DLOCK_DISCARD))) {
    // The vertex buffer is already locked at this point and must not stay so when the frame is
    // given up.
    ImGuiDrawing.Vertices->Unlock();
    return false;
  }
  auto* vertex = static_cast<PanelVertex*>(vertexData);
  auto* index = static_cast<ImDrawIdx*>(indexData);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawVert& v : list->VtxBuffer) {
      *vertex++ = {v.pos.x - data->DisplayPos.x - 0.5f,
                   v.pos.y - data->DisplayPos.y - 0.5f,
                   0.0f,
                   1.0f,
                   ToD3DColour(v.col),
                   v.uv.x,
                   v.uv.y};
    }
    // Indices stay relative to their own list; DrawCommands adds the list's place in the shared
    // buffer as the base vertex.
    index = std::copy(list->IdxBuffer.begin(), list->IdxBuffer.end(), index);
  }
  ImGuiDrawing.Vertices->Unlock();
  ImGuiDrawing.Indices->Unlock();
  return true;
}

// The command's clip rectangle in whole pixels of the target; false when
// nothing of it is left.
bool ScissorOf(const ImDrawCmd& command, const ImDrawData* data, RECT* rect) {
  // ClipRect holds left, top, right and bottom in ImGui's coordinates, which start at DisplayPos.
  // With an 800 by 600 display at the origin, a clip from (-10, 20) to (900, 50) becomes 0, 20,
  // 800, 50. One from x = 850 to 900 gets left 850 and right 800, and counts as empty.
  const ImVec2 origin = data->DisplayPos;
  rect->left = std::max(0, int(command.ClipRect.x - origin.x));
  rect->top = std::max(0, int(command.ClipRect.y - origin.y));
  rect->right = std::min(int(data->DisplaySize.x), int(command.ClipRect.z - origin.x));
  rect->bottom = std::min(int(data->DisplaySize.y), int(command.ClipRect.w - origin.y));
  return rect->left < rect->right && rect->top < rect->bottom;
}

// Walks the lists in the order FillBuffers wrote them, with running totals for where each begins.
// After a first list of 100 vertices and 150 indices, the second draws from base vertex 100 and
// index 150. The totals advance by list, not by command, so a skipped command shifts nothing.
void DrawCommands(const ImDrawData* data) {
  int firstVertex = 0, firstIndex = 0;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& command : list->CmdBuffer) {
      RECT scissor{};
      if (command.UserCallback || command.ElemCount == 0 || !ScissorOf(command, data, &scissor))
        continue;
      Device->SetScissorRect(&scissor);
      Device->SetTexture(0, static_cast<IDirect3DTexture9*>(command.GetTexID()));
      // The vertex count covers what is left of the list after the command's own offset, the range
      // its indices may reach.
      Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, firstVertex + INT(command.VtxOffset), 0,
                                   UINT(list->VtxBuffer.Size) - command.VtxOffset,
                                   UINT(firstIndex) + command.IdxOffset, command.ElemCount / 3);
    }
    firstVertex += list->VtxBuffer.Size;
    firstIndex += list->IdxBuffer.Size;
  }
}

}  // namespace

// The texture enters the record and the atlas only once it is filled, so a failure on the way
// leaves both as they were and the next call tries again.
bool MakeImGuiFontTexture() {
  if (ImGuiDrawing.FontTexture) return true;
  ImFontAtlas* fonts = ImGui::GetIO().Fonts;
  unsigned char* rgba = nullptr;
  int width = 0, height = 0;
  fonts->GetTexDataAsRGBA32(&rgba, &width, &height);
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(Device->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8,
                                   D3DPOOL_MANAGED, &texture, nullptr)))
    return false;
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
    texture->Release();
    return false;
  }
  for (int y = 0; y < height; ++y) {
    // Source rows are packed tightly, while the texture's rows lie Pitch bytes apart, which may be
    // more than width times 4.
    const unsigned char* from = rgba + size_t(y) * size_t(width) * 4;
    auto* to = reinterpret_cast<D3DCOLOR*>(static_cast<unsigned char*>(locked.pBits) +
                                           ptrdiff_t(locked.Pitch) * y);
    // The bytes 11 22 33 80, in the order red, green, blue, alpha, become 0x80112233.
    for (int x = 0; x < width; ++x, from += 4)
      to[x] = D3DCOLOR(from[3]) << 24 | D3DCOLOR(from[0]) << 16 | D3DCOLOR(from[1]) << 8 | from[2];
  }
  texture->UnlockRect(0);
  ImGuiDrawing.FontTexture = texture;
  fonts->SetTexID(static_cast<ImTextureID>(texture));
  return true;
}

void DrawImGuiData(const ImDrawData* data) {
  if (!data || data->TotalVtxCount == 0 || data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0)
    return;
  // The order matters: the buffers must exist before SetDrawStates names them in the recording and
  // before FillBuffers locks them. Everything that can give up comes ahead of Capture, so a frame
  // that is not drawn leaves the caller's states alone.
  if (!ImGuiDrawing.FontTexture || !BuffersReady(data->TotalVtxCount, data->TotalIdxCount) ||
      !StateBlockReady() || !FillBuffers(data))
    return;
  ImGuiDrawing.CallerStates->Capture();
  SetDrawStates();
  DrawCommands(data);
  ImGuiDrawing.CallerStates->Apply();
}

void ReleaseImGuiDrawing() {
  ReleaseObject(ImGuiDrawing.CallerStates);
  ReleaseObject(ImGuiDrawing.Vertices);
  ReleaseObject(ImGuiDrawing.Indices);
  // The atlas belongs to ImGui's context, so it is reached only while there is one. Clearing its
  // texture name keeps later commands from carrying a pointer to the released texture.
  if (ImGuiDrawing.FontTexture && ImGui::GetCurrentContext())
    ImGui::GetIO().Fonts->SetTexID(nullptr);
  ReleaseObject(ImGuiDrawing.FontTexture);
}

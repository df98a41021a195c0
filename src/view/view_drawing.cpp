/*
 * Draws two overlays on the main scene: a camera's frustum as lines and a texture as a
 * screen-space quad. DrawFrustumLines and DrawBufferInset each build their vertices on the stack
 * and pass them with a DrawKind to Draw, which makes the shared vertex buffer and state block when
 * needed, copies the vertices in, saves the device's states, draws and restores them. Both use the
 * one buffer, so each drawing overwrites the vertices of the last.
 */
#include "view/view_drawing.h"

#include <algorithm>

#include "gfx/device.h"
#include "gfx/release.h"
#include "occlusion/occlusion.h"

namespace {

// The layout of D3DFVF_XYZ | D3DFVF_DIFFUSE.
struct LineVertex {
  float X, Y, Z;
  D3DCOLOR Colour;
};
constexpr DWORD LineVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// The layout of D3DFVF_XYZRHW | D3DFVF_TEX1.
struct ScreenVertex {
  float X, Y, Z, Rhw;
  float U, V;
};
constexpr DWORD ScreenVertexFormat = D3DFVF_XYZRHW | D3DFVF_TEX1;

constexpr UINT FrustumEdges = 12;
// Sized for the larger of the two drawings: 24 line vertices of 16 bytes take 384 bytes, while the
// quad's 4 vertices of 24 bytes take 96.
constexpr UINT VertexBufferBytes = 2 * FrustumEdges * sizeof(LineVertex);
static_assert(VertexBufferBytes >= 4 * sizeof(ScreenVertex));
constexpr D3DCOLOR FrustumColour = 0xFFFF00FF;  // magenta, against grass and sky

struct ViewDrawingRecord {
  IDirect3DVertexBuffer9* Vertices;
  IDirect3DStateBlock9* CallerStates;  // records every state SetDrawStates sets
};
ViewDrawingRecord ViewDrawing{};

// What differs between the two drawings; the rest of their states agree.
struct DrawKind {
  IDirect3DTexture9* Texture;
  DWORD VertexFormat;
  UINT Stride;
  DWORD Source;  // D3DTA_DIFFUSE or D3DTA_TEXTURE, taken as it is
  DWORD Filter;
};

// Inside BeginStateBlock and EndStateBlock the device records instead of
// setting.
void SetDrawStates(const DrawKind& kind) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // The frustum's corners are already in the scene's coordinates, so a world matrix left by an
  // earlier draw would displace them.
  Device->SetTransform(D3DTS_WORLD, &identity);
  Device->SetTexture(0, kind.Texture);
  Device->SetFVF(kind.VertexFormat);
  Device->SetStreamSource(0, ViewDrawing.Vertices, 0, kind.Stride);
  Device->SetRenderState(D3DRS_ZENABLE, FALSE);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Device->SetTextureStageState(0, D3DTSS_COLORARG1, kind.Source);
  Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, kind.Source);
  Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  Device->SetSamplerState(0, D3DSAMP_MINFILTER, kind.Filter);
  Device->SetSamplerState(0, D3DSAMP_MAGFILTER, kind.Filter);
  Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

// The buffer is made before the block because SetDrawStates binds it. If the block alone failed
// last time, the buffer is kept and just the block is tried again.
bool ResourcesReady() {
  if (ViewDrawing.Vertices && ViewDrawing.CallerStates) return true;
  if (!ViewDrawing.Vertices &&
      FAILED(Device->CreateVertexBuffer(VertexBufferBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                        D3DPOOL_DEFAULT, &ViewDrawing.Vertices, nullptr)))
    return false;
  Device->BeginStateBlock();
  // Which states are set matters here, not their values: Capture overwrites those before each
  // drawing.
  SetDrawStates({nullptr, 0, 0, D3DTA_DIFFUSE, D3DTEXF_POINT});
  Device->EndStateBlock(&ViewDrawing.CallerStates);
  return ViewDrawing.CallerStates != nullptr;
}

// Fills the buffer and draws from it; nothing when it cannot be made or
// locked.
template <typename Vertex, size_t Count>
void Draw(const DrawKind& kind, D3DPRIMITIVETYPE type, UINT primitives,
          const Vertex (&vertices)[Count]) {
  if (!ResourcesReady()) return;
  void* data = nullptr;
  // Both overlays may fill this buffer in one frame; discarding gives fresh memory, so the lock
  // need not wait for the device to finish reading the earlier vertices. The array comes by
  // reference, so sizeof is its full size in bytes.
  if (FAILED(ViewDrawing.Vertices->Lock(0, sizeof vertices, &data, D3DLOCK_DISCARD))) return;
  std::copy(vertices, vertices + Count, static_cast<Vertex*>(data));
  ViewDrawing.Vertices->Unlock();
  // Saved after the steps that can fail, so an early return leaves the device's states untouched.
  ViewDrawing.CallerStates->Capture();
  SetDrawStates(kind);
  Device->DrawPrimitive(type, 0, primitives);
  ViewDrawing.CallerStates->Apply();
}

}  // namespace

// The corners of the projected box, x and y from -1 to 1 and z from 0 to 1,
// taken back through the inverse of view times projection.
bool FrustumCorners(const D3DXMATRIX& view, const D3DXMATRIX& projection, D3DXVECTOR3 corners[8]) {
  D3DXMATRIX viewProjection, unproject;
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  if (!D3DXMatrixInverse(&unproject, nullptr, &viewProjection)) return false;
  for (int c = 0; c < 8; ++c) {
    // The bits of c choose the sides: 1 is right, 2 is top, 4 is far. Corner 5 = 4 + 1 is
    // therefore the far plane's right bottom, (1, -1, 1).
    const D3DXVECTOR3 projected{(c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f,
                                (c & 4) ? 1.0f : 0.0f};
    // TransformCoord also divides by w, which undoing a perspective projection needs.
    D3DXVec3TransformCoord(&corners[c], &projected, &unproject);
  }
  return true;
}

void DrawFrustumLines(const D3DXMATRIX& view, const D3DXMATRIX& projection) {
  D3DXVECTOR3 corners[8];
  if (!FrustumCorners(view, projection, corners)) return;
  const D3DXVECTOR3* nearCorners = corners;
  // Bit 4 is the far plane, so corner i + 4 lies behind corner i at the same side and height.
  const D3DXVECTOR3* farCorners = corners + 4;
  // Round each rectangle (corners 0, 1, 3, 2), then from near to far.
  constexpr int Around[4] = {0, 1, 3, 2};
  LineVertex lines[2 * FrustumEdges];
  LineVertex* v = lines;
  const auto line = [&v](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    *v++ = {a.x, a.y, a.z, FrustumColour};
    *v++ = {b.x, b.y, b.z, FrustumColour};
  };
  // Each turn adds one near edge, one far edge and the edge joining them, 12 in four turns. Around
  // gives the pairs 0-1, 1-3, 3-2 and 2-0; plain counting order would draw the diagonals 1-2 and
  // 3-0.
  for (int i = 0; i < 4; ++i) {
    const int a = Around[i], b = Around[(i + 1) % 4];
    line(nearCorners[a], nearCorners[b]);
    line(farCorners[a], farCorners[b]);
    line(nearCorners[a], farCorners[a]);
  }
  Draw({nullptr, LineVertexFormat, sizeof(LineVertex), D3DTA_DIFFUSE, D3DTEXF_POINT},
       D3DPT_LINELIST, FrustumEdges, lines);
}

InsetRect InsetPlacement(UINT backBufferWidth, UINT backBufferHeight) {
  const auto width = static_cast<float>(backBufferWidth);
  const auto height = static_cast<float>(backBufferHeight);
  // The smallest factor wins, and 1 keeps the inset from being enlarged. For a 400 by 600 back
  // buffer the factors are 1, 0.625 and 1.25, so the inset is 200 by 150 with its left at 400 - 10
  // - 200 = 190 and its top at 600 - 10 - 150 = 440.
  const float scale = std::min({1.0f, 0.5f * width / static_cast<float>(InsetWidth),
                                0.5f * height / static_cast<float>(InsetHeight)});
  const float insetWidth = static_cast<float>(InsetWidth) * scale;
  const float insetHeight = static_cast<float>(InsetHeight) * scale;
  return {width - static_cast<float>(InsetMargin) - insetWidth,
          height - static_cast<float>(InsetMargin) - insetHeight, insetWidth, insetHeight};
}

void DrawBufferInset(IDirect3DTexture9* texture, UINT backBufferWidth, UINT backBufferHeight) {
  const InsetRect inset = InsetPlacement(backBufferWidth, backBufferHeight);
  // Half a pixel back, so that texels map onto pixels one to one.
  const float x0 = inset.Left - 0.5f, x1 = x0 + inset.Width;
  const float y0 = inset.Top - 0.5f, y1 = y0 + inset.Height;
  const ScreenVertex quad[4] = {{x0, y0, 0.0f, 1.0f, 0.0f, 0.0f},
                                {x1, y0, 0.0f, 1.0f, 1.0f, 0.0f},
                                {x0, y1, 0.0f, 1.0f, 0.0f, 1.0f},
                                {x1, y1, 0.0f, 1.0f, 1.0f, 1.0f}};
  // Compared with the occlusion buffer's own size, not InsetWidth and InsetHeight: an unshrunk
  // inset still needs linear filtering when the buffer has another size.
  const bool scaled = inset.Width != static_cast<float>(OcclusionSize.Width) ||
                      inset.Height != static_cast<float>(OcclusionSize.Height);
  const DWORD filter = scaled ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  Draw({texture, ScreenVertexFormat, sizeof(ScreenVertex), D3DTA_TEXTURE, filter},
       D3DPT_TRIANGLESTRIP, 2, quad);
}

void ReleaseViewDrawing() {
  ReleaseObject(ViewDrawing.Vertices);
  ReleaseObject(ViewDrawing.CallerStates);
}

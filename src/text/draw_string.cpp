// DrawString: one textured quad per character, written straight into the
// locked quad buffer and drawn in batches of at most 100 triangles.
#include "text/texture_font.h"

namespace {

// The layout of D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct GlyphVertex {
  float X, Y, Z, Rhw;
  D3DCOLOR Colour;
  float U, V;
};
static_assert(sizeof(GlyphVertex) == 28);

constexpr DWORD GlyphVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr char Space = ' ';
constexpr char LineBreak = '\n';
// A batch is drawn once it holds more than 294 / 3 triangles: 100 triangles,
// 300 vertices, 50 characters.
constexpr UINT BatchTriangleLimit = 294;

// A byte of the text as a signed 8-bit code, whatever the signedness of char:
// the bytes from 0x80 are negative and have no glyph.
int CodeOf(char c) { return static_cast<signed char>(c); }

bool HasGlyph(int code) { return code >= FirstGlyph; }  // up to 127, the largest code

const GlyphRect& GlyphOf(const TextureFont& font, int code) {
  return font.GlyphTable[code - FirstGlyph];
}

float LineHeight(const TextureFont& font) {
  const GlyphRect& space = GlyphOf(font, Space);
  return (space.Bottom - space.Top) * static_cast<float>(font.AtlasHeight);
}

float GlyphWidth(const TextureFont& font, const GlyphRect& g) {
  return (g.Right - g.Left) * static_cast<float>(font.AtlasWidth) * (1.0f / font.AtlasScale);
}

float GlyphHeight(const TextureFont& font, const GlyphRect& g) {
  return (g.Bottom - g.Top) * static_cast<float>(font.AtlasHeight) * (1.0f / font.AtlasScale);
}

float Advance(const TextureFont& font, const GlyphRect& g) {
  return GlyphWidth(font, g) - static_cast<float>(2 * font.CellMargin);
}

// The advance of the first line, for horizontal centring.
float FirstLineWidth(const TextureFont& font, const char* text) {
  float sum = 0.0f;
  for (const char* p = text; *p && *p != LineBreak; ++p) {
    const int code = CodeOf(*p);
    if (!HasGlyph(code)) continue;
    const GlyphRect& g = GlyphOf(font, code);
    sum += (g.Right - g.Left) / font.AtlasScale * static_cast<float>(font.AtlasWidth) -
           static_cast<float>(2 * font.CellMargin);
  }
  return sum;
}

D3DVIEWPORT9 Viewport(IDirect3DDevice9* device) {
  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  return viewport;
}

GlyphVertex* LockQuads(IDirect3DVertexBuffer9* buffer) {
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) return nullptr;
  return static_cast<GlyphVertex*>(data);
}

// Two clockwise triangles over the cell, shifted by half a pixel so that
// texels map onto pixels one to one.
GlyphVertex* WriteQuad(GlyphVertex* v, const GlyphRect& g, float x, float y, float w, float h,
                       D3DCOLOR colour) {
  const float x0 = x - 0.5f, x1 = x + w - 0.5f;
  const float y0 = y - 0.5f, y1 = y + h - 0.5f;
  *v++ = {x0, y1, 0.0f, 1.0f, colour, g.Left, g.Bottom};
  *v++ = {x0, y0, 0.0f, 1.0f, colour, g.Left, g.Top};
  *v++ = {x1, y1, 0.0f, 1.0f, colour, g.Right, g.Bottom};
  *v++ = {x1, y0, 0.0f, 1.0f, colour, g.Right, g.Top};
  *v++ = {x1, y1, 0.0f, 1.0f, colour, g.Right, g.Bottom};
  *v++ = {x0, y0, 0.0f, 1.0f, colour, g.Left, g.Top};
  return v;
}

// Writes the quads of the text and draws them batch by batch. A lock that
// fails ends the text there.
void DrawQuads(const TextureFont& font, float x, float y, D3DCOLOR colour, const char* text) {
  IDirect3DDevice9* device = font.BoundDevice;
  const float lineStart = x;
  const float lineHeight = LineHeight(font);
  GlyphVertex* start = LockQuads(font.QuadBuffer);
  if (!start) return;
  GlyphVertex* next = start;
  UINT triangles = 0;
  for (const char* p = text; *p; ++p) {
    const int code = CodeOf(*p);
    if (code == LineBreak) {
      x = lineStart;
      y += lineHeight;
    }
    if (!HasGlyph(code)) continue;
    const GlyphRect& g = GlyphOf(font, code);
    if (code != Space) {
      next = WriteQuad(next, g, x, y, GlyphWidth(font, g), GlyphHeight(font, g), colour);
      triangles += 2;
      if (3 * triangles > BatchTriangleLimit) {
        font.QuadBuffer->Unlock();
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
        next = start = LockQuads(font.QuadBuffer);
        if (!start) return;
        triangles = 0;
      }
    }
    x += Advance(font, g);
  }
  font.QuadBuffer->Unlock();
  if (triangles > 0) device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
}

}  // namespace

HRESULT TextureFont::DrawString(float x, float y, D3DCOLOR colour, const char* text,
                                uint32_t flags) {
  if (!BoundDevice || !QuadBuffer || !CallerStates || !FontStates) return E_FAIL;
  CallerStates->Capture();
  FontStates->Apply();
  BoundDevice->SetFVF(GlyphVertexFormat);
  BoundDevice->SetPixelShader(nullptr);
  BoundDevice->SetStreamSource(0, QuadBuffer, 0, sizeof(GlyphVertex));
  if (flags & TextSmooth) {
    BoundDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    BoundDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  if (flags & TextCentreHorizontal)
    x = (static_cast<float>(Viewport(BoundDevice).Width) - FirstLineWidth(*this, text)) * 0.5f;
  if (flags & TextCentreVertical)
    y = (static_cast<float>(Viewport(BoundDevice).Height) - LineHeight(*this)) * 0.5f;
  DrawQuads(*this, x - static_cast<float>(CellMargin), y, colour, text);
  CallerStates->Apply();
  return S_OK;
}

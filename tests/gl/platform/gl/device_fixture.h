// A real OpenGL device on a hidden SDL window, with helpers that draw through
// the Direct3D interfaces and read the back buffer back.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gfx/d3d9.h"
#include "gfx/win32.h"

// Parameterised cases carry a name, by which ctest lists them and a failure
// prints them, rather than by their bytes.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};
// In the unnamed namespace of the including file, where its case types are,
// so that the printer finds it beside them.
namespace {
template <class Case>
auto operator<<(std::ostream& out, const Case& c) -> decltype(c.name, out) {
  return out << c.name;
}
}  // namespace

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1: the font's vertex.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD ScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// D3DFVF_XYZ | D3DFVF_DIFFUSE, drawn with identity transforms: clip space.
struct ClipVertex {
  float x, y, z;
  D3DCOLOR color;
};
constexpr DWORD ClipFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Two triangles, both clockwise on screen, covering pixels x0..x1, y0..y1
// edges (pass -0.5 offsets for whole pixels), texture u0..u1, v0..v1.
std::vector<ScreenVertex> ScreenQuad(float x0, float y0, float x1, float y1, D3DCOLOR color,
                                     float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
// Two triangles, clockwise on screen, over clip x0..x1, y0..y1 at depth z.
std::vector<ClipVertex> ClipQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color);

class GlDeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT Width = 16, Height = 16;  // the back buffer; the window is 64 x 48

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Through a dynamic buffer in the default pool, released at once.
  template <class Vertex>
  HRESULT Draw(DWORD fvf, const std::vector<Vertex>& vertices,
               D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST) {
    return DrawBytes(fvf, vertices.data(), sizeof(Vertex), UINT(vertices.size()), type);
  }
  HRESULT DrawBytes(DWORD fvf, const void* vertices, UINT stride, UINT count,
                    D3DPRIMITIVETYPE type);
  // A managed texture filled with ARGB texels (converted to the format).
  IDirect3DTexture9* MakeTexture(UINT width, UINT height, D3DFORMAT format,
                                 const std::vector<uint32_t>& texels);
  // Every pixel of a render-target surface, top row first, as A8R8G8B8.
  std::vector<uint32_t> ReadPixels(IDirect3DSurface9* surface);
  std::vector<uint32_t> ReadBackBuffer();

  static HWND Window;
  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  D3DPRESENT_PARAMETERS params_{};
  int liveAtStart_ = 0;
};

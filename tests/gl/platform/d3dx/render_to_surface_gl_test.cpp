// Drawing into an offscreen surface with its own depth buffer on the OpenGL
// device, and the surface saved as BMP and read back by a standard reader:
// size, orientation, colours, and the device back on its back buffer.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "gfx/d3dx9.h"
#include "gfx/win32.h"
#include "scratch_folder.h"
#include "test_window.h"

namespace {

// The fields stand in the order ScreenFvf declares, x, y, z, rhw and then the diffuse colour,
// because the device reads the raw bytes by that code. A change to one needs the same change to
// the other.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};
constexpr DWORD ScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Smaller than the 1024 by 768 back buffer on both sides, so a viewport left over from the surface
// shows up in the test that checks the viewport.
constexpr UINT Width = 320, Height = 240;
constexpr D3DCOLOR Grey = 0xFFC8C8C8, Green = 0xFF00FF00, Red = 0xFFFF0000;

// The window and device are made once and shared by the suite's tests, while the texture, its
// surface, the render helper and the vertex buffer are made anew for each test. Device state that
// a test sets therefore outlives it.
class OffscreenSurface : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the window is opened, since SDL chooses its video driver when its video subsystem
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Start = std::filesystem::current_path();
    Folder = EnterScratchFolder("gl-d3dx-tests-", ScratchMaterials::None);
    Window = OpenTestWindow("gl-d3dx-test");
    D3DPRESENT_PARAMETERS params = WindowedParams(1024, 768);
    ASSERT_EQ(CreateTestDevice(Window, &params, &Direct3D, &Device), S_OK) << FailureText();
  }

  static void TearDownTestSuite() {
    if (Device) Device->Release();
    if (Direct3D) Direct3D->Release();
    CloseTestWindow(Window, "gl-d3dx-test");
    LeaveScratchFolder(Folder, Start);
  }

  void SetUp() override {
    // Device stays null if the suite's setup stopped before creating it; the test then ends here
    // instead of calling through a null pointer.
    ASSERT_NE(Device, nullptr);
    D3DDISPLAYMODE mode{};
    Device->GetDisplayMode(0, &mode);
    ASSERT_EQ(D3DXCreateTexture(Device, Width, Height, 1, D3DUSAGE_RENDERTARGET, mode.Format,
                                D3DPOOL_DEFAULT, &texture_),
              S_OK);
    ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface_), S_OK);
    D3DSURFACE_DESC desc{};
    surface_->GetDesc(&desc);
    // Size and format come from the surface's own description, so the helper matches what
    // BeginScene is given. TRUE with D3DFMT_D16 asks for a depth buffer to go with it.
    ASSERT_EQ(D3DXCreateRenderToSurface(Device, desc.Width, desc.Height, desc.Format, TRUE,
                                        D3DFMT_D16, &renderToSurface_),
              S_OK);
    ASSERT_EQ(Device->CreateVertexBuffer(4 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY, ScreenFvf,
                                         D3DPOOL_MANAGED, &quad_, nullptr),
              S_OK);
  }

  // GoogleTest runs this even after a fatal failure in SetUp, so some of the pointers may still be
  // null.
  void TearDown() override {
    for (IUnknown* object :
         std::initializer_list<IUnknown*>{quad_, renderToSurface_, surface_, texture_})
      if (object) object->Release();
  }

  // A rectangle of screen pixels [left, right) x [top, bottom) at depth z.
  void DrawRectangle(float left, float top, float right, float bottom, float z, D3DCOLOR color) {
    // Direct3D 9 puts pixel centres at whole coordinates, so the edges move back by half a pixel.
    // A right edge of 160 becomes 159.5: pixel 159 is covered and pixel 160 is not. The corners
    // run in strip order, the top two before the bottom two.
    const ScreenVertex corners[4] = {{left - 0.5f, top - 0.5f, z, 1, color},
                                     {right - 0.5f, top - 0.5f, z, 1, color},
                                     {left - 0.5f, bottom - 0.5f, z, 1, color},
                                     {right - 0.5f, bottom - 0.5f, z, 1, color}};
    void* data = nullptr;
    ASSERT_EQ(quad_->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, corners, sizeof corners);
    quad_->Unlock();
    Device->SetFVF(ScreenFvf);
    Device->SetStreamSource(0, quad_, 0, sizeof(ScreenVertex));
    Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }

  // A green square in the top-left quarter in front of a red one that covers
  // the whole left half, over grey: the green stays only where a depth
  // buffer is bound with the surface.
  void DrawPicture() {
    // The null viewport means the whole surface, so the clear below reaches all of it.
    ASSERT_EQ(renderToSurface_->BeginScene(surface_, nullptr), S_OK);
    Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Grey, 1.0f, 0);
    // The nearer square is drawn first on purpose. With the default less-or-equal depth test, red
    // at 0.75 then fails against the stored 0.25 and green survives; without a depth buffer, red
    // would paint over it.
    DrawRectangle(0, 0, 160, 120, 0.25f, Green);
    DrawRectangle(0, 0, 160, 240, 0.75f, Red);
    ASSERT_EQ(renderToSurface_->EndScene(0), S_OK);
  }

  static std::filesystem::path Folder, Start;
  static HWND Window;
  static IDirect3D9* Direct3D;
  static IDirect3DDevice9* Device;

  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DSurface9* surface_ = nullptr;
  ID3DXRenderToSurface* renderToSurface_ = nullptr;
  IDirect3DVertexBuffer9* quad_ = nullptr;
};

std::filesystem::path OffscreenSurface::Folder, OffscreenSurface::Start;
HWND OffscreenSurface::Window = nullptr;
IDirect3D9* OffscreenSurface::Direct3D = nullptr;
IDirect3DDevice9* OffscreenSurface::Device = nullptr;

// Expects tightly packed rows of three bytes a pixel, red first. Alpha is filled in as FF so that
// the result compares equal to the opaque colour constants.
D3DCOLOR PixelAt(const stbi_uc* rgb, int width, int x, int y) {
  const stbi_uc* p = rgb + (y * width + x) * 3;
  return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
}

TEST_F(OffscreenSurface, SavesWhatWasDrawnTopRowFirst) {
  DrawPicture();
  ASSERT_EQ(D3DXSaveSurfaceToFileA("buffer.bmp", D3DXIFF_BMP, surface_, nullptr, nullptr), S_OK)
      << FailureText();
  int width = 0, height = 0, channels = 0;
  // The final 3 makes stb_image deliver three channels whatever the file holds, which is the
  // layout PixelAt steps through.
  stbi_uc* rgb = stbi_load("buffer.bmp", &width, &height, &channels, 3);
  ASSERT_NE(rgb, nullptr) << stbi_failure_reason();
  EXPECT_EQ(width, static_cast<int>(Width));
  EXPECT_EQ(height, static_cast<int>(Height));
  struct Sample {
    int x, y;
    D3DCOLOR color;
  };
  // The points sit on both sides of each edge: (159, 119) is the last green pixel, (10, 120) the
  // first red row and (160, 10) the first grey column. In a picture saved upside down, (10, 10)
  // would show row 229, which is red.
  const Sample samples[] = {
      {10, 10, Green}, {159, 119, Green}, {10, 120, Red},   {159, 239, Red},
      {160, 10, Grey}, {319, 0, Grey},    {319, 239, Grey}, {200, 200, Grey},
  };
  for (const Sample& s : samples)
    EXPECT_EQ(PixelAt(rgb, width, s.x, s.y), s.color) << "at " << s.x << ", " << s.y;
  stbi_image_free(rgb);
}

TEST_F(OffscreenSurface, PutsTheBackBufferItsDepthBufferAndViewportBack) {
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* depth = nullptr;
  // Each of these getters adds a reference, so the four pointers are released at the end. Holding
  // the first pair until then also means an equal address is the same object, not a new one in its
  // place.
  Device->GetRenderTarget(0, &target);
  Device->GetDepthStencilSurface(&depth);
  DrawPicture();
  IDirect3DSurface9* targetAfter = nullptr;
  IDirect3DSurface9* depthAfter = nullptr;
  Device->GetRenderTarget(0, &targetAfter);
  Device->GetDepthStencilSurface(&depthAfter);
  D3DVIEWPORT9 viewport{};
  Device->GetViewport(&viewport);
  EXPECT_EQ(targetAfter, target);
  EXPECT_EQ(depthAfter, depth);
  EXPECT_EQ(viewport.Width, 1024u);
  EXPECT_EQ(viewport.Height, 768u);
  for (IDirect3DSurface9* surface : {target, depth, targetAfter, depthAfter})
    if (surface) surface->Release();
}

// Two quads in clip space on the top half: a blue one on the left with no
// texture, and a white one on the right textured with a 2x2 checker.
const char* Quads = R"(xof 0303txt 0032
Mesh {
  8;
  -1.0;1.0;0.5;, 0.0;1.0;0.5;, 0.0;0.0;0.5;, -1.0;0.0;0.5;,
  0.0;1.0;0.5;, 1.0;1.0;0.5;, 1.0;0.0;0.5;, 0.0;0.0;0.5;;
  2;
  4;0,1,2,3;,
  4;4,5,6,7;;
  MeshNormals {
    1;
    0.0;0.0;-1.0;;
    2;
    4;0,0,0,0;,
    4;0,0,0,0;;
  }
  MeshTextureCoords {
    8;
    0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;,
    0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;;
  }
  MeshVertexColors {
    8;
    0;0.0;0.0;1.0;1.0;;, 1;0.0;0.0;1.0;1.0;;, 2;0.0;0.0;1.0;1.0;;, 3;0.0;0.0;1.0;1.0;;,
    4;1.0;1.0;1.0;1.0;;, 5;1.0;1.0;1.0;1.0;;, 6;1.0;1.0;1.0;1.0;;, 7;1.0;1.0;1.0;1.0;;;
  }
  MeshMaterialList {
    2;
    2;
    0, 1;;
    Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
    Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "checker.png"; } }
  }
}
)";

// Every vertex field (position, normal, colour, texture coordinates) and the
// texture's rows reach the device where it reads them.
TEST_F(OffscreenSurface, DrawsALoadedMeshWithItsColoursAndTexture) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // loader opens it.
  std::ofstream("quads.x") << Quads;
  // Red green / blue yellow.
  const uint8_t checker[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  // The last argument is the row stride, two pixels of three bytes.
  stbi_write_png("checker.png", 2, 2, 3, checker, 6);
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD materialCount = 0;
  ASSERT_EQ(D3DXLoadMeshFromXA("quads.x", D3DXMESH_SYSTEMMEM, Device, nullptr, &materials, nullptr,
                               &materialCount, &mesh),
            S_OK)
      << FailureText();
  // The records, and the texture file name in them, lie in the buffer's memory, so it is released
  // only after the texture has been loaded.
  const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
  ASSERT_EQ(materialCount, 2u);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(Device, records[1].pTextureFilename, &texture), S_OK)
      << FailureText();
  materials->Release();

  ASSERT_EQ(renderToSurface_->BeginScene(surface_, nullptr), S_OK);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // With identity matrices the mesh's positions are clip coordinates already: x from -1 to 0 and y
  // from 1 to 0 land on pixels 0 to 160 across and 0 to 120 down.
  for (D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
    Device->SetTransform(state, &identity);
  // With lighting off the vertex colours are used directly; no light is set up here.
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Grey, 1.0f, 0);
  Device->SetTexture(0, nullptr);
  mesh->DrawSubset(0);
  Device->SetTexture(0, texture);
  mesh->DrawSubset(1);
  // A bound texture is referenced by the device, so it is unbound before the release below, and
  // the next test does not inherit it.
  Device->SetTexture(0, nullptr);
  ASSERT_EQ(renderToSurface_->EndScene(0), S_OK);
  mesh->Release();
  texture->Release();

  ASSERT_EQ(D3DXSaveSurfaceToFileA("quads.bmp", D3DXIFF_BMP, surface_, nullptr, nullptr), S_OK)
      << FailureText();
  int width = 0, height = 0, channels = 0;
  stbi_uc* rgb = stbi_load("quads.bmp", &width, &height, &channels, 3);
  ASSERT_NE(rgb, nullptr) << stbi_failure_reason();
  struct Sample {
    int x, y;
    D3DCOLOR color;
  };
  // The textured quad spans 160 to 320 by 0 to 120, so each texel covers 80 by 60 pixels. The
  // samples take texel centres, where filtering blends in no neighbour: (200, 30) has u = 40/160 =
  // 0.25 and v = 30/120 = 0.25, the red texel.
  const Sample samples[] = {
      {80, 60, 0xFF0000FF},  {200, 30, 0xFFFF0000}, {280, 30, 0xFF00FF00},
      {200, 90, 0xFF0000FF}, {280, 90, 0xFFFFFF00}, {160, 200, Grey},
  };
  for (const Sample& s : samples)
    EXPECT_EQ(PixelAt(rgb, width, s.x, s.y), s.color) << "at " << s.x << ", " << s.y;
  stbi_image_free(rgb);
}

}  // namespace

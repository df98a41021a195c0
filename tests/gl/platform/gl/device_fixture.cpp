/*
 * Opens one window for a whole test suite and puts a fresh device on it for each test, then
 * supplies the helpers that build quads, draw them, fill textures and read surfaces back. SetUp
 * notes how many GL objects are alive before it makes the device, and TearDown compares against
 * that number after the releases, so a leak fails the test that caused it. Vertices from the quad
 * builders go through DrawBytes into a short-lived vertex buffer. Pixels come back through
 * ReadPixels, which ReadBackBuffer calls on the current render target.
 */
#include "device_fixture.h"
#include "test_window.h"

#include <cstdlib>
#include <cstring>

#include "platform/gl/gl_diagnostics.h"

HWND GlDeviceTest::Window = nullptr;

namespace {
constexpr const char* ClassName = "gl-device-tests";

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

std::vector<ScreenVertex> ScreenQuad(float x0, float y0, float x1, float y1, D3DCOLOR color,
                                     float u0, float v0, float u1, float v1) {
  const ScreenVertex topLeft{x0, y0, 0, 1, color, u0, v0}, topRight{x1, y0, 0, 1, color, u1, v0};
  const ScreenVertex bottomLeft{x0, y1, 0, 1, color, u0, v1},
      bottomRight{x1, y1, 0, 1, color, u1, v1};
  // The two triangles share the diagonal from top left to bottom right. Both must run clockwise,
  // as Direct3D culls counterclockwise faces by default.
  return {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft};
}

std::vector<ClipVertex> ClipQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color) {
  // Clip space has y pointing up, so the top edge takes y1 here, where ScreenQuad takes y0.
  const ClipVertex topLeft{x0, y1, z, color}, topRight{x1, y1, z, color};
  const ClipVertex bottomLeft{x0, y0, z, color}, bottomRight{x1, y0, z, color};
  return {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft};
}

void GlDeviceTest::SetUpTestSuite() {
  // The last argument keeps a driver already set in the environment. This has to come before the
  // window opens, since SDL reads the variable when its video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Window = OpenTestWindow(ClassName, Procedure, 64, 48);
}

void GlDeviceTest::TearDownTestSuite() { CloseTestWindow(Window, ClassName); }

void GlDeviceTest::SetUp() {
  ASSERT_NE(Window, nullptr);
  // Counted before the device exists, so that the device's own objects must be gone again at
  // TearDown.
  liveAtStart_ = GlLiveObjectCount();
  params_ = WindowedParams(Width, Height);
  params_.BackBufferFormat = D3DFMT_A8R8G8B8;
  ASSERT_EQ(CreateTestDevice(Window, &params_, &direct3d_, &device_), S_OK) << FailureText();
  // Lighting is on by default and these vertices carry no normals. A Reset turns it on again, so a
  // test that draws ClipVertex data afterwards must repeat this call.
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f,
                 0);  // GL leaves both undefined
}

// Every test must leave no device object alive.
void GlDeviceTest::TearDown() {
  // A test that releases the device itself must set device_ to null, or it would be released
  // twice.
  if (device_) {
    EXPECT_EQ(device_->Release(), 0u);
  }
  if (direct3d_) {
    EXPECT_EQ(direct3d_->Release(), 0u);
  }
  EXPECT_EQ(GlLiveObjectCount(), liveAtStart_);
}

HRESULT GlDeviceTest::DrawBytes(DWORD fvf, const void* vertices, UINT stride, UINT count,
                                D3DPRIMITIVETYPE type) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  HRESULT result = device_->CreateVertexBuffer(
      stride * count, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
  if (FAILED(result)) return result;
  void* data = nullptr;
  // Offset and size 0 lock the whole buffer. The discard flag is valid because the buffer was
  // created dynamic.
  buffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
  std::memcpy(data, vertices, size_t{stride} * count);
  buffer->Unlock();
  device_->SetFVF(fvf);
  device_->SetStreamSource(0, buffer, 0, stride);
  // Six vertices make 2 triangles as a list or 3 lines; other types are counted as strips or fans,
  // where six make 4. The subtraction is unsigned, so those need at least two vertices.
  const UINT primitives = type == D3DPT_TRIANGLELIST ? count / 3
                          : type == D3DPT_LINELIST   ? count / 2
                                                     : count - 2;
  result = device_->DrawPrimitive(type, 0, primitives);
  buffer->Release();
  return result;
}

namespace {
void StoreTexel(D3DFORMAT format, uint32_t argb, unsigned char* at) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if (format == D3DFMT_A4R4G4B4) {
    // Keeps the top four bits of each channel: 0xFF804020 becomes 0xF842.
    const uint16_t texel = uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    std::memcpy(at, &texel, 2);
  } else if (format == D3DFMT_R5G6B5) {
    // Drops alpha and keeps 5, 6 and 5 bits: 0xFF804020 becomes 0x8204.
    const uint16_t texel = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    std::memcpy(at, &texel, 2);
  } else {
    std::memcpy(at, &argb, 4);
  }
}
}  // namespace

IDirect3DTexture9* GlDeviceTest::MakeTexture(UINT width, UINT height, D3DFORMAT format,
                                             const std::vector<uint32_t>& texels) {
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr),
            S_OK);
  if (!texture) return nullptr;
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  // Must agree with the number of bytes StoreTexel writes for the format, or neighbouring texels
  // overlap.
  const UINT bytes = (format == D3DFMT_A4R4G4B4 || format == D3DFMT_R5G6B5) ? 2 : 4;
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x) {
      StoreTexel(format, texels[y * width + x],
                 static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch + x * bytes);
    }
  }
  texture->UnlockRect(0);
  return texture;
}

std::vector<uint32_t> GlDeviceTest::ReadPixels(IDirect3DSurface9* surface) {
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  D3DLOCKED_RECT locked{};
  std::vector<uint32_t> pixels;
  EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK) << FailureText();
  if (!locked.pBits) return pixels;
  for (UINT y = 0; y < desc.Height; ++y) {
    // Rows are found by pitch but appended without padding, so pixel (x, y) ends up at index y *
    // Width + x.
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch);
    pixels.insert(pixels.end(), row, row + desc.Width);
  }
  surface->UnlockRect();
  return pixels;
}

std::vector<uint32_t> GlDeviceTest::ReadBackBuffer() {
  IDirect3DSurface9* target = nullptr;
  device_->GetRenderTarget(0, &target);
  std::vector<uint32_t> pixels = ReadPixels(target);
  // GetRenderTarget added a reference. Keeping it would make a later Reset refuse.
  target->Release();
  return pixels;
}

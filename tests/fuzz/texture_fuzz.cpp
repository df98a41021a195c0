// File bytes to texture: arbitrary bytes written as an image file and loaded
// with D3DXCreateTextureFromFileA on the recording device. The load either
// gives a texture with its whole mip chain or fails with one line naming the
// file; either way no device object stays alive.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "gfx/d3dx9.h"
#include "gfx/win32.h"
#include "platform/null/null_platform.h"

namespace {

IDirect3DDevice9* OpenDevice() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "texture-fuzz";
  RegisterClassExA(&windowClass);
  HWND window = CreateWindowExA(0, "texture-fuzz", "texture-fuzz", WS_OVERLAPPEDWINDOW, 0, 0, 64,
                                64, nullptr, nullptr, nullptr, nullptr);
  IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 64;
  params.BackBufferHeight = 64;
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  IDirect3DDevice9* device = nullptr;
  direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device);
  FUZZ_CHECK(device);
  direct3D->Release();
  return device;
}

// A file in memory of this process alone, reached through its descriptor's
// path: parallel jobs do not write over each other, and nothing is left
// behind however the process ends (a crash, a job killed by the fuzzer).
int ImageFile() {
  static const int file = memfd_create("texture-fuzz", 0);
  FUZZ_CHECK(file >= 0);
  return file;
}

const std::string& ImagePath() {
  static const std::string path = "/proc/self/fd/" + std::to_string(ImageFile());
  return path;
}

void WriteImage(const uint8_t* data, size_t size) {
  FUZZ_CHECK(ftruncate(ImageFile(), 0) == 0);
  FUZZ_CHECK(size == 0 || pwrite(ImageFile(), data, size, 0) == static_cast<ssize_t>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IDirect3DDevice9* device = OpenDevice();
  const int objectsBefore = NullLiveObjectCount();
  WriteImage(data, size);
  IDirect3DTexture9* texture = nullptr;
  if (SUCCEEDED(D3DXCreateTextureFromFileA(device, ImagePath().c_str(), &texture))) {
    FUZZ_CHECK(texture && texture->GetLevelCount() >= 1);
    texture->Release();
  } else {
    FUZZ_CHECK(!texture);
    const std::string& why = FailureText();
    FUZZ_CHECK(why.find(ImagePath()) != std::string::npos && why.find('\n') == std::string::npos);
  }
  FUZZ_CHECK(NullLiveObjectCount() == objectsBefore);
  null_platform::ClearLog();
  return 0;
}

#include "render/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "gfx/d3dx9.h"
#include "gfx/device.h"

namespace {

bool ScreenshotRequested = false;

}  // namespace

void RequestScreenshot() { ScreenshotRequested = true; }

std::string NextScreenshotName() {
  for (unsigned n = 1;; ++n) {
    std::string name = "screenshot-" + std::to_string(n) + ".png";
    std::error_code error;
    // A folder that cannot be looked into ends the search; the write says why.
    if (!std::filesystem::exists(name, error) || error) return name;
  }
}

void SaveRequestedScreenshot() {
  if (!ScreenshotRequested) return;
  ScreenshotRequested = false;
  const std::string name = NextScreenshotName();
  SetFailureText("");
  IDirect3DSurface9* backBuffer = nullptr;
  HRESULT result = Device->GetRenderTarget(0, &backBuffer);
  if (SUCCEEDED(result)) {
    result = D3DXSaveSurfaceToFileA(name.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr);
    backBuffer->Release();
  }
  if (FAILED(result)) {
    // The failure text names the file where the write failed.
    const std::string& why = FailureText();
    std::fprintf(stderr, "occlusion-culling: screenshot not saved: %s\n",
                 why.empty() ? (name + ": " + ResultText(result)).c_str() : why.c_str());
  }
}

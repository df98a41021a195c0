// D3DXSaveSurfaceToFileA: a 32-bit surface read back and written as a BMP
// or PNG file, replacing the file whole (file_replace.h): a failed write (a
// full disk) leaves the previous file intact, and readers and other programs
// saving the same name never see a part of it.
#include <cstring>
#include <string>
#include <vector>

#include "gfx/d3dx9.h"
#include "platform/file_path.h"
#include "platform/file_replace.h"
#include "platform/image/bmp_writer.h"
#include "platform/image/png_writer.h"

namespace {

// Puts the path in front of the reason, so callers pass only what went wrong.
HRESULT Fail(const std::string& file, const std::string& reason) {
  SetFailureText(file + ": " + reason);
  return E_FAIL;
}

// The surface's pixels, top row first, four bytes each (B, G, R, unused).
HRESULT ReadPixels(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc,
                   std::vector<uint8_t>& pixels) {
  D3DLOCKED_RECT locked{};
  const HRESULT result = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  if (FAILED(result)) return result;
  const size_t rowBytes = size_t{desc.Width} * 4;
  pixels.resize(rowBytes * desc.Height);
  for (UINT row = 0; row < desc.Height; ++row)
    std::memcpy(pixels.data() + row * rowBytes,
                static_cast<const uint8_t*>(locked.pBits) + ptrdiff_t{locked.Pitch} * row,
                rowBytes);
  return surface->UnlockRect();
}

}  // namespace

HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                               const RECT* rect) {
  if (!fileName || !surface || palette || rect) return D3DERR_INVALIDCALL;
  const std::string path = HostPath(fileName);
  if (format != D3DXIFF_BMP && format != D3DXIFF_PNG)
    return Fail(path, "only BMP and PNG files can be written");
  D3DSURFACE_DESC desc{};
  if (FAILED(surface->GetDesc(&desc))) return Fail(path, "cannot describe the surface");
  if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)
    return Fail(path, "cannot save a surface of format " + std::to_string(desc.Format));
  std::vector<uint8_t> pixels;
  const HRESULT read = ReadPixels(surface, desc, pixels);
  if (FAILED(read)) return Fail(path, std::string("cannot read the surface: ") + ResultText(read));
  std::string reason;
  std::vector<uint8_t> file;
  if (format == D3DXIFF_BMP) {
    file = EncodeBmp(desc.Width, desc.Height, pixels);
  } else if (!EncodePng(desc.Width, desc.Height, pixels, file, reason)) {
    return Fail(path, reason);
  }
  if (!ReplaceFileWhole(path, file.data(), file.size(), reason)) {
    SetFailureText(reason);
    return E_FAIL;
  }
  return S_OK;
}

// D3DXSaveSurfaceToFileA: a 32-bit surface read back and written as a BMP
// or PNG file. The image goes to a temporary file first and is renamed over the
// target, so a failed write (a full disk) leaves the previous file intact.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/d3dx9.h"
#include "platform/d3dx/bmp_writer.h"
#include "platform/d3dx/png_writer.h"
#include "platform/file_path.h"

namespace {

// Puts the path in front of the reason, so callers pass only what went wrong.
HRESULT Fail(const std::string& file, const std::string& reason) {
  SetFailureText(file + ": " + reason);
  return E_FAIL;
}

// Reads errno as it stands, so it has to run before another library call can change it.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The surface's pixels, top row first, four bytes each (B, G, R, unused).
HRESULT ReadPixels(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc,
                   std::vector<uint8_t>& pixels) {
  D3DLOCKED_RECT locked{};
  const HRESULT result = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  if (FAILED(result)) return result;
  // Pitch may be larger than a row's own bytes, so rows are copied one by one into a tightly
  // packed buffer. At width 3 a row is 12 bytes; with a pitch of 16, row 2 is read from byte 32
  // and stored at byte 24.
  const size_t rowBytes = size_t{desc.Width} * 4;
  pixels.resize(rowBytes * desc.Height);
  for (UINT row = 0; row < desc.Height; ++row)
    std::memcpy(pixels.data() + row * rowBytes,
                static_cast<const uint8_t*>(locked.pBits) + ptrdiff_t{locked.Pitch} * row, rowBytes);
  return surface->UnlockRect();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    reason = ErrnoText(("cannot create " + path).c_str());
    return false;
  }
  // The flush pushes buffered bytes out while the file is still open, so a full disk shows up here
  // as a failed write.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0;
  // Taken before fclose, which may overwrite errno.
  if (!written) reason = ErrnoText(("cannot write " + path).c_str());
  // The file is closed whether or not the write worked. A failing close gives the reason only if
  // nothing failed earlier, so the first error is the one reported.
  if (std::fclose(file) != 0 && written) {
    reason = ErrnoText(("cannot write " + path).c_str());
    return false;
  }
  return written;
}

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
  // Next to the target, which keeps both names in one directory: rename cannot move a file across
  // file systems.
  const std::string temporary = path + ".tmp";
  if (!WriteFile(temporary, bytes, reason)) {
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // The reason comes first here too, since remove may change errno.
    reason = ErrnoText(("cannot replace " + path).c_str());
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                               const RECT* rect) {
  // Only whole surfaces without a palette are taken. This return sets no failure text, unlike the
  // ones below.
  if (!fileName || !surface || palette || rect) return D3DERR_INVALIDCALL;
  const std::string path = HostPath(fileName);
  if (format != D3DXIFF_BMP && format != D3DXIFF_PNG)
    return Fail(path, "only BMP and PNG files can be written");
  D3DSURFACE_DESC desc{};
  if (FAILED(surface->GetDesc(&desc))) return Fail(path, "cannot describe the surface");
  // Both formats store blue, green, red and a fourth byte in that order, which is what ReadPixels
  // and the encoders count on.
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
  // By now the whole file is encoded in memory, so a surface or encoding error never touches the
  // disk.
  if (!ReplaceFile(path, file, reason)) return Fail(path, reason);
  return S_OK;
}

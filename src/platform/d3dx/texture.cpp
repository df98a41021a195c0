// D3DXCreateTexture and D3DXCreateTextureFromFileA: an image file decoded
// into a managed texture with its full mip chain, or a DDS file's levels.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3dx/ref.h"
#include "platform/d3dx/texture_file.h"
#include "platform/file_path.h"
#include "platform/image/dds_file.h"
#include "platform/image/image_file.h"
#include "platform/image/mip_chain.h"

namespace {

// Level 0 is the image; each further level is the one above halved.
HRESULT FillLevels(IDirect3DTexture9* texture, DecodedImage image) {
  // These hold the size of the level last written. HalveImage needs it as the source size, so they
  // move on to desc's size only after the halving. A 5 by 3 image gives levels of 5 by 3, 2 by 1
  // and 1 by 1.
  UINT width = image.width, height = image.height;
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc{};
    HRESULT result = texture->GetLevelDesc(level, &desc);
    if (FAILED(result)) return result;
    if (level > 0) image.bgra = HalveImage(width, height, image.bgra, desc.Width, desc.Height);
    width = desc.Width;
    height = desc.Height;
    result = WriteLevel(texture, level, image.bgra.data(), size_t{width} * 4, height);
    if (FAILED(result)) return result;
  }
  return S_OK;
}

}  // namespace

// Returns the result it was given, so a caller can record the text and fail in one return
// statement.
HRESULT TextureFailure(HRESULT result, const std::string& text) {
  SetFailureText(text);
  return result;
}

HRESULT WriteLevel(IDirect3DTexture9* texture, UINT level, const uint8_t* data, size_t rowBytes,
                   UINT rows) {
  D3DLOCKED_RECT locked{};
  const HRESULT result = texture->LockRect(level, &locked, nullptr, 0);
  if (FAILED(result)) return result;
  // Rows are copied one at a time because the driver's pitch may be wider than the packed row:
  // three 32-bit pixels take 12 bytes, while the locked rows may lie 16 apart.
  for (UINT row = 0; row < rows; ++row)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + ptrdiff_t{locked.Pitch} * row,
                data + row * rowBytes, rowBytes);
  return texture->UnlockRect(level);
}

HRESULT CreateTextureFromImage(IDirect3DDevice9* device, const std::string& path,
                               DecodedImage image, IDirect3DTexture9** texture) {
  Ref<IDirect3DTexture9> created;
  // Zero mip levels asks Direct3D for the full chain down to 1 by 1, and FillLevels then reads the
  // real count back from the texture.
  HRESULT result = D3DXCreateTexture(device, image.width, image.height, 0, 0,
                                     image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                                     D3DPOOL_MANAGED, created.Out());
  // The caller's pointer is written only once all levels are filled, so a failure on the way
  // leaves *texture as it was.
  if (SUCCEEDED(result)) result = FillLevels(created.Get(), std::move(image));
  if (FAILED(result))
    return TextureFailure(result, path + ": cannot create its texture: " + ResultText(result));
  *texture = created.Detach();
  return S_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* fileName,
                                   IDirect3DTexture9** texture) {
  if (!device || !fileName || !texture) return D3DERR_INVALIDCALL;
  const std::string path = HostPath(fileName);
  std::vector<uint8_t> bytes;
  std::string reason;
  // The reason from ReadWholeFile begins with the path already; the failures further down have to
  // add it themselves.
  if (!ReadWholeFile(path, bytes, reason)) return TextureFailure(E_FAIL, reason);
  // The device's limits are read before decoding, so that both the DDS path and the image decoders
  // can refuse a texture the device could not hold.
  D3DCAPS9 caps{};
  const HRESULT capsResult = device->GetDeviceCaps(&caps);
  if (FAILED(capsResult))
    return TextureFailure(capsResult, path + ": cannot read the device's texture limits");
  const ImageLimits limits{caps.MaxTextureWidth, caps.MaxTextureHeight};
  // DDS files branch off here because they can bring their own formats and mip levels, which a
  // DecodedImage of one 32-bit level has no room for.
  if (IsDds(bytes)) return CreateTextureFromDds(device, path, bytes, limits, texture);
  DecodedImage image;
  if (!DecodeImage(bytes, limits.maxWidth, limits.maxHeight, image, reason))
    return TextureFailure(D3DXERR_INVALIDDATA, path + ": " + reason);
  return CreateTextureFromImage(device, path, std::move(image), texture);
}

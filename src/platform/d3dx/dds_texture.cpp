// DDS files into textures, level by level.
#include <utility>

#include "gfx/format_layout.h"
#include "platform/d3dx/ref.h"
#include "platform/d3dx/texture_file.h"
#include "platform/image/dds_file.h"
#include "platform/image/texel_decode.h"

namespace {

// Each level as the file stores it, or decoded to 32 bits.
HRESULT FillLevels(IDirect3DTexture9* texture, const DdsFile& dds,
                   const std::vector<uint8_t>& bytes, bool decode) {
  // Levels are written from the largest down, and the first failure stops the loop. The caller
  // still owns the partly filled texture and drops it.
  for (UINT level = 0; level < dds.levels.size(); ++level) {
    const DdsLevel& l = dds.levels[level];
    const uint8_t* stored = bytes.data() + l.offset;
    HRESULT result;
    if (decode) {
      const std::vector<uint8_t> bgra = DecodeTexels(dds.format, l.width, l.height, stored);
      // Decoded texels take four bytes each, so a level 64 wide has rows of 256 bytes, one per
      // texel row.
      result = WriteLevel(texture, level, bgra.data(), size_t{l.width} * 4, l.height);
    } else {
      // Stored bytes are measured in the file's own format, so both the row size and the number of
      // rows come from the format.
      result = WriteLevel(texture, level, stored, RowBytes(dds.format, l.width),
                          RowCount(dds.format, l.height));
    }
    if (FAILED(result)) return result;
  }
  return S_OK;
}

}  // namespace

HRESULT CreateTextureFromDds(IDirect3DDevice9* device, const std::string& path,
                             const std::vector<uint8_t>& bytes, ImageLimits limits,
                             IDirect3DTexture9** texture) {
  DdsFile dds;
  std::string reason;
  if (!ReadDds(bytes, limits, dds, reason))
    return TextureFailure(D3DXERR_INVALIDDATA, path + ": " + reason);
  const DdsLevel& top = dds.levels[0];
  const bool alpha = FormatHasAlpha(dds.format);
  // A file with a single level is decoded to 32 bits whatever its format and takes the path of
  // ordinary images. Everything below deals with two or more levels.
  if (dds.levels.size() == 1) {
    DecodedImage image{top.width, top.height, alpha,
                       DecodeTexels(dds.format, top.width, top.height, bytes.data() + top.offset)};
    return CreateTextureFromImage(device, path, std::move(image), texture);
  }
  const auto levels = static_cast<UINT>(dds.levels.size());
  Ref<IDirect3DTexture9> created;
  // 24-bit texels are not tried as stored: they go straight to the 32-bit texture.
  bool decode = dds.format == D3DFMT_R8G8B8;
  HRESULT result = S_OK;
  if (!decode) {
    result = D3DXCreateTexture(device, top.width, top.height, levels, 0, dds.format,
                               D3DPOOL_MANAGED, created.Out());
    // Only this result leads to a second attempt in 32 bits. Another failure skips both the
    // decoding and the filling and is reported below.
    decode = result == D3DERR_NOTAVAILABLE;
  }
  if (decode) {
    result = D3DXCreateTexture(device, top.width, top.height, levels, 0,
                               alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                               created.Out());
  }
  // The flag that chose the texture's format also chooses the bytes written, so the two must not
  // drift apart.
  if (SUCCEEDED(result)) result = FillLevels(created.Get(), dds, bytes, decode);
  if (FAILED(result))
    return TextureFailure(result, path + ": cannot create its texture: " + ResultText(result));
  *texture = created.Detach();
  return S_OK;
}

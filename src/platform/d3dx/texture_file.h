// The two ways D3DXCreateTextureFromFileA makes a texture: from a decoded
// image, and from a DDS file's own levels. Both name the file in the
// failure text.
#pragma once

#include <string>
#include <vector>

#include "gfx/d3dx9.h"
#include "platform/image/image_decoders.h"

HRESULT TextureFailure(HRESULT result, const std::string& text);

// Copies `rows` rows of rowBytes each, packed in `data`, into the locked level.
HRESULT WriteLevel(IDirect3DTexture9* texture, UINT level, const uint8_t* data, size_t rowBytes,
                   UINT rows);

// A managed texture of the image with its full mip chain: D3DFMT_A8R8G8B8
// where it has alpha, D3DFMT_X8R8G8B8 where not.
HRESULT CreateTextureFromImage(IDirect3DDevice9* device, const std::string& path,
                               DecodedImage image, IDirect3DTexture9** texture);

// A managed texture of a DDS file. A file with mip levels keeps its format
// and levels, but DXT on a device that refuses it (D3DERR_NOTAVAILABLE) and
// R8G8B8, which devices do not sample, are decoded to 32 bits. A file of
// one level is decoded to 32 bits and gets the full chain, as other images
// do.
HRESULT CreateTextureFromDds(IDirect3DDevice9* device, const std::string& path,
                             const std::vector<uint8_t>& bytes, ImageLimits limits,
                             IDirect3DTexture9** texture);

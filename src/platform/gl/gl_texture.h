// Textures with their CPU copy: LockRect hands out the copy (top-down rows,
// Pitch bytes apart) and UnlockRect uploads the level. Render-target
// textures have no copy; their level-0 surface reads back instead.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/gl/gl_device_child.h"
#include "platform/gl/gl_formats.h"

namespace occgl {

class GlSurface;

class GlTexture final : public DeviceChild<IDirect3DTexture9> {
 public:
  static HRESULT Create(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                        D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  GLuint Name() const { return texture_; }

 private:
  struct Level {
    UINT width, height;
    std::vector<unsigned char> pixels;
    GlSurface* surface = nullptr;  // made on first request, destroyed with the texture
    bool locked = false;
    bool readOnly = false;
  };

  GlTexture(GlDevice* device, const D3DSURFACE_DESC& desc, const GlFormat& format, UINT levels);
  ~GlTexture() override;
  D3DSURFACE_DESC LevelDesc(UINT level) const;
  bool Lockable() const;
  size_t LevelBytes(UINT level) const;
  void Upload(UINT level);

  D3DSURFACE_DESC desc_;  // of level 0
  GlFormat format_;
  std::vector<Level> levels_;
  GLuint texture_ = 0;
};

}  // namespace occgl

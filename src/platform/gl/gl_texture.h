// Textures with their CPU copy: LockRect hands out the copy (top-down rows,
// Pitch bytes apart); each context that samples the texture uploads it when
// its GL texture is older than the copy. Render-target textures have no
// copy: their level-0 surface reads back instead, and they are drawn on one
// context; another context that samples one gets its pixels copied across.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/gl/gl_device_child.h"
#include "platform/gl/gl_formats.h"
#include "platform/gl/gl_surface.h"

namespace occgl {

class GlTexture final : public DeviceChild<SurfaceContainer> {
 public:
  static HRESULT Create(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                        D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  // Brings its GL texture up to date from the CPU copy.
  GLuint NameOn(GlContext& context) override;
  // The context it was last drawn into as a render target, or null.
  GlContext* DrawnOn() const { return drawnOn_; }
  // Whether the context's GL texture is older than the contents.
  bool StaleOn(const GlContext& context) const;
  void MarkDrawn(GlContext& context) override;
  GlSurface* LevelSurface(UINT level);
  // Level 0 as the framebuffer bound for reading on the context, which must
  // be current, has it.
  const std::vector<unsigned char>& ReadLevel0(GlContext& context);
  // Gives the context's GL texture level 0's pixels, and the latest version.
  void UploadLevel0(GlContext& context, const std::vector<unsigned char>& pixels);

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
  // Makes every level of the GL texture, with the CPU copy's pixels where
  // there is one: a first use uploads once.
  void Allocate(GlContext& context, GLuint name);
  // Gives an existing GL texture the CPU copy's pixels.
  void Upload(GlContext& context, GLuint name);

  D3DSURFACE_DESC desc_;  // of level 0
  GlFormat format_;
  std::vector<Level> levels_;
  uint64_t version_ = 1;  // of the contents; GL textures of an older one are stale
  GlContext* drawnOn_ = nullptr;
  std::vector<unsigned char> copied_;  // level 0 on its way between contexts
};

}  // namespace occgl

// A texture of the recording device: its levels in CPU memory, each handed
// out as a surface on request.
#pragma once

#include <memory>
#include <vector>

#include "platform/null/image.h"
#include "platform/null/null_surface.h"
#include "platform/null/recorded.h"

namespace null_platform {

class NullTexture final : public Recorded<IDirect3DTexture9> {
 public:
  // top describes level 0; each further level halves it, down to 1.
  NullTexture(const void* device, const D3DSURFACE_DESC& top, UINT levels);

  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

 private:
  const void* device_;
  std::vector<std::shared_ptr<Image>> levels_;
  // Made, and named, on the first request for their level.
  std::vector<std::unique_ptr<NullSurface>> surfaces_;
};

}  // namespace null_platform

// A state block: the states recorded between BeginStateBlock and
// EndStateBlock with their values. It holds a reference to every texture and
// buffer among them until it is released.
#pragma once

#include "platform/gl/gl_device_child.h"
#include "platform/gl/gl_states.h"

namespace occgl {

class GlStateBlock final : public DeviceChild<IDirect3DStateBlock9> {
 public:
  explicit GlStateBlock(GlDevice* device);
  HRESULT Capture() override;
  HRESULT Apply() override;

  // The recording device's Set* calls end up here; a state set twice keeps
  // the last value.
  void RecordRender(D3DRENDERSTATETYPE state, DWORD value);
  void RecordStage(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
  void RecordSampler(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value);
  void RecordTexture(DWORD stage, GlTexture* texture);
  void RecordTransform(TransformIndex index, const D3DMATRIX& matrix);
  void RecordMaterial(const D3DMATERIAL9& material);
  void RecordFvf(DWORD fvf);
  void RecordStream(const StreamSource& stream);
  void RecordIndices(GlIndexBuffer* indices);
  void RecordViewport(const D3DVIEWPORT9& viewport);
  void RecordScissor(const RECT& rect);

 private:
  ~GlStateBlock() override;
  void CopyRecorded(const DeviceStates& from);

  DeviceStates values_{};
  RecordedStates recorded_;
};

}  // namespace occgl

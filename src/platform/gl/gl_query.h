// Occlusion queries on GL_SAMPLES_PASSED. GL runs one at a time: beginning a
// query while another is building ends the other, which is then issued.
// A query counts on the context that draws into the render target current
// when it begins; it has a GL query there, and is read there.
// Timer queries on GL_TIME_ELAPSED, offered only where the driver's timer
// measures (GlDriver).
#pragma once

#include <epoxy/gl.h>

#include "platform/gl/gl_device_child.h"

namespace occgl {

class GlQuery final : public DeviceChild<IDirect3DQuery9> {
 public:
  explicit GlQuery(GlDevice* device);
  HRESULT Issue(DWORD issueFlags) override;
  HRESULT GetData(void* data, DWORD size, DWORD getDataFlags) override;
  // Ends the GL query of a building query; it is issued afterwards.
  void EndBuilding();

 private:
  enum class Phase { Signaled, Building, Issued };
  ~GlQuery() override;
  void Begin();

  GlContext* context_ = nullptr;  // where it last began
  GLuint query_ = 0;
  Phase phase_ = Phase::Signaled;
  GLuint samples_ = 0;
};

// The GPU time between BEGIN and END in nanoseconds, as a 64-bit count. GL
// times one interval at a time: a BEGIN while another timer builds is
// refused. It times the work of one context, so only a device that draws on
// one makes it (CreateQuery); its GL query lives there.
class GlTimerQuery final : public DeviceChild<IDirect3DQuery9> {
 public:
  GlTimerQuery(GlDevice* device, GlContext& context);
  HRESULT Issue(DWORD issueFlags) override;
  HRESULT GetData(void* data, DWORD size, DWORD getDataFlags) override;

 private:
  enum class Phase { Signaled, Building, Issued };
  ~GlTimerQuery() override;

  GlContext& context_;
  GLuint query_ = 0;
  Phase phase_ = Phase::Signaled;
  GLuint64 nanoseconds_ = 0;
};

}  // namespace occgl

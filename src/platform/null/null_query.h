// A query of the recording device. An occlusion query delivers the count the
// test scripted, a timer query the time it set (8 bytes), an event query
// TRUE; each after the scripted number of pending answers.
#pragma once

#include "platform/null/recorded.h"

namespace null_platform {

class NullDevice;

class NullQuery final : public Recorded<IDirect3DQuery9> {
 public:
  NullQuery(const NullDevice& device, D3DQUERYTYPE type);

  HRESULT Issue(DWORD issueFlags) override;
  // Refused (D3DERR_INVALIDCALL) before the first end and between a begin
  // and its end; D3DERR_DEVICELOST with D3DGETDATA_FLUSH on a lost device.
  HRESULT GetData(void* data, DWORD size, DWORD getDataFlags) override;

 private:
  enum class Stage { Signaled, Building, Issued };

  const NullDevice& device_;
  D3DQUERYTYPE type_;
  DWORD resultSize_;
  Stage stage_ = Stage::Signaled;
  bool ended_ = false;
  UINT64 result_ = 0;
  int pollsLeft_ = 0;
};

}  // namespace null_platform

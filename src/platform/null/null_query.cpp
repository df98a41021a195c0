#include "platform/null/null_query.h"

#include <cstring>

#include "platform/null/device_script.h"
#include "platform/null/log_format.h"
#include "platform/null/null_device.h"

namespace null_platform {

NullQuery::NullQuery(const NullDevice& device, D3DQUERYTYPE type)
    : Recorded({NextName("Query"), &device, true, true}, 1), device_(device), type_(type) {}

HRESULT NullQuery::Issue(DWORD issueFlags) {
  CallRecord call(Name(), "Issue", Args(Hex{issueFlags}));
  if (auto injected = call.Injected()) return call.Return(*injected);
  const bool begin = issueFlags == D3DISSUE_BEGIN && type_ == D3DQUERYTYPE_OCCLUSION;
  if (!begin && issueFlags != D3DISSUE_END) return call.Return(D3DERR_INVALIDCALL);
  if (begin) {
    stage_ = Stage::Building;
    return S_OK;
  }
  stage_ = Stage::Issued;
  ended_ = true;
  result_ = type_ == D3DQUERYTYPE_OCCLUSION ? NextOcclusionCount() : DWORD{TRUE};
  pollsLeft_ = PendingPolls();
  return S_OK;
}

HRESULT NullQuery::GetData(void* data, DWORD size, DWORD getDataFlags) {
  CallRecord call(Name(), "GetData", Args(size, Hex{getDataFlags}));
  if (auto injected = call.Injected()) return call.Return(*injected);
  const bool sizeFits = size == 0 || (data && size >= sizeof result_);
  if (!ended_ || stage_ == Stage::Building || !sizeFits) return call.Return(D3DERR_INVALIDCALL);
  if ((getDataFlags & D3DGETDATA_FLUSH) && device_.Lost()) return call.Return(D3DERR_DEVICELOST);
  if (stage_ == Stage::Issued && pollsLeft_ > 0) {
    --pollsLeft_;
    return call.Return(S_FALSE);
  }
  stage_ = Stage::Signaled;
  if (size > 0) std::memcpy(data, &result_, sizeof result_);
  return S_OK;
}

}  // namespace null_platform

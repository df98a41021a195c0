/*
 * Takes a query through building, issued and signaled. Issue fixes the result and the number of
 * pending answers when the query ends, and GetData counts those answers down before it copies the
 * result out. Script values must therefore be set before the end is issued.
 */
#include "platform/null/null_query.h"

#include <cstring>

#include "platform/null/device_script.h"
#include "platform/null/log_format.h"
#include "platform/null/null_device.h"

namespace null_platform {

NullQuery::NullQuery(const NullDevice& device, D3DQUERYTYPE type)
    : Recorded({NextName("Query"), &device, true, true}, 1),
      device_(device),
      type_(type),
      resultSize_(type == D3DQUERYTYPE_TIMEELAPSED ? sizeof(UINT64) : sizeof(DWORD)) {}

namespace {

UINT64 NextResult(D3DQUERYTYPE type) {
  if (type == D3DQUERYTYPE_OCCLUSION) return NextOcclusionCount();
  if (type == D3DQUERYTYPE_TIMEELAPSED) return ElapsedNanoseconds();
  return TRUE;
}

}  // namespace

HRESULT NullQuery::Issue(DWORD issueFlags) {
  CallRecord call(Name(), "Issue", Args(Hex{issueFlags}));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // An event query has no begin, so D3DISSUE_BEGIN on one ends in the refusal below.
  const bool begin = issueFlags == D3DISSUE_BEGIN && type_ != D3DQUERYTYPE_EVENT;
  if (!begin && issueFlags != D3DISSUE_END) return call.Return(D3DERR_INVALIDCALL);
  if (begin) {
    stage_ = Stage::Building;
    return S_OK;
  }
  stage_ = Stage::Issued;
  ended_ = true;
  result_ = NextResult(type_);
  pollsLeft_ = PendingPolls();
  return S_OK;
}

HRESULT NullQuery::GetData(void* data, DWORD size, DWORD getDataFlags) {
  CallRecord call(Name(), "GetData", Args(size, Hex{getDataFlags}));
  if (auto injected = call.Injected()) return call.Return(*injected);
  // Size 0 only polls and needs no buffer; otherwise the buffer must hold the whole result, so a
  // timer query refuses 4 bytes.
  const bool sizeFits = size == 0 || (data && size >= resultSize_);
  if (!ended_ || stage_ == Stage::Building || !sizeFits) return call.Return(D3DERR_INVALIDCALL);
  if ((getDataFlags & D3DGETDATA_FLUSH) && device_.Lost()) return call.Return(D3DERR_DEVICELOST);
  // With 2 pending polls, two calls return S_FALSE and the third delivers; later calls deliver the
  // same result until the next Issue.
  if (stage_ == Stage::Issued && pollsLeft_ > 0) {
    --pollsLeft_;
    return call.Return(S_FALSE);
  }
  stage_ = Stage::Signaled;
  if (size > 0 && resultSize_ == sizeof(UINT64)) std::memcpy(data, &result_, sizeof(UINT64));
  if (size > 0 && resultSize_ == sizeof(DWORD))
    *static_cast<DWORD*>(data) = static_cast<DWORD>(result_);
  return S_OK;
}

}  // namespace null_platform

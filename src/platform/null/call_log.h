// The recording side of the call log and of failure injection, for the
// objects and functions of the recording platform (the format is described
// in null_platform.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gfx/result.h"

namespace null_platform {

// One call: its entry is written when the call begins, so that the calls it
// makes itself come after it; the outcome is added when it returns.
class CallRecord {
 public:
  // An empty object names a free function.
  CallRecord(std::string_view object, std::string_view method, const std::string& arguments = "");

  // The result a test asked this call to return instead of running.
  std::optional<HRESULT> Injected() const { return injected_; }
  // Notes a result other than S_OK, and returns it.
  HRESULT Return(HRESULT result);
  // Notes the outcome as it is (an object's name, "null").
  void Note(std::string_view outcome);

 private:
  size_t index_;
  std::optional<HRESULT> injected_;
};

// The result's name from the list of result codes, or its value in hex.
std::string ResultName(HRESULT result);

}  // namespace null_platform

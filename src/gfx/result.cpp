#include "gfx/result.h"

namespace {
std::string LastFailure;
}

const char* ResultText(HRESULT result) {
#define OCC_RESULT_CASE(name, value, text) \
  if (result == name) return text;
  OCC_RESULTS(OCC_RESULT_CASE)
#undef OCC_RESULT_CASE
  return "unknown result";
}

void SetFailureText(const std::string& text) { LastFailure = text; }

const std::string& FailureText() { return LastFailure; }

// Failures on bad input: the result, with one line saying what failed and why.
#pragma once

#include <string>

#include "gfx/result.h"

namespace occgl {

inline HRESULT Fail(HRESULT result, const std::string& text) {
  SetFailureText(text);
  return result;
}

}  // namespace occgl

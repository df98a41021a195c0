#include "gfx/result.h"

#include <cstdio>

namespace {

std::string LastFailure;

// Control bytes, and bytes of 0x80 and above: a corrupt file's bytes are no
// text in any encoding the terminal may use.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte >= 0x7F; }

}  // namespace

const char* ResultText(HRESULT result) {
#define OCC_RESULT_CASE(name, value, text) \
  if (result == name) return text;
  OCC_RESULTS(OCC_RESULT_CASE)
#undef OCC_RESULT_CASE
  return "unknown result";
}

std::string VisibleText(const std::string& text) {
  std::string visible;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsControl(byte)) {
      visible += c;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    visible += escaped;
  }
  return visible;
}

void SetFailureText(const std::string& text) { LastFailure = VisibleText(text); }

const std::string& FailureText() { return LastFailure; }

// Result codes: the one list of the status values the system and its
// platform layer return, with their texts. A negative value is a failure.
#pragma once

#include <cstdint>
#include <string>

using HRESULT = int32_t;

#define OCC_RESULTS(X)                                          \
  X(S_OK, 0x00000000, "success")                                \
  X(S_FALSE, 0x00000001, "not yet")                             \
  X(E_FAIL, 0x80004005, "failed")                               \
  X(E_OUTOFMEMORY, 0x8007000E, "out of memory")                 \
  X(E_INVALIDARG, 0x80070057, "invalid argument")               \
  X(D3DERR_DEVICELOST, 0x88760868, "device lost")               \
  X(D3DERR_NOTAVAILABLE, 0x8876086A, "not available")           \
  X(D3DERR_INVALIDCALL, 0x8876086C, "invalid call")             \
  X(D3DERR_OUTOFVIDEOMEMORY, 0x8876017C, "out of video memory") \
  X(D3DXERR_INVALIDDATA, 0x88760B59, "invalid data")

#define OCC_RESULT_CONSTANT(name, value, text) \
  constexpr HRESULT name = static_cast<HRESULT>(value##u);
OCC_RESULTS(OCC_RESULT_CONSTANT)
#undef OCC_RESULT_CONSTANT

constexpr bool FAILED(HRESULT result) { return result < 0; }
constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }

// The text of a result code, or "unknown result" for a value not listed.
const char* ResultText(HRESULT result);

// Why the last failing platform call failed, as one line naming what failed,
// where and why ("Materials/tree.x: line 12: expected ';'"). The platform
// layer sets it where it returns a failure for bad data; start-up prints it.
// Names in it can come from a file, so control characters (below 0x20, and
// 0x7F) and bytes of 0x80 and above are kept as \xNN: the line stays one
// line of ASCII and cannot steer a terminal.
void SetFailureText(const std::string& text);
// The text as SetFailureText keeps it, for other lines naming what a file says.
std::string VisibleText(const std::string& text);
const std::string& FailureText();

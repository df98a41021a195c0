/*
 * Holds the answers the recording device gives, in one Script shared by the whole process. Setters
 * change it and the device's code reads it back through the getters, so a setting holds for later
 * calls until it is set again or ResetDeviceScript restores the defaults.
 */
#include "platform/null/device_script.h"

#include <deque>

#include "platform/null/null_platform.h"
#include "platform/null/platform_reset.h"

namespace null_platform {
namespace {

constexpr DWORD DefaultMaxTextureSize = 4096;
// Constant and outside Script, so neither a setter nor a reset changes it.
constexpr D3DDISPLAYMODE TheDisplayMode{1920, 1080, 60, D3DFMT_X8R8G8B8};

struct Script {
  D3DCAPS9 caps{DefaultMaxTextureSize, DefaultMaxTextureSize};
  std::deque<DWORD> occlusionCounts;
  DWORD occlusionCount = 1;
  int pendingPolls = 0;
  bool compressedTextures = true;
  UINT64 elapsedNanoseconds = 0;
};

Script Current;

}  // namespace

D3DCAPS9 Caps() { return Current.caps; }

D3DDISPLAYMODE DisplayMode() { return TheDisplayMode; }

// Scripted counts are used up in order, then the fixed count repeats: with 5 and 0 scripted and a
// fixed count of 1, the answers are 5, 0, 1, 1.
DWORD NextOcclusionCount() {
  if (Current.occlusionCounts.empty()) return Current.occlusionCount;
  DWORD count = Current.occlusionCounts.front();
  Current.occlusionCounts.pop_front();
  return count;
}

int PendingPolls() { return Current.pendingPolls; }

UINT64 ElapsedNanoseconds() { return Current.elapsedNanoseconds; }

void ResetDeviceScript() { Current = Script{}; }

void SetMaxTextureWidth(DWORD width) { Current.caps.MaxTextureWidth = width; }

void SetCompressedTextures(bool supported) { Current.compressedTextures = supported; }

bool CompressedTextures() { return Current.compressedTextures; }

// Replaces counts not yet used rather than adding to them.
void ScriptOcclusionCounts(std::vector<DWORD> counts) {
  Current.occlusionCounts.assign(counts.begin(), counts.end());
}

void SetOcclusionCount(DWORD count) { Current.occlusionCount = count; }

void SetPendingPolls(int polls) { Current.pendingPolls = polls; }

void SetElapsedTime(UINT64 nanoseconds) { Current.elapsedNanoseconds = nanoseconds; }

}  // namespace null_platform

/*
 * Puts the platform's shared state back to its start, one part at a time.
 */
#include "platform/null/null_platform.h"

#include "platform/null/platform_reset.h"

namespace null_platform {

void Reset() {
  ResetCallLog();
  ResetObjectRegistry();
  ResetDeviceScript();
  ResetWindowSystem();
  ResetClock();
}

}  // namespace null_platform

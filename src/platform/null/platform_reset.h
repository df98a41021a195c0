// Inside the recording platform only: each part's return to its start, for
// null_platform::Reset.
#pragma once

namespace null_platform {

void ResetCallLog();
void ResetObjectRegistry();
void ResetDeviceScript();
void ResetWindowSystem();
void ResetClock();

}  // namespace null_platform

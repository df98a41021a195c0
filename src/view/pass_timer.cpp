#include "view/pass_timer.h"

#include "gfx/device.h"
#include "gfx/release.h"
#include "render/frame_timer.h"

PassTimeRecord PassTime{};

namespace {

constexpr float NanosecondsPerMillisecond = 1.0e6f;
constexpr double MillisecondsPerSecond = 1000.0;

struct PassTimerRecord {
  IDirect3DQuery9* Query;
  bool Refused;  // the device offers no timer query: the counter measures
  bool Pending;  // an ended interval whose time has not been read yet
  bool Timing;   // this frame's step is being timed by the query
  double CounterStart;
};
PassTimerRecord PassTimer{};

bool TimerQueryReady() {
  if (!PassTimer.Query && !PassTimer.Refused)
    PassTimer.Refused = FAILED(Device->CreateQuery(D3DQUERYTYPE_TIMEELAPSED, &PassTimer.Query));
  return PassTimer.Query != nullptr;
}

// A failed read (a lost device) gives up that interval.
void ReadDeviceTime() {
  UINT64 nanoseconds = 0;
  const HRESULT result = PassTimer.Query->GetData(&nanoseconds, sizeof nanoseconds, 0);
  if (result == S_FALSE) return;
  PassTimer.Pending = false;
  if (SUCCEEDED(result))
    PassTime = {static_cast<float>(nanoseconds) / NanosecondsPerMillisecond, true};
}

}  // namespace

void BeginPassTiming() {
  if (!TimerQueryReady()) {
    PassTimer.CounterStart = GetTime();
    return;
  }
  if (PassTimer.Pending) ReadDeviceTime();
  PassTimer.Timing = !PassTimer.Pending;
  if (PassTimer.Timing) PassTimer.Query->Issue(D3DISSUE_BEGIN);
}

void EndPassTiming() {
  if (!PassTimer.Query) {
    PassTime = {static_cast<float>((GetTime() - PassTimer.CounterStart) * MillisecondsPerSecond),
                false};
    return;
  }
  if (!PassTimer.Timing) return;
  PassTimer.Query->Issue(D3DISSUE_END);
  PassTimer.Pending = true;
  PassTimer.Timing = false;
}

void ReleasePassTimer() {
  ReleaseObject(PassTimer.Query);
  PassTimer = {};
}

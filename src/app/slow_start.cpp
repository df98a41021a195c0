/*
 * Runs a watcher thread that waits for either the time limit or the destructor, and prints only if
 * the limit comes first.
 */
#include "app/slow_start.h"

#include <chrono>
#include <string>

#include "scene/start_step.h"

SlowStartNotice::SlowStartNotice(double seconds, std::FILE* out)
    : watcher_([this, seconds, out] { Watch(seconds, out); }) {}

SlowStartNotice::~SlowStartNotice() {
  {
    // Setting done_ under the lock keeps the notification from slipping between the watcher's
    // check and its wait.
    const std::lock_guard<std::mutex> hold(lock_);
    done_ = true;
  }
  ended_.notify_one();
  watcher_.join();
}

void SlowStartNotice::Watch(double seconds, std::FILE* out) {
  std::unique_lock<std::mutex> hold(lock_);
  if (ended_.wait_for(hold, std::chrono::duration<double>(seconds), [this] { return done_; }))
    return;
  std::fprintf(out, "occlusion-culling: still starting after %g s: %s\n", seconds,
               StartStep().c_str());
  std::fflush(out);
}

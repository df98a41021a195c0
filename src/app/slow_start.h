// The one line a slow start-up prints, so that a start that stalls on a
// large mesh says what it is doing.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

// Start-up that lasts more than this says so.
constexpr double SlowStartSeconds = 2.0;

// Watches from construction to destruction: when that lasts more than
// `seconds`, one line goes to `out`, "occlusion-culling: still starting
// after 2 s: <StartStep()>", once. The destructor returns at once, whether
// the line was written or not.
class SlowStartNotice {
 public:
  SlowStartNotice(double seconds, std::FILE* out);
  ~SlowStartNotice();
  SlowStartNotice(const SlowStartNotice&) = delete;
  SlowStartNotice& operator=(const SlowStartNotice&) = delete;

 private:
  void Watch(double seconds, std::FILE* out);

  std::mutex lock_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;
};

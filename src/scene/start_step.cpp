/*
 * Holds the last named step in one string shared between threads; StartStep copies it under the
 * lock.
 */
#include "scene/start_step.h"

#include <mutex>

namespace {

std::mutex StepLock;
std::string Step;

}  // namespace

void NoteStartStep(const std::string& what) {
  const std::lock_guard<std::mutex> hold(StepLock);
  Step = what;
}

std::string StartStep() {
  const std::lock_guard<std::mutex> hold(StepLock);
  return Step;
}

/*
 * Keeps two lists shared by all recorded calls: the text entries and the failures still waiting to
 * be injected. Constructing a CallRecord appends an entry and takes an injection that is due;
 * Return or Note later appends the outcome to that same entry. ResetCallLog empties both lists,
 * while ClearLog leaves the injections waiting.
 */
#include "platform/null/call_log.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <vector>

#include "platform/null/null_platform.h"
#include "platform/null/platform_reset.h"

namespace null_platform {
namespace {

struct Injection {
  std::string method;
  int callsLeft;
  HRESULT result;
};

std::vector<std::string> Entries;
std::vector<Injection> Injections;

// Counts the call against every injection for its method; the one that
// reaches its call fires and is used up.
std::optional<HRESULT> TakeInjection(std::string_view method) {
  std::optional<HRESULT> fired;
  for (auto it = Injections.begin(); it != Injections.end();) {
    // The count drops only when the method matches: with callsLeft 2, the first matching call
    // leaves 1 and the second fires.
    if (it->method == method && --it->callsLeft == 0) {
      // If several injections fall due on one call, the earliest added gives the result, and the
      // others are used up with it.
      if (!fired) fired = it->result;
      it = Injections.erase(it);
    } else {
      ++it;
    }
  }
  return fired;
}

}  // namespace

// The index is taken before the entry is appended, so it is that entry's position. An index stays
// usable when nested calls make the vector reallocate, where a pointer would not.
CallRecord::CallRecord(std::string_view object, std::string_view method,
                       const std::string& arguments)
    : index_(Entries.size()), injected_(TakeInjection(method)) {
  std::string entry;
  if (!object.empty()) entry.append(object).append(".");
  entry.append(method);
  if (!arguments.empty()) entry.append("(").append(arguments).append(")");
  Entries.push_back(std::move(entry));
}

HRESULT CallRecord::Return(HRESULT result) {
  if (result != S_OK) Note(ResultName(result));
  return result;
}

void CallRecord::Note(std::string_view outcome) {
  // The log may have been cleared by a test's window procedure meanwhile.
  if (index_ < Entries.size()) Entries[index_].append(" -> ").append(outcome);
}

std::string ResultName(HRESULT result) {
#define OCC_RESULT_NAME(name, value, text) \
  if (result == name) return #name;
  OCC_RESULTS(OCC_RESULT_NAME)
#undef OCC_RESULT_NAME
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result));
  return hex;
}

void ResetCallLog() {
  Entries.clear();
  Injections.clear();
}

const std::vector<std::string>& Log() { return Entries; }

void ClearLog() { Entries.clear(); }

std::vector<std::string> LogWithPrefix(std::string_view prefix) {
  std::vector<std::string> found;
  std::copy_if(Entries.begin(), Entries.end(), std::back_inserter(found),
               [&](const std::string& entry) { return entry.starts_with(prefix); });
  return found;
}

std::vector<std::string> LogContaining(std::string_view text) {
  std::vector<std::string> found;
  std::copy_if(Entries.begin(), Entries.end(), std::back_inserter(found),
               [&](const std::string& entry) { return entry.find(text) != std::string::npos; });
  return found;
}

// Compares the whole entry, arguments and noted outcome included. Passing the last result plus one
// as `from` finds the next occurrence.
int FindCall(std::string_view call, size_t from) {
  for (size_t i = from; i < Entries.size(); ++i) {
    if (Entries[i] == call) return static_cast<int>(i);
  }
  return -1;
}

// Counting starts with the calls made after this one, so nth 1 fails the very next call of the
// method.
void FailCall(std::string_view method, int nth, HRESULT result) {
  assert(nth >= 1);
  Injections.push_back({std::string(method), nth, result});
}

}  // namespace null_platform

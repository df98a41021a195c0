/*
 * Maps the address of each recording object to its name, owner and live flag. Registration adds an
 * entry, release only clears its flag, and a reset empties the map and the name counters together.
 */
#include "platform/null/object_registry.h"

#include <map>
#include <unordered_map>

#include "platform/null/null_platform.h"
#include "platform/null/platform_reset.h"

namespace null_platform {
namespace {

struct Known {
  ObjectEntry entry;
  bool live;
};

// Kept after an object dies, so that a stale pointer still reads as a name
// in the log (until another object takes its address).
std::unordered_map<const IUnknown*, Known> Objects;
std::map<std::string, int> Serials;

}  // namespace

std::string NextName(const std::string& kind) {
  return kind + "#" + std::to_string(++Serials[kind]);
}

// Overwrites an entry left by a dead object at the same address, so the new object does not read
// as released.
void RegisterObject(const IUnknown* object, const ObjectEntry& entry) {
  Objects[object] = {entry, true};
}

void UnregisterObject(const IUnknown* object) {
  auto found = Objects.find(object);
  if (found != Objects.end()) found->second.live = false;
}

std::string ObjectName(const IUnknown* object) {
  if (!object) return "null";
  auto found = Objects.find(object);
  if (found == Objects.end()) return "unknown";
  return found->second.live ? found->second.entry.name : found->second.entry.name + "(released)";
}

// Dead entries stay in the map, hence the live check. With several blockers, which one is named
// depends on the map's order.
std::string ResetBlocker(const void* device) {
  for (const auto& [object, known] : Objects) {
    if (known.live && known.entry.device == device && known.entry.blocksReset) {
      return known.entry.name;
    }
  }
  return "";
}

void ResetObjectRegistry() {
  Objects.clear();
  Serials.clear();
}

}  // namespace null_platform

int NullLiveObjectCount() {
  int count = 0;
  for (const auto& [object, known] : null_platform::Objects) {
    if (known.live && known.entry.counted) ++count;
  }
  return count;
}

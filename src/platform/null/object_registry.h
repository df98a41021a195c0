// The names the log gives the recording objects, and which of them live.
#pragma once

#include <string>

#include "gfx/d3d9.h"

namespace null_platform {

// The next name of a kind: "Texture#1", "Texture#2", ...
std::string NextName(const std::string& kind);

struct ObjectEntry {
  std::string name;
  const void* device = nullptr;  // the device it was made by, if any
  bool blocksReset = false;      // that device's Reset refuses while it lives
  bool counted = true;           // counted by NullLiveObjectCount
};

void RegisterObject(const IUnknown* object, const ObjectEntry& entry);
void UnregisterObject(const IUnknown* object);
// "null", the object's name, its name and "(released)" once it is gone, or
// "unknown" for an object not of the recording device.
std::string ObjectName(const IUnknown* object);
// The name of a live object that the device's Reset must wait for, or "".
std::string ResetBlocker(const void* device);

}  // namespace null_platform

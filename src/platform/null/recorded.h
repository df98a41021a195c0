// The common part of every recording object: a name, a reference count and
// the logging of AddRef and Release.
#pragma once

#include <cassert>
#include <string>

#include "gfx/d3d9.h"
#include "platform/null/call_log.h"
#include "platform/null/object_registry.h"

namespace null_platform {

class RefCounted {
 public:
  // References the recording device takes for itself: not logged.
  void Retain() {
    if (refs_++ == 0) FirstReference();
  }
  void Drop() {
    assert(refs_ > 0);
    if (--refs_ == 0) LastReference();
  }
  ULONG References() const { return refs_; }
  const std::string& Name() const { return name_; }

 protected:
  RefCounted(std::string name, ULONG refs) : name_(std::move(name)), refs_(refs) {}
  virtual ~RefCounted() = default;
  // A surface of a texture or device holds its owner while it is referenced.
  virtual void FirstReference() {}
  virtual void LastReference() { delete this; }

 private:
  std::string name_;
  ULONG refs_;
};

template <class Interface>
class Recorded : public Interface, public RefCounted {
 public:
  ULONG AddRef() override {
    CallRecord call(Name(), "AddRef");
    Retain();
    return References();
  }
  ULONG Release() override {
    CallRecord call(Name(), "Release");
    ULONG left = References() - 1;
    Drop();
    return left;
  }

 protected:
  Recorded(ObjectEntry entry, ULONG refs) : RefCounted(entry.name, refs) {
    RegisterObject(Self(), entry);
  }
  ~Recorded() override { UnregisterObject(Self()); }

 private:
  const IUnknown* Self() const { return static_cast<const Interface*>(this); }
};

}  // namespace null_platform

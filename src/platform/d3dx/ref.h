// Reference holders for the D3DX objects: RefCounted gives an interface the
// COM counting its owners expect, Ref owns one reference to a device object
// for the length of a scope or of the object that holds it.
#pragma once

#include "gfx/d3d9.h"

template <typename Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    const ULONG remaining = --count_;
    if (remaining == 0) delete this;
    return remaining;
  }

 private:
  ULONG count_ = 1;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }

  Ref(Ref&& other) noexcept : object_(other.Detach()) {}

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // For the out argument of a creating call; drops what was held.
  T** Out() {
    Reset();
    return &object_;
  }
  T* Detach() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  void Reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }

 private:
  T* object_ = nullptr;
};

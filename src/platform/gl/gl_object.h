// Reference counting shared by every object the OpenGL device hands out.
#pragma once

#include <cassert>

#include "gfx/d3d9.h"

namespace occgl {

void CountObjectCreated();
void CountObjectDestroyed();

// Starts with the one reference its creator hands out; the Release that drops
// the count to zero destroys it.
template <class Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    assert(references_ > 0);
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ULONG References() const { return references_; }

 protected:
  RefCounted() { CountObjectCreated(); }
  ~RefCounted() override { CountObjectDestroyed(); }

 private:
  ULONG references_ = 1;
};

}  // namespace occgl

// The release idiom for platform objects: each is held through one reference
// by one owner; releasing calls Release once and clears the pointer, so that
// a second release does nothing.
#pragma once

template <typename T>
void ReleaseObject(T*& object) {
  if (object) {
    object->Release();
    object = nullptr;
  }
}

// How arguments read in the call log (see null_platform.h): one overload of
// FormatArg per kind of argument, joined by Args.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>

#include "gfx/d3d9.h"
#include "gfx/win32.h"

namespace null_platform {

// Flags, usages, FVFs, colours and masks.
struct Hex {
  uint64_t value;
};

// Rectangles of a Clear: count and array.
struct RectList {
  DWORD count;
  const D3DRECT* rects;
};

template <std::integral T>
std::string FormatArg(T value) {
  return std::to_string(value);
}
template <class T>
requires std::is_enum_v<T> std::string FormatArg(T value) {
  return std::to_string(static_cast<std::underlying_type_t<T>>(value));
}
std::string FormatArg(Hex value);
std::string FormatArg(float value);
std::string FormatArg(const char* text);
std::string FormatArg(const void* pointer);
std::string FormatArg(const IUnknown* object);
std::string FormatArg(HWND window);
std::string FormatArg(const RECT* rect);
std::string FormatArg(RectList list);
std::string FormatArg(const D3DMATRIX* matrix);
std::string FormatArg(const D3DVIEWPORT9* viewport);
std::string FormatArg(const D3DMATERIAL9* material);
std::string FormatArg(const D3DPRESENT_PARAMETERS* params);
std::string FormatArg(const WNDCLASSEXA* windowClass);

// The arguments, comma-separated.
template <class... T>
std::string Joined(const char* separator, const T&... values) {
  std::string text;
  bool first = true;
  ((text += (first ? "" : separator) + FormatArg(values), first = false), ...);
  return text;
}

template <class... T>
std::string Args(const T&... values) {
  return Joined(", ", values...);
}

// A record's fields, space-separated in braces.
template <class... T>
std::string Fields(const T&... values) {
  // Appended rather than "{" + ...: GCC 12 at -O3 warns falsely (-Wrestrict)
  // about the inlined insert at the front of a string.
  std::string text = "{";
  text += Joined(" ", values...);
  return text += '}';
}

}  // namespace null_platform

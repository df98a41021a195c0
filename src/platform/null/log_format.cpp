/*
 * Turns each kind of call argument into short text for the log. Structures go through Fields,
 * which calls FormatArg again for each member, so nested values follow the same rules as direct
 * arguments. Text that would differ between runs, such as an address, is replaced by a fixed word,
 * which keeps logs comparable.
 */
#include "platform/null/log_format.h"

#include <cstdio>

#include "platform/null/object_registry.h"
#include "platform/null/window_record.h"

namespace null_platform {

std::string FormatArg(Hex value) {
  // Enough for the longest result: "0x", 16 digits and the terminator take 19 characters.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value.value));
  return text;
}

std::string FormatArg(float value) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros: 1.0f reads "1" and 0.25f reads
  // "0.25". Floats that differ only beyond that look alike in the log.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string FormatArg(const char* text) { return text ? text : "null"; }

std::string FormatArg(const void* pointer) {
  if (!pointer) return "null";
  // The module handle is the one address told apart from the others.
  return pointer == ModuleHandle() ? "Module" : "pointer";
}

std::string FormatArg(const IUnknown* object) { return ObjectName(object); }

std::string FormatArg(HWND window) { return window ? window->name : "null"; }

std::string FormatArg(const RECT* rect) {
  return rect ? Fields(rect->left, rect->top, rect->right, rect->bottom) : "null";
}

std::string FormatArg(RectList list) {
  // Clear records its arguments before it checks them, so a null array with a count above 0 does
  // arrive here and must not be read.
  if (!list.rects) return "null";
  std::string text;
  for (DWORD i = 0; i < list.count; ++i) {
    const D3DRECT& rect = list.rects[i];
    // The rectangles follow each other with no separator, as in "{0 0 8 8}{8 8 16 16}". A count of
    // 0 with an array gives empty text.
    text += Fields(rect.x1, rect.y1, rect.x2, rect.y2);
  }
  return text;
}

std::string FormatArg(const D3DMATRIX* matrix) {
  if (!matrix) return "null";
  const auto& m = matrix->m;
  // Row by row, so the translation of a Direct3D matrix comes as the 13th to 15th numbers.
  return Fields(m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0],
                m[2][1], m[2][2], m[2][3], m[3][0], m[3][1], m[3][2], m[3][3]);
}

std::string FormatArg(const D3DVIEWPORT9* viewport) {
  if (!viewport) return "null";
  const D3DVIEWPORT9& v = *viewport;
  return Fields(v.X, v.Y, v.Width, v.Height, v.MinZ, v.MaxZ);
}

namespace {
std::string FormatColor(const D3DCOLORVALUE& c) { return Joined(" ", c.r, c.g, c.b, c.a); }
}  // namespace

std::string FormatArg(const D3DMATERIAL9* material) {
  if (!material) return "null";
  const D3DMATERIAL9& m = *material;
  // One pair of braces holds all 17 numbers: four colours of four, then the power.
  return "{" + FormatColor(m.Diffuse) + " " + FormatColor(m.Ambient) + " " +
         FormatColor(m.Specular) + " " + FormatColor(m.Emissive) + " " + FormatArg(m.Power) + "}";
}

std::string FormatArg(const D3DPRESENT_PARAMETERS* params) {
  if (!params) return "null";
  const D3DPRESENT_PARAMETERS& p = *params;
  // The text depends on this order of fields, so moving one changes each logged CreateDevice or
  // Reset that prints these parameters.
  return Fields(p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat, p.BackBufferCount,
                p.MultiSampleType, p.MultiSampleQuality, p.SwapEffect, p.hDeviceWindow, p.Windowed,
                p.EnableAutoDepthStencil, p.AutoDepthStencilFormat, Hex{p.Flags},
                p.FullScreen_RefreshRateInHz, Hex{p.PresentationInterval});
}

std::string FormatArg(const WNDCLASSEXA* windowClass) {
  if (!windowClass) return "null";
  const WNDCLASSEXA& c = *windowClass;
  // A function pointer does not convert to const void* by itself, hence the cast.
  const void* procedure = reinterpret_cast<const void*>(c.lpfnWndProc);
  // The casts send the handles to the const void* overload, so an hInstance equal to
  // ModuleHandle() reads "Module".
  return Fields(c.cbSize, Hex{c.style}, procedure, c.cbClsExtra, c.cbWndExtra,
                static_cast<const void*>(c.hInstance), static_cast<const void*>(c.hIcon),
                static_cast<const void*>(c.hCursor), static_cast<const void*>(c.hbrBackground),
                c.lpszMenuName, c.lpszClassName, static_cast<const void*>(c.hIconSm));
}

}  // namespace null_platform

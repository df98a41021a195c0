/*
 * Maps letters, digits and F1 to F12 by their offset within a run of consecutive codes, and the
 * other keys by a table search.
 */
#include "platform/sdl/sdl_keys.h"

namespace {

struct KeyName {
  SDL_Keycode key;
  WPARAM virtualKey;
};

// Left and right Shift, Ctrl and Alt share one code, so the result does not tell the sides apart.
constexpr KeyName NamedKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},     {SDLK_RETURN, 0x0D},  {SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, 0x14},  {SDLK_ESCAPE, 0x1B},  {SDLK_SPACE, 0x20},   {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},  {SDLK_END, 0x23},     {SDLK_HOME, 0x24},    {SDLK_LEFT, 0x25},
    {SDLK_UP, 0x26},        {SDLK_RIGHT, 0x27},   {SDLK_DOWN, 0x28},    {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},    {SDLK_LSHIFT, 0x10},  {SDLK_RSHIFT, 0x10},  {SDLK_LCTRL, 0x11},
    {SDLK_RCTRL, 0x11},     {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU}, {SDLK_LGUI, 0x5B},
    {SDLK_RGUI, 0x5C},
};

}  // namespace

WPARAM VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>('0' + (key - SDLK_0));
  // F5 lies 4 after F1, giving 0x74.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<WPARAM>(0x70 + (key - SDLK_F1));
  for (const KeyName& named : NamedKeys)
    if (named.key == key) return named.virtualKey;
  // TranslateKeyEvent drops the event on 0, so an unlisted key sends no message.
  return 0;
}

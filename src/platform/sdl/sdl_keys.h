// SDL key codes to Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include "gfx/win32.h"

constexpr WPARAM VK_MENU = 0x12;

// The virtual-key code of an SDL key, or 0 for a key without one. Letters are
// their upper-case ASCII codes, digits their ASCII codes.
WPARAM VirtualKeyOf(SDL_Keycode key);

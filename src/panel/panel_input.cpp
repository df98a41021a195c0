// Window messages into ImGui's input state. ImGui samples keys and buttons
// once a frame; the program hands over the changes a frame at a time
// (app/held_input.h), so none is lost.
#include <imgui.h>
#include <imgui_internal.h>

#include "panel/panel_input.h"
#include "view/view_modes.h"

namespace {

ImVec2 PositionOf(LPARAM lParam) {
  // Each half of lParam is a signed 16-bit coordinate, and the int16_t cast keeps its sign: a low
  // word of 0xFFFB becomes -5, where a plain widening would give 65531.
  return {static_cast<float>(static_cast<int16_t>(lParam & 0xFFFF)),
          static_cast<float>(static_cast<int16_t>((lParam >> 16) & 0xFFFF))};
}

void Button(int button, bool down, LPARAM lParam) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = PositionOf(lParam);
  io.MouseDown[button] = down;
}

void Key(WPARAM virtualKey, bool down) {
  ImGuiIO& io = ImGui::GetIO();
  // The virtual key is the array index, so one past the end of KeysDown is dropped here.
  if (virtualKey < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[virtualKey] = down;
  if (virtualKey == VK_SHIFT) io.KeyShift = down;
  if (virtualKey == VK_CONTROL) io.KeyCtrl = down;
}

}  // namespace

void MapPanelKeys() {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Tab] = VK_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = VK_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = VK_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = VK_UP;
  io.KeyMap[ImGuiKey_DownArrow] = VK_DOWN;
  io.KeyMap[ImGuiKey_Home] = VK_HOME;
  io.KeyMap[ImGuiKey_End] = VK_END;
  io.KeyMap[ImGuiKey_Delete] = VK_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = VK_BACK;
  io.KeyMap[ImGuiKey_Enter] = VK_RETURN;
  io.KeyMap[ImGuiKey_Escape] = VK_ESCAPE;
}

void PanelMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!ViewModes.Panel || !ImGui::GetCurrentContext()) return;
  ImGuiIO& io = ImGui::GetIO();
  switch (message) {
    case WM_MOUSEMOVE:
      io.MousePos = PositionOf(lParam);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      Button(0, message == WM_LBUTTONDOWN, lParam);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      Button(1, message == WM_RBUTTONDOWN, lParam);
      break;
    case WM_MOUSEWHEEL:
      // The high word is signed, so a word of -240 adds -2 notches. Adding, not assigning, keeps
      // every wheel message that arrives between two frames.
      io.MouseWheel += static_cast<float>(static_cast<int16_t>((wParam >> 16) & 0xFFFF)) /
                       static_cast<float>(WHEEL_DELTA);
      break;
    case WM_CHAR:
      io.AddInputCharacter(static_cast<unsigned>(wParam));
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      Key(wParam, message == WM_KEYDOWN);
      break;
    default:
      break;
  }
}

// ImGui's WantTextInput tells what the frame before the last asked for, so
// the field active now is asked instead: the keyboard is free again as soon
// as a frame has taken it from the field.
bool PanelTakesKeys() {
  if (!ViewModes.Panel || !ImGui::GetCurrentContext()) return false;
  const ImGuiInputTextState* field = ImGui::GetInputTextState(ImGui::GetActiveID());
  return ImGui::GetActiveID() != 0 && field && !(field->Flags & ImGuiInputTextFlags_ReadOnly);
}

// Window messages into ImGui's input state. A press and release that arrive
// between two frames would be lost to ImGui, which samples the buttons once
// a frame; such a release waits for the next frame.
#include <imgui.h>

#include "panel/panel_input.h"
#include "render/view_modes.h"

namespace {

// Both arrays are indexed by ImGui's button number, 0 for left and 1 for right. ReleaseWaiting can
// be set only while PressedSinceFrame is, and ApplyWaitingReleases clears both.
struct PanelButtonsRecord {
  bool PressedSinceFrame[2];
  bool ReleaseWaiting[2];
};
PanelButtonsRecord PanelButtons{};

ImVec2 PositionOf(LPARAM lParam) {
  // Each half of lParam is a signed 16-bit coordinate, and the int16_t cast keeps its sign: a low
  // word of 0xFFFB becomes -5, where a plain widening would give 65531.
  return {static_cast<float>(static_cast<int16_t>(lParam & 0xFFFF)),
          static_cast<float>(static_cast<int16_t>((lParam >> 16) & 0xFFFF))};
}

void Button(int button, bool down, LPARAM lParam) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = PositionOf(lParam);
  if (down) {
    io.MouseDown[button] = true;
    PanelButtons.PressedSinceFrame[button] = true;
    // A new press cancels a release still waiting, so down, up, down within one frame leaves the
    // button held, which is its state at the end.
    PanelButtons.ReleaseWaiting[button] = false;
  } else if (PanelButtons.PressedSinceFrame[button]) {
    PanelButtons.ReleaseWaiting[button] = true;
  } else {
    io.MouseDown[button] = false;
  }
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

void ApplyWaitingReleases() {
  ImGuiIO& io = ImGui::GetIO();
  for (int button = 0; button < 2; ++button) {
    if (PanelButtons.ReleaseWaiting[button]) io.MouseDown[button] = false;
    // Clearing the press flag even when no release waits lets the later release of a button held
    // over several frames go straight to MouseDown in Button.
    PanelButtons.ReleaseWaiting[button] = PanelButtons.PressedSinceFrame[button] = false;
  }
}

bool PanelTakesKeys() {
  // The context test must come before GetIO, which needs a current context.
  return ViewModes.Panel && ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
}

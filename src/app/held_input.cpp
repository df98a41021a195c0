/*
 * Queues input messages as they arrive and replays them before a frame, stopping early where the
 * panel must see a frame in between. What is left stays queued, in order, for the next
 * DeliverHeldInput.
 */
#include "app/held_input.h"

#include <bitset>
#include <deque>

#include "app/live_keys.h"
#include "panel/panel_input.h"

namespace {

struct HeldMessage {
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
};
std::deque<HeldMessage> HeldMessages;

constexpr size_t KeyCount = 256;
// The buttons take the indices after the keys, 256 and 257, so one bitset of NoChange (258) bits
// covers both.
constexpr size_t LeftButton = KeyCount, RightButton = KeyCount + 1;

// What a message changes: a key, a button, or nothing (a character).
constexpr size_t NoChange = KeyCount + 2;
size_t ChangeOf(const HeldMessage& held) {
  switch (held.Message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      return held.WParam;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return LeftButton;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return RightButton;
    default:
      return NoChange;
  }
}

bool GoesDown(const HeldMessage& held) {
  return held.Message == WM_KEYDOWN || held.Message == WM_LBUTTONDOWN ||
         held.Message == WM_RBUTTONDOWN;
}

}  // namespace

void HoldInput(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool key = message == WM_KEYDOWN || message == WM_KEYUP;
  // The key code later indexes that bitset, so a larger one must not enter the queue.
  if (key && wParam >= KeyCount) return;
  HeldMessages.push_back({message, wParam, lParam});
}

bool DeliverHeldInput() {
  std::bitset<NoChange> changed;
  while (!HeldMessages.empty()) {
    const HeldMessage held = HeldMessages.front();
    const size_t change = ChangeOf(held);
    // With A down and A up queued, the first call delivers the down and stops here; the up waits
    // for the next call.
    if (change != NoChange && changed[change]) return true;
    HeldMessages.pop_front();
    if (change != NoChange) changed[change] = true;
    // Asked before PanelMessage, since the message itself may move the keyboard into or out of a
    // text field.
    const bool fieldHadKeys = PanelTakesKeys();
    PanelMessage(held.Message, held.WParam, held.LParam);
    if (held.Message == WM_KEYDOWN && !fieldHadKeys) {
      PressKey(held.WParam);
      if (held.WParam == VK_ESCAPE) return false;  // the window is gone
    }
    if (fieldHadKeys && GoesDown(held)) return true;
  }
  return true;
}

void DropHeldInput() { HeldMessages.clear(); }

#include "app/ZcKeyState.h"

#include "platform/win32/User32.h"

namespace {

bool IsHeld(UINT virtualKey) {
  return (static_cast<uint16_t>(GetKeyState(static_cast<int>(virtualKey))) & 0x8000) != 0;
}

}  // namespace

bool IsShiftDown() { return IsHeld(VK_SHIFT); }
bool IsControlDown() { return IsHeld(VK_CONTROL); }
bool IsAltDown() { return IsHeld(VK_MENU); }
bool IsCapsLockOn() { return (GetKeyState(static_cast<int>(VK_CAPITAL)) & 0x0001) != 0; }

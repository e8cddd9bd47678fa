#pragma once
// Whether a window is on the display, and where a window another window
// owns stands there beside its owner, as the display tests look at them.

#include <gtest/gtest.h>

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/User32.h"

// A window on the screen as another program sees it, drawn.
inline bool OnTheScreen(HWND window) {
  return IsWindowVisible(window) && ZxProbe::IsShown(window) && ZxProbe::MappedOnTheDisplay(window) &&
         ZxProbe::DrawCount(window) > 0;
}

// How far the display shows an owned window's client area from where the
// layer has it, beside its owner's: the layer places it from the owner's
// client area, and the desktop frames each window its own way, so for a
// window placed from where the owner is on the screen this stays the same,
// wherever the two are.
inline POINT Beside(HWND window, HWND owner) {
  const RECT at = ZxProbe::OnScreen(window, RECT{0, 0, 0, 0});
  const RECT from = ZxProbe::OnScreen(owner, RECT{0, 0, 0, 0});
  POINT layer{0, 0};
  ClientToScreen(window, &layer);
  ScreenToClient(owner, &layer);
  return POINT{at.left - from.left - layer.x, at.top - from.top - layer.y};
}

// Whether `owned` comes to stand at `beside` from `owner` once the window
// manager and the program have placed it: the program places it again when
// the owner's window comes on the screen, which a busy machine delays.
inline testing::AssertionResult StandsBeside(HWND owned, HWND owner, POINT beside) {
  POINT now{};
  if (ZxDisplayWait::Until([&] {
        now = Beside(owned, owner);
        return now.x == beside.x && now.y == beside.y;
      }))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "it stands at " << now.x << "," << now.y << " from its owner, not at "
                                     << beside.x << "," << beside.y;
}

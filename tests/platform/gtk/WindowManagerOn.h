#pragma once
// A desktop's window manager on the test's X server, as a user's desktop
// has one, for the length of a test.

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "tests/support/TestSupport.h"

// The manager runs from construction until destruction; the X keyboard focus
// follows the pointer again after it.
class WindowManagerOn {
 public:
  WindowManagerOn() : started_(ZxProbe::StartWindowManager(home_.Path())) {}
  ~WindowManagerOn() {
    ZxProbe::StopWindowManager();
    ZxProbe::FocusFollowsPointer();
  }
  WindowManagerOn(const WindowManagerOn&) = delete;
  WindowManagerOn& operator=(const WindowManagerOn&) = delete;
  bool Started() const { return started_; }

 private:
  ZcTempFolder home_;
  bool started_;
};

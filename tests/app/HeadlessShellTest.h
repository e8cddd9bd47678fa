#pragma once
// The shell's tests over the real window layer: ShellTest's probes with the
// platform's system UI installed instead of the double, a fresh headless
// session (message boxes answered from the backend's script, a virtual
// clock), and a frame window that behaves as the host's does where the
// shell relies on it: its timers reach the timed wait, and its destruction
// posts WM_QUIT.

#include <functional>
#include <vector>

#include "platform/testing/HeadlessDriver.h"
#include "tests/app/AppTestSupport.h"

class HeadlessShellTest : public ShellTest {
 public:
  // Lets a test handle frame messages first; true means handled.
  using FrameHandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
  // The timer ids that reached the frame, in order.
  static std::vector<UINT_PTR>& FrameTimers();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the frame window and records it as FrameWindowHandle.
  HWND CreateFrame();
  void SetFrameHandler(FrameHandler handler);

  const std::vector<ZhMessageBoxRecord>& HeadlessBoxes() { return driver->Boxes(); }

  ZhDriver* driver = nullptr;

 private:
  ZcSystemUi* m_Double = nullptr;
};

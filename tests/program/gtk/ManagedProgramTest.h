#pragma once
// The program with all its windows (the main window, Program Update and the
// Image View) on the display, and under a window manager as on a desktop:
// the fixtures of the display tests that look at the windows as a user
// works with them.

#include <algorithm>
#include <memory>

#include "filetools/ZcProgramUpdate.h"
#include "tests/platform/gtk/WindowManagerOn.h"
#include "tests/program/gtk/ProgramOnScreenTest.h"
#include "ui/win/ZcWin.h"

namespace {

// The program as it starts: Program Update and the encryption tool hooked
// in beside the host.
class ProgramWindowsTest : public ProgramOnScreenTest {
 protected:
  void SetUp() override {
    ProgramOnScreenTest::SetUp();
    hooks.classRegistration.Add(&ZcProgramUpdate::RegisterClass);
    hooks.startup.Add(&ZcProgramUpdate::Install);
    AddEncryptionTool();
  }
};

// The window manager has activated the window, a control of it has the
// keyboard, and that control has been scrolled into sight: nothing the
// activation brings scrolls the window any more.
bool ActiveWithTheKeyboardInSight(HWND window) {
  const HWND focus = GetFocus();
  if (ZxProbe::ActiveWindowOfManager() != window || focus == nullptr || GetAncestor(focus, GA_ROOT) != window)
    return false;
  if (focus == window) return true;
  RECT at{};
  GetWindowRect(focus, &at);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
  const SIZE shown = ZxProbe::ClientPartShown(window);
  at.right = std::min<LONG>(at.right, at.left + shown.cx);
  at.bottom = std::min<LONG>(at.bottom, at.top + shown.cy);
  return ZxProbe::InThePartShown(window, at);
}

// The same under a window manager, which runs for the whole test.
class ManagedProgramTest : public ProgramWindowsTest {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    m_Manager = std::make_unique<WindowManagerOn>();
    ASSERT_TRUE(m_Manager->Started());
  }
  void TearDown() override {
    m_Manager.reset();
    ProgramWindowsTest::TearDown();
  }

  // The program started, its frame (`frame`, its layout `root`) active with
  // the window manager and the control that has the keyboard in sight;
  // false where it did not come so far.
  bool Started(CMainApp& app) {
    frame = Start(app);
    root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
    return frame != nullptr && root != nullptr && PumpUntil([this] { return ActiveWithTheKeyboardInSight(frame); });
  }

  HWND frame = nullptr;
  ZcWin* root = nullptr;

 private:
  std::unique_ptr<WindowManagerOn> m_Manager;
};

}  // namespace

#pragma once
// Fixture of the window tests that need native windows: a plain window
// standing for the main window owns the test frame's native window, and
// the windows of a test are made as its children (or deeper).

#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/ZcWin.h"

class WinHostTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UnregisterClassA(kChildWindowClassName, nullptr);
    ASSERT_TRUE(RegisterChildWindowClass(nullptr));
    host = ZcPtr<ZcWin>::Adopt(new ZcWin());
    host->NativeWindow() = frame;
    host->Created() = true;
    host->Size().Value() = ZcPoint(800, 600);
  }
  void TearDown() override {
    // The frame is the fixture's: the host must not destroy it.
    host->NativeWindow() = nullptr;
    host.Reset();
    UiTest::TearDown();
  }

  // A new window of class W in the parent's list, linked to it.
  template <typename W = ZcWin>
  static W* AddWindow(ZcWin& parent, ZcPoint pos = ZcPoint(10, 20), ZcPoint size = ZcPoint(300, 200),
                      ZcWindowFrameStyle style = ZcWindowFrameStyle::kNone) {
    auto* window = new W();
    window->Pos().Value() = pos;
    window->Size().Value() = size;
    window->FrameStyle().SetValue(style);
    window->Parent() = &parent;
    parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(window));
    return window;
  }

  ZcPtr<ZcWin> host;
};

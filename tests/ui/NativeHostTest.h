#pragma once
// Window tests that need native windows: the fixture's frame stands for the
// main window, and children made under it get native windows of their own.

#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/ZcWin.h"

class NativeHostTest : public UiTest {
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
    // The frame belongs to the fixture.
    host->NativeWindow() = nullptr;
    host.Reset();
    UiTest::TearDown();
  }

  // `child` at (10, 20), 300 x 200, at the end of the host's list, with its
  // native window made.
  template <typename W>
  W* AddChild(W* child, ZcWindowFrameStyle style = ZcWindowFrameStyle::kNone) {
    child->Parent() = host.Get();
    child->Pos().Value() = ZcPoint(10, 20);
    child->Size().Value() = ZcPoint(300, 200);
    child->FrameStyle().SetValue(style);
    host->ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(child));
    child->Create(false);
    return child;
  }

  ZcPtr<ZcWin> host;
};

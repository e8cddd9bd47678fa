#pragma once
// Fixture of the window tests that need native windows: a plain window
// standing for the main window owns the test frame's native window, and
// the windows of a test are made as its children (or deeper).

#include <gtest/gtest.h>

#include <vector>

#include "foundation/ZcEventQue.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/ZcWin.h"

// A plain window standing for the main window: it owns the test frame's
// native window (the child window class registered anew), so the windows of
// a test are made as its children.
inline ZcPtr<ZcWin> HostOnFrame(HWND frame, ZcPoint size) {
  UnregisterClassA(kChildWindowClassName, nullptr);
  EXPECT_TRUE(RegisterChildWindowClass(nullptr));
  ZcPtr<ZcWin> host = ZcPtr<ZcWin>::Adopt(new ZcWin());
  host->NativeWindow() = frame;
  host->Created() = true;
  host->Size().Value() = size;
  return host;
}

// The frame is the fixture's: the host lets it go rather than destroy it.
// The pointer's list lets go of the test's windows first: held on, they would
// end in a later test, or at exit.
inline void ReleaseHost(ZcPtr<ZcWin>& host) {
  HoveredWindows().clear();
  host->NativeWindow() = nullptr;
  host.Reset();
}

// Sends the event of a four-character code to its recipients, as the queue
// does for a window: what the recipient answers, for a query.
inline ZcPtr<ZcEventData> Send(const char* code, const ZcPtr<ZcEventData>& payload = ZcPtr<ZcEventData>(),
                               bool query = false) {
  return ZcEventQue::Get()->Send(Code(code), nullptr, payload, query);
}

// A window's children, in its list's order.
inline std::vector<ZcWin*> Children(const ZcWin& window) {
  std::vector<ZcWin*> list;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) list.push_back(child.Get());
  return list;
}

class WinHostTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    host = HostOnFrame(frame, ZcPoint(800, 600));
  }
  void TearDown() override {
    ReleaseHost(host);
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

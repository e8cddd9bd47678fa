/*
 * Runs the shell against a headless window session, with a frame window whose procedure offers
 * each message to the test's handler first. The handler and the timer list are function statics
 * because a window procedure carries no fixture pointer, so SetUp resets both for each test.
 */
#include "tests/app/HeadlessShellTest.h"

#include <utility>

#include "app/ZcMessagePump.h"

namespace {

constexpr const char* kFrameClass = "ZcTestFrame";

HeadlessShellTest::FrameHandler& Handler() {
  static HeadlessShellTest::FrameHandler handler;
  return handler;
}

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Handler() && Handler()(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_TIMER:
      // The id is noted before the timed wait sees it, so the list also holds timers the wait does
      // not use.
      HeadlessShellTest::FrameTimers().push_back(wParam);
      OnWaitTimer(wParam);
      return 0;
    case WM_DESTROY:
      // The class library ends the message loop when its main frame goes.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

std::vector<UINT_PTR>& HeadlessShellTest::FrameTimers() {
  static std::vector<UINT_PTR> timers;
  return timers;
}

void HeadlessShellTest::SetUp() {
  ShellTest::SetUp();
  // The base SetUp has just installed the double; it is kept so that TearDown can put it back
  // before the base restores the earlier UI.
  m_Double = InstallSystemUi(nullptr);
  driver = new ZhDriver();
  Handler() = nullptr;
  FrameTimers().clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = &FrameProc;
  wc.lpszClassName = kFrameClass;
  ASSERT_NE(RegisterClassA(&wc), 0);
}

void HeadlessShellTest::TearDown() {
  Handler() = nullptr;
  delete driver;
  driver = nullptr;
  InstallSystemUi(m_Double);
  ShellTest::TearDown();
}

HWND HeadlessShellTest::CreateFrame() {
  HWND frame = CreateWindowExA(0, kFrameClass, "PellorySafe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                               nullptr, nullptr, nullptr, nullptr);
  FrameWindowHandle = frame;
  return frame;
}

void HeadlessShellTest::SetFrameHandler(FrameHandler handler) { Handler() = std::move(handler); }

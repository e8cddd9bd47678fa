// What the display takes the desktop's decorations around a window to be
// until the window manager has framed it: the largest the window manager gave
// a window so far. Each window with a caption comes on the screen at a size
// and place that leave room for them, and a picture shown as its window comes
// is fitted to the part of the window they leave on the screen. They are the
// decorations the window manager gives, however a window changed as the
// display read them: read as the frame's size less the window's, one after
// the other, a window the window manager resized in between (a busy machine's
// timing: a help growing from one text to the next) would give its growth as
// decorations, kept for every later window, and the Image View's first
// picture would stand off the middle of what the screen shows of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/backend/gtk/testing/GtkPlaceProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkReadHold.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/User32.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/platform/gtk/OwnedWindowPlace.h"
#include "tests/platform/gtk/WindowManagerOn.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kDecorationsClass[] = "gtkDecorationsTest";

class GtkDecorationsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_available = StartGtkDisplayForTests(); }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the GTK display is not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK decorations test");
    ASSERT_TRUE(HaveTestWindowClass(kDecorationsClass, &DefWindowProcA, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  }
  void TearDown() override {
    if (!s_available) return;
    ZxReadHold::LetGo();
    for (HWND window : {help, framed})
      if (IsWindow(window)) DestroyWindow(window);
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    m_Watchdog.reset();
  }

  static inline bool s_available = false;
  HWND framed = nullptr;
  HWND help = nullptr;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

// A window the window manager resizes just after the display reads its
// size, after whichever of its first readings that follow a move: a
// borderless pop-up (a help) or the framed window itself. The decorations
// expected of the next window stay those the window manager gave the
// framed one.
TEST_F(GtkDecorationsTest, AWindowResizedAsTheDisplayReadsItChangesNoDecorations) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  framed = CreateWindowExA(0, kDecorationsClass, "Framed", WS_OVERLAPPEDWINDOW, 150, 100, 480, 360, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(framed, nullptr);
  ShowWindow(framed, SW_SHOW);
  ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(framed); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  // The decorations as the X server has the window in its frame, in the
  // display's units (a display scale's pixel a square of the server's).
  const RECT frame = ZxProbe::FrameOnX(framed), window = ZxProbe::GeometryOnX(framed);
  const int scale = std::max(1, ZxProbe::ScaleFactor(framed));
  const SIZE expected{(frame.right - frame.left - (window.right - window.left) + scale - 1) / scale,
                      (frame.bottom - frame.top - (window.bottom - window.top) + scale - 1) / scale};
  ASSERT_GT(expected.cy, 0) << "the window manager did not frame the window";
  const auto same = [&expected](SIZE decorations) {
    return decorations.cx == expected.cx && decorations.cy == expected.cy;
  };
  const SIZE first = ZxPlaceProbe::DecorationsExpected();
  EXPECT_TRUE(same(first)) << "the framed window is taken to have decorations of " << first.cx << " x " << first.cy
                           << ", not " << expected.cx << " x " << expected.cy;

  help = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kDecorationsClass, "", WS_POPUP, 200, 200, 120, 20,
                         framed, nullptr, nullptr, nullptr);
  ASSERT_NE(help, nullptr);
  ShowWindow(help, SW_SHOWNA);
  ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(help); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  const struct {
    const char* what;
    HWND resized;
  } cases[] = {{"the help made wider", help}, {"the framed window made wider", framed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Moved by the program: the window manager's answer has the display
    // read the window anew, and the window manager resizes it after the
    // display's first reading of its size, its second, and so on, as a
    // busy machine may schedule it.
    int held = 0;
    for (int nth = 1; nth <= 4; ++nth) {
      SCOPED_TRACE(nth);
      ASSERT_TRUE(ZxReadHold::ResizeAfterRead(c.resized, 40, nth));
      RECT at{};
      GetWindowRect(c.resized, &at);
      SetWindowPos(c.resized, nullptr, at.left + 10, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
      held += ZxReadHold::ReadHeld() ? 1 : 0;
      ZxReadHold::LetGo();
      const SIZE now = ZxPlaceProbe::DecorationsExpected();
      EXPECT_TRUE(same(now)) << "a window to come is taken to have decorations of " << now.cx << " x " << now.cy
                             << ", not " << expected.cx << " x " << expected.cy;
    }
    EXPECT_GT(held, 0) << "the display never read the window's size after it moved";
  }
}

}  // namespace

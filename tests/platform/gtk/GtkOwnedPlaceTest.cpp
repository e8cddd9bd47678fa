// Where a window with a caption that another window owns (a tool window, as
// Program Update is) stands on the display under a window manager: beside
// its owner as the layer places it, measured from where the owner's client
// area finally stands on the screen, whatever the owner was doing when the
// owned window was placed. A window manager frames a window only as it
// comes on the screen, which moves it by the frame's decorations; a window
// placed from the owner before that stood off by them, and the move that
// would mend it (by no more than the decorations) the window manager took
// for a program's mistake and refused.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/User32.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/platform/gtk/OwnedWindowPlace.h"
#include "tests/platform/gtk/WindowManagerOn.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kOwnedPlaceClass[] = "gtkOwnedPlaceTest";

class GtkOwnedPlaceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_available = StartGtkDisplayForTests(); }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the GTK display is not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(60, "GTK owned place test", ZxDisplayStillness());
    ASSERT_TRUE(HaveTestWindowClass(kOwnedPlaceClass, &DefWindowProcA, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  }
  void TearDown() override {
    if (!s_available) return;
    for (HWND window : {owned, owner})
      if (IsWindow(window)) DestroyWindow(window);
    ZxDisplayWait::Settle();
    m_Watchdog.reset();
  }

  static inline bool s_available = false;
  HWND owner = nullptr;
  HWND owned = nullptr;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

// Off the screen, and let go by the window manager: it frames the window
// anew when it comes back.
bool OffTheScreen(HWND window) {
  return !ZxProbe::MappedOnTheDisplay(window) && !ZxProbe::InAFrameOnTheDisplay(window);
}

// Each way the owner comes on the screen (framed anew by the window
// manager) while the window it owns is placed.
TEST_F(GtkOwnedPlaceTest, AnOwnedWindowStandsBesideWhereItsOwnerFinallyStands) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  struct Case {
    const char* name;
    std::function<void(HWND owner, HWND owned)> show;
  };
  const Case cases[] = {
      {"both shown in one turn",
       [](HWND owner, HWND owned) {
         ShowWindow(owner, SW_SHOW);
         ShowWindow(owned, SW_SHOWNA);
       }},
      {"the owned window shown and moved while its owner is hidden, the owner next",
       [](HWND owner, HWND owned) {
         ShowWindow(owned, SW_SHOWNA);
         ASSERT_TRUE(ZxDisplayWait::Until([owned] { return OnTheScreen(owned); }));
         const RECT shown = ZxProbe::GeometryOnX(owned);
         RECT window{};
         GetWindowRect(owned, &window);
         SetWindowPos(owned, nullptr, window.left + 40, window.top + 30, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         ASSERT_TRUE(ZxDisplayWait::Until([&] { return ZxProbe::GeometryOnX(owned).left != shown.left; }));
         ShowWindow(owner, SW_SHOW);
       }},
  };
  owner = CreateWindowExA(0, kOwnedPlaceClass, "Owner", WS_OVERLAPPEDWINDOW, 150, 100, 480, 360, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  owned = CreateWindowExA(WS_EX_TOOLWINDOW, kOwnedPlaceClass, "Owned", WS_POPUP | WS_CAPTION | WS_SYSMENU, 180, 280,
                          300, 160, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  // Where it stands shown the plain way: the owner first, on the screen
  // before the owned window is shown.
  ShowWindow(owner, SW_SHOW);
  ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(owner); }));
  ShowWindow(owned, SW_SHOWNA);
  ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(owned); }));
  ZxDisplayWait::Settle();
  const POINT beside = Beside(owned, owner);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowWindow(owned, SW_HIDE);
    ShowWindow(owner, SW_HIDE);
    ASSERT_TRUE(ZxDisplayWait::Until([this] { return OffTheScreen(owned) && OffTheScreen(owner); }));
    c.show(owner, owned);
    ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(owner) && OnTheScreen(owned); }));
    EXPECT_TRUE(StandsBeside(owned, owner, beside));
  }
}

}  // namespace

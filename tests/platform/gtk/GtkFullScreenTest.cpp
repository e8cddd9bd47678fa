// A full-screen window on the GTK display: a maximised top-level pop-up
// without caption or owner covers the whole X screen with no frame, holds
// the keyboard once shown, and takes a real click and a real Esc.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Records the mouse presses and key releases a window receives, then checks them against input
// simulated on the display. The window procedure fills two function-local lists, which the fixture
// empties before each test and the test reads back. Input and its arrival are separate waits: one
// until the probe reports the input sent, the next until the list is no longer empty.
constexpr char kClass[] = "gtkFullScreenTest";

std::vector<UINT>& Seen() {
  static std::vector<UINT> seen;
  return seen;
}
std::vector<WPARAM>& KeysUp() {
  static std::vector<WPARAM> keys;
  return keys;
}

// Recorded messages still go on to DefWindowProcA, so listening changes nothing in how the window
// behaves. Keys are noted at release only, so a wait on KeysUp() does not end at the press.
LRESULT CALLBACK FullProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) Seen().push_back(message);
  if (message == WM_KEYUP) KeysUp().push_back(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

class GtkFullScreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_available = StartGtkDisplayForTests(); }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the GTK display is not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK full-screen test");
    ASSERT_TRUE(HaveTestWindowClass(kClass, &FullProc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    Seen().clear();
    KeysUp().clear();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so without a display this
    // leaves before any window call.
    if (!s_available) return;
    if (IsWindow(window)) DestroyWindow(window);
    MSG msg;
    // Messages left in the queue are dropped undispatched, so none carries over into a later test.
    // PM_REMOVE lets the loop end: a message merely peeked at would be found again each time.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Released last, so the watchdog still covers the destroying and draining above.
    m_Watchdog.reset();
  }

  bool PumpUntil(const std::function<bool()>& done) { return ZxDisplayWait::Until(done); }

  static bool s_available;
  HWND window = nullptr;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

bool GtkFullScreenTest::s_available = false;

TEST_F(GtkFullScreenTest, AMaximisedPopupWithoutOwnerCoversTheScreenAndTakesTheKeyboard) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  window = CreateWindowExA(WS_EX_APPWINDOW, kClass, nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_MAXIMIZE,
                           0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  SetWindowTextA(window, "Full screen");
  UpdateWindow(window);
  // Kept outside the lambda so the last geometry read outlives a wait that fails, and the four
  // checks below then show which edge is off.
  RECT placed{};
  EXPECT_TRUE(PumpUntil([&] {
    placed = ZxProbe::GeometryOnX(window);
    return ZxProbe::IsShown(window) && placed.left == 0 && placed.top == 0 && placed.right == width &&
           placed.bottom == height;
  }));
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, width);
  EXPECT_EQ(placed.bottom, height);
  // No frame: the drawing area starts at the X window's corner.
  const POINT client = ZxProbe::ClientOriginOnX(window);
  EXPECT_EQ(client.x, 0);
  EXPECT_EQ(client.y, 0);
  EXPECT_EQ(ZxProbe::Title(window), "Full screen");
  EXPECT_TRUE(PumpUntil([&] { return ZxProbe::KeyboardFocusOnX() == window; }));

  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(window, width / 2, height / 2, 1); }));
  EXPECT_TRUE(PumpUntil([] { return !Seen().empty(); }));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateKey(window, "Escape", true); }));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateKey(window, "Escape", false); }));
  EXPECT_TRUE(PumpUntil([] { return !KeysUp().empty(); }));
  // Stops here on an empty list, since front() on an empty vector is undefined.
  ASSERT_FALSE(KeysUp().empty());
  EXPECT_EQ(KeysUp().front(), static_cast<WPARAM>(VK_ESCAPE));
  ASSERT_TRUE(ZxDisplayWait::Drawn(window));
  ZxProbe::SaveScreenshot(ZcTestOutputPath("gtk-full-screen.png"));
}

}  // namespace

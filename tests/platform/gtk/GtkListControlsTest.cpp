// The list box and the drop-down combo box on a private X server, clicked
// through the X server's test extension as a user clicks: the combo's list
// is a window of its own just below the face, a click on an item picks it
// and a click anywhere else closes it; a click in a list box selects.

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "tests/platform/gtk/GtkTestSupport.h"

namespace {

constexpr const char* kHostClass = "ZcGtkListHost";
constexpr int kComboId = 41;
constexpr int kListId = 42;

class GtkListControlsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_available = StartGtkDisplayForTests(); }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the GTK display is not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK list controls test");
    ASSERT_TRUE(HaveTestWindowClass(kHostClass, &DefWindowProcA, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)),
                                    LoadCursorA(nullptr, IDC_ARROW)));
    host = CreateWindowExA(0, kHostClass, "List controls", WS_OVERLAPPEDWINDOW, 60, 50, 420, 300, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP, 20, 20, 160,
                            150, host, reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboId)), nullptr, nullptr);
    list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                           220, 20, 150, 120, host, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr,
                           nullptr);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(list, nullptr);
    for (const char* item : {"Blowfish", "Twofish", "Serpent"}) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ShowWindow(host, SW_SHOW);
    UpdateWindow(host);
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::IsShown(host) && ZxProbe::DrawCount(host) > 0; }));
    // The window manager's part: the host has the keyboard.
    ASSERT_TRUE(ZxProbe::FocusFromDisplay(host));
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::KeyboardFocusOnX() == host; }));
  }

  void TearDown() override {
    if (!s_available) return;
    if (IsWindow(host)) DestroyWindow(host);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    m_Watchdog.reset();
  }

  static bool PumpUntil(const std::function<bool()>& done) { return ZxDisplayWait::Until(done); }

  // The combo's drop-down list while it is open on screen, else null.
  static HWND OpenList() {
    const HWND capture = GetCapture();
    return capture && IsWindowVisible(capture) && GetParent(capture) != nullptr && ZxProbe::IsShown(capture) ? capture
                                                                                                              : nullptr;
  }

  // A point of a child window's client area in the host's client coordinates.
  POINT InHost(HWND child, int x, int y) const {
    POINT p{x, y};
    MapWindowPoints(child, host, &p, 1);
    return p;
  }

  // The height of a list box item in the system font.
  int ItemHeight() const {
    TEXTMETRICA metrics{};
    const HDC dc = GetDC(list);
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    return metrics.tmHeight;
  }

  HWND OpenByClick() {
    RECT face{};
    GetClientRect(combo, &face);
    const POINT at = InHost(combo, face.right / 2, face.bottom / 2);
    if (!PumpUntil([&] { return ZxProbe::SimulateClick(host, at.x, at.y, 1); })) return nullptr;
    HWND dropped = nullptr;
    PumpUntil([&] {
      dropped = OpenList();
      return dropped != nullptr;
    });
    return dropped;
  }

  static bool s_available;
  HWND host = nullptr;
  HWND combo = nullptr;
  HWND list = nullptr;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

bool GtkListControlsTest::s_available = false;

TEST_F(GtkListControlsTest, AClickDropsTheListAsAWindowBelowTheFaceAndAClickOnAnItemPicksIt) {
  const HWND dropped = OpenByClick();
  ASSERT_NE(dropped, nullptr);
  RECT face{};
  GetClientRect(combo, &face);
  const POINT faceBottomLeft = InHost(combo, 0, face.bottom);
  RECT placed{};
  POINT expected{};
  EXPECT_TRUE(PumpUntil([&] {
    const POINT client = ZxProbe::ClientOriginOnX(host);
    expected = POINT{client.x + faceBottomLeft.x, client.y + faceBottomLeft.y};
    placed = ZxProbe::GeometryOnX(dropped);
    return placed.left == expected.x && placed.top == expected.y;
  }));
  EXPECT_EQ(placed.left, expected.x);
  EXPECT_EQ(placed.top, expected.y);
  EXPECT_EQ(placed.right - placed.left, face.right);
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ZxProbe::SaveScreenshot(ZcTestOutputPath("gtk-combo-open.png"));

  RECT items{};
  GetClientRect(dropped, &items);
  const int itemHeight = (items.bottom - 2) / 3;
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(dropped, items.right / 2, 1 + itemHeight + itemHeight / 2, 1); }));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(combo, CB_GETCURSEL, 0, 0) == 1 && !ZxProbe::IsShown(dropped); }));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GtkListControlsTest, AClickOutsideEveryWindowOfTheProgramClosesTheListUnchanged) {
  const HWND dropped = OpenByClick();
  ASSERT_NE(dropped, nullptr);
  // Far from the host: the desktop's own background, which only the open
  // list's hold on the pointer brings to the program.
  const RECT frame = ZxProbe::GeometryOnX(host);
  ASSERT_TRUE(ZxProbe::SimulateClickOnScreen(frame.right + 40, frame.bottom + 40, 1));
  EXPECT_TRUE(PumpUntil([&] { return !ZxProbe::IsShown(dropped) && GetCapture() == nullptr; }));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  // The pointer is free again: a click in the list box reaches it.
  const POINT at = InHost(list, 30, ItemHeight() + ItemHeight() / 2);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(host, at.x, at.y, 1); }));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 1; }));
}

TEST_F(GtkListControlsTest, AClickInAListBoxSelectsTheItemUnderThePointer) {
  const POINT at = InHost(list, 30, 2 * ItemHeight() + ItemHeight() / 2);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(host, at.x, at.y, 1); }));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 2; }));
  EXPECT_EQ(GetFocus(), list);
}

// Without a window manager the keyboard follows the pointer, and GDK hands it
// to the open list as the list takes the pointer: that is no reason for the
// frame to lose its activation, or the combo its list.
TEST_F(GtkListControlsTest, WithoutAWindowManagerTheListStaysOpenWhileItHoldsThePointer) {
  ZxProbe::FocusFollowsPointer();
  RECT face{};
  GetClientRect(combo, &face);
  const POINT over = InHost(combo, face.right / 2, face.bottom / 2);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(host, over.x, over.y); }));
  ASSERT_TRUE(PumpUntil([this] { return GetActiveWindow() == host; }));
  const HWND dropped = OpenByClick();
  ASSERT_NE(dropped, nullptr);
  // The focus changes the grab brings arrived and handled.
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(OpenList(), dropped);
  EXPECT_EQ(GetActiveWindow(), host);
  EXPECT_EQ(GetFocus(), combo);

  RECT items{};
  GetClientRect(dropped, &items);
  const int itemHeight = (items.bottom - 2) / 3;
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(dropped, items.right / 2, 1 + 2 * itemHeight + itemHeight / 2, 1); }));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(combo, CB_GETCURSEL, 0, 0) == 2 && !ZxProbe::IsShown(dropped); }));
  // The pointer is back over the frame, which has the keyboard again.
  EXPECT_TRUE(PumpUntil([this] { return GetActiveWindow() == host && GetFocus() == combo; }));
}

// Opened by the keyboard under a pointer resting where the list drops: the
// keyboard follows the pointer into the list as the list is mapped, before
// the list holds the pointer. The list never becomes the active window.
TEST_F(GtkListControlsTest, WithoutAWindowManagerAListOpenedUnderThePointerStaysOpen) {
  SetFocus(combo);
  ZxProbe::FocusFollowsPointer();
  RECT face{};
  GetClientRect(combo, &face);
  const POINT below = InHost(combo, face.right / 2, face.bottom + 2 * ItemHeight());
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(host, below.x, below.y); }));
  ASSERT_TRUE(PumpUntil([this] { return GetActiveWindow() == host; }));
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::PressKey(host, "F4"); }));
  HWND dropped = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    dropped = OpenList();
    return dropped != nullptr;
  }));
  // The focus changes the mapping brings arrived and handled.
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(OpenList(), dropped);
  EXPECT_EQ(GetActiveWindow(), host);
  EXPECT_EQ(GetFocus(), combo);
}

// The list's hold on the pointer ended by someone else (the list unmapped by
// another client): the list closes unchanged, and the next one holds again.
TEST_F(GtkListControlsTest, AListWhoseGrabIsBrokenClosesAndTheNextOneHoldsAgain) {
  const HWND dropped = OpenByClick();
  ASSERT_NE(dropped, nullptr);
  ASSERT_TRUE(PumpUntil([] { return ZxProbe::PointerGrabbed(); }));
  ASSERT_TRUE(ZxProbe::UnmapFromAnotherProgram(dropped));
  EXPECT_TRUE(PumpUntil([&] { return GetCapture() == nullptr && !IsWindowVisible(dropped); }));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);

  ASSERT_EQ(OpenByClick(), dropped);
  const RECT frame = ZxProbe::GeometryOnX(host);
  ASSERT_TRUE(ZxProbe::SimulateClickOnScreen(frame.right + 40, frame.bottom + 40, 1));
  EXPECT_TRUE(PumpUntil([&] { return !ZxProbe::IsShown(dropped) && GetCapture() == nullptr; }));
}

}  // namespace

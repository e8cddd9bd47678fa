// The pop-up help on a real display, under the user's pointer: after the
// pointer rests on a window with help, the pop-up help window appears as a
// top-level window of its own just below the window, while the frame keeps
// the keyboard; moving on to another window hides it, and so does leaving
// the program's windows. A screenshot lands beside the test output.
// Failed, with a message, where no X server could be started.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/ZcApp.h"
#include "app/ZcProcessHandles.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "tests/program/gtk/GtkDisplayChosen.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/ZcWindowClasses.h"
#include "ui/controls/ZcButton.h"
#include "ui/controls/ZcPopupHelpWindow.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr const char* kFrameClass = "ZcPopupHelpTestFrame";

class PopupHelpOnScreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char program[] = "tests_program_gtk";
    s_available = GtkDisplayChosen(program);
  }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the pop-up help is not tested on a display here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "the pop-up help's display test");
    m_App = ZcApp::Installed();
    ZcApp::Install(&m_OwnApp);
    WNDCLASSA known{};
    if (!GetClassInfoA(nullptr, kFrameClass, &known)) {
      WNDCLASSA frameClass{};
      frameClass.lpfnWndProc = &DefWindowProcA;
      frameClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      frameClass.lpszClassName = kFrameClass;
      RegisterClassA(&frameClass);
    }
    UnregisterClassA(kChildWindowClassName, nullptr);
    ASSERT_TRUE(RegisterChildWindowClass(nullptr));
    frame = CreateWindowExA(0, kFrameClass, "Pop-up help", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 640, 480,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    m_Frame = FrameWindowHandle;
    FrameWindowHandle = frame;
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::IsShown(frame); }));

    // Stands for the main window: framed 'M', at the frame's place.
    RECT placed{};
    GetWindowRect(frame, &placed);
    host = ZcPtr<ZcWin>::Adopt(new ZcWin());
    host->NativeWindow() = frame;
    host->Created() = true;
    host->FrameStyle().SetValue(ZcWindowFrameStyle::kMain);
    host->Pos().Value() = ZcPoint(placed.left, placed.top);
    host->Size().Value() = ZcPoint(640, 480);
    helped = AddChild(new ZcWin(), "{ Pos(20,40) Size(197,22) PopupHelp(\"Select File to Decrypt\") }");
    other = AddChild(new ZcWin(), "{ Pos(300,40) Size(100,22) }");
    button = AddChild(new ZcButton(), "{ Pos(420,40) Size(100,22) }");
    popup = AddChild(new ZcPopupHelpWindow(),
                     "{ Pos(200,80) Size(210,40) FrameStyle(P) ReportID(PUrp) SetTextID(PUtx) ShowEvent(PUsh) "
                     "TextInset(4,0) }");
  }

  void TearDown() override {
    if (!s_available) return;
    HoveredWindows().clear();
    if (host) {
      host->NativeWindow() = nullptr;
      host.Reset();
    }
    if (frame) DestroyWindow(frame);
    FrameWindowHandle = m_Frame;
    ZcApp::Install(m_App);
    m_Watchdog.reset();
  }

  template <typename W>
  W* AddChild(W* window, const char* block) {
    TestTextStream stream(block);
    window->Read(stream);
    window->Parent() = host.Get();
    host->ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(window));
    window->Create(false);
    return window;
  }

  static bool PumpUntil(const std::function<bool()>& done) { return ZxDisplayWait::Until(done); }

  // The user's pointer moved over a window, a little way into it; true once
  // it is sent (the screen shows the frame on top there).
  bool MoveOnto(ZcWin& window, int x = 5) {
    RECT at{};
    GetWindowRect(window.NativeWindow(), &at);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
    return PumpUntil([&] { return ZxProbe::MovePointer(frame, at.left + x, at.top + 5); });
  }

  static bool s_available;
  HWND frame = nullptr;
  ZcPtr<ZcWin> host;
  ZcWin* helped = nullptr;
  ZcWin* other = nullptr;
  ZcButton* button = nullptr;
  ZcPopupHelpWindow* popup = nullptr;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
  ZcApp m_OwnApp;
  ZcApp* m_App = nullptr;
  HWND m_Frame = nullptr;
};

bool PopupHelpOnScreenTest::s_available = false;

TEST_F(PopupHelpOnScreenTest, TheHelpAppearsBelowTheWindowAndTheFrameKeepsTheKeyboard) {
  ASSERT_TRUE(ZxProbe::FocusFromDisplay(frame));
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::KeyboardFocusOnX() == frame; }));
  const HWND shown = popup->NativeWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(ZxProbe::IsShown(shown));

  ASSERT_TRUE(MoveOnto(*helped));
  ASSERT_TRUE(PumpUntil([shown] { return ZxProbe::IsShown(shown); }));
  // Half the width in and 12 below the window, where the X server has it:
  // the display puts pop-ups by where the frame's client area really is on
  // the X screen.
  const POINT xClient = ZxProbe::ClientOriginOnX(frame);
  const ZcPoint corner(xClient.x + 20 + 98, xClient.y + 40 + 22 + 12);
  RECT placed{};
  EXPECT_TRUE(PumpUntil([&] {
    placed = ZxProbe::GeometryOnX(shown);
    return placed.left == corner.x && placed.top == corner.y;
  }));
  EXPECT_EQ(placed.left, corner.x);
  EXPECT_EQ(placed.top, corner.y);
  EXPECT_EQ(placed.right - placed.left, popup->Size().Value().x);
  EXPECT_GT(popup->Size().Value().x, 8);
  // A window of its own, below the control as the X server has it.
  EXPECT_NE(shown, frame);
  EXPECT_GE(placed.top, xClient.y + 40 + 22);
  EXPECT_GE(placed.left, xClient.x + 20);
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(ZxProbe::KeyboardFocusOnX(), frame);
  EXPECT_EQ(GetActiveWindow(), frame);
  ZxProbe::SaveScreenshot(ZcTestOutputPath("gtk-popup-help.png"));

  ASSERT_TRUE(MoveOnto(*other));
  EXPECT_TRUE(PumpUntil([shown] { return !ZxProbe::IsShown(shown); }));
  EXPECT_EQ(ZxProbe::KeyboardFocusOnX(), frame);
}

// The pointer gone from the program's windows to the desktop (the screen's
// corner, left of and above the frame), where no move over another window
// of the program tells the window it left: the help goes, and a button no
// longer shows itself under the pointer; back over them, they show again.
// At display scales of 1 and 2 (tests_program_gtk.scale2).
TEST_F(PopupHelpOnScreenTest, ThePointerLeavingTheProgramTakesTheHelpAndTheHoverBack) {
  const HWND shown = popup->NativeWindow();
  ASSERT_NE(shown, nullptr);
  for (const int round : {1, 2}) {
    SCOPED_TRACE(round == 1 ? "the first rest" : "back over the windows");
    ASSERT_TRUE(MoveOnto(*helped, 5 + round));
    ASSERT_TRUE(PumpUntil([shown] { return ZxProbe::IsShown(shown); }));
    ASSERT_TRUE(ZxProbe::MovePointerOnScreen(0, 0));
    EXPECT_TRUE(PumpUntil([shown] { return !ZxProbe::IsShown(shown); })) << "the help stayed once the pointer left";
    ASSERT_TRUE(MoveOnto(*button, 5 + round));
    ASSERT_TRUE(PumpUntil([this] { return button->Hovered(); }));
    ASSERT_TRUE(ZxProbe::MovePointerOnScreen(0, 0));
    EXPECT_TRUE(PumpUntil([this] { return !button->Hovered(); })) << "the button stayed under the pointer";
  }
}

// A window that another covers under the resting pointer, and that comes
// on top again there (the other gone; the window manager restacking or
// placing windows does the same), has the pointer over it again with no
// move of the pointer: the control under it shows itself hovered again, and
// its help comes again.
TEST_F(PopupHelpOnScreenTest, ThePointerLeavingForAWindowOverItIsBackWhenThatGoes) {
  const HWND shown = popup->NativeWindow();
  ASSERT_NE(shown, nullptr);
  for (ZcWin* rested : std::initializer_list<ZcWin*>{button, helped}) {
    SCOPED_TRACE(rested == button ? "the button" : "the window with help");
    ASSERT_TRUE(MoveOnto(*rested));
    const auto back = [&] { return rested == button ? button->Hovered() : ZxProbe::IsShown(shown); };
    ASSERT_TRUE(PumpUntil(back));
    RECT at{};
    GetWindowRect(rested->NativeWindow(), &at);
    const HWND cover = CreateWindowExA(WS_EX_TOOLWINDOW, kFrameClass, "", WS_POPUP, at.left - 10, at.top - 10, 60,
                                       at.bottom - at.top + 20, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    ShowWindow(cover, SW_SHOWNA);
    EXPECT_TRUE(PumpUntil([&] { return ZxProbe::MappedOnTheDisplay(cover) && !back(); }))
        << "the pointer over the window that covers it did not leave it";
    DestroyWindow(cover);
    EXPECT_TRUE(PumpUntil(back)) << "the pointer over it again was not heard";
    ASSERT_TRUE(ZxProbe::MovePointerOnScreen(0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !button->Hovered() && !ZxProbe::IsShown(shown); }));
  }
}

// The pointer resting on the window's menu bar, then moved onto a control
// in one move: GTK takes the move that crosses from the menu bar into the
// drawing area for the crossing alone, and only the drawing area's enter
// tells where the pointer is. The control shows itself hovered, and the
// help of a window with help comes.
TEST_F(PopupHelpOnScreenTest, ThePointerComingFromTheMenuBarIsHeardOverTheControl) {
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&File");
  ASSERT_TRUE(SetMenu(frame, bar));
  ASSERT_TRUE(PumpUntil([this] { return !ZxProbe::MenuBarLabels(frame).empty(); }));
  const HWND shown = popup->NativeWindow();
  ASSERT_NE(shown, nullptr);
  for (ZcWin* rested : std::initializer_list<ZcWin*>{button, helped}) {
    SCOPED_TRACE(rested == button ? "the button" : "the window with help");
    // Two display pixels above the drawing area: on the menu bar.
    const int scale = ZxProbe::ScaleFactor(frame);
    const RECT client = ZxProbe::OnScreen(frame, RECT{0, 0, 0, 0});
    ASSERT_TRUE(ZxProbe::MovePointerOnScreen((client.left + 8) * scale, client.top * scale - 2));
    ASSERT_TRUE(PumpUntil([&] { return !button->Hovered() && !ZxProbe::IsShown(shown); }));
    ASSERT_TRUE(MoveOnto(*rested));
    EXPECT_TRUE(PumpUntil([&] { return rested == button ? button->Hovered() : ZxProbe::IsShown(shown); }))
        << "the pointer over it was not heard";
  }
}

}  // namespace

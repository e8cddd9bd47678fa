// Every control of the main window takes a click where the screen shows it,
// at every screen the program is tested at (the ctest entries
// tests_program_gtk.<screen>.scale<k>): the window scrolled just far enough
// to bring the control into sight, as a user scrolls to it, the control
// stands at the edge of the part shown, where a scroll bar the display
// shows as the pointer comes would take the click (the status bar's Cancel
// at 800 x 600 lay under GTK's overlay scroll bar, and a running encryption
// could not be cancelled by the mouse). The status bar's panes and buttons
// are clicked so while a file is encrypted, its Cancel last, which stops it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcProcessHandles.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcTextEventData.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/testing/Waits.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcPopupHelpWindow.h"

namespace {

constexpr char kClickPassword[] = "Tr0ub4dor&3-Horse!";

// The left presses the layer hands the windows it watches, each taken in
// place of the window (no command runs, no focus moves): which window got
// each, in order.
class PressWatch {
 public:
  PressWatch() { s_current = this; }
  ~PressWatch() {
    for (const auto& [window, proc] : m_Procs) {
      if (IsWindow(window)) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    }
    s_current = nullptr;
  }
  PressWatch(const PressWatch&) = delete;
  PressWatch& operator=(const PressWatch&) = delete;

  void Watch(HWND window) {
    if (m_Procs.count(window) != 0) return;
    m_Procs[window] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PressWatch::Proc)));
  }
  // Lets the presses of one window through to it again.
  void LetThrough(HWND window) { m_Through = window; }
  const std::vector<HWND>& Pressed() const { return m_Pressed; }

 private:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PressWatch* self = s_current;
    const WNDPROC own = self->m_Procs[window];
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_NCLBUTTONDOWN;
    if (press) self->m_Pressed.push_back(window);
    if ((press || message == WM_LBUTTONUP || message == WM_NCLBUTTONUP) && window != self->m_Through) return 0;
    return CallWindowProcA(own, window, message, wParam, lParam);
  }

  static inline PressWatch* s_current = nullptr;
  std::map<HWND, WNDPROC> m_Procs;
  std::vector<HWND> m_Pressed;
  HWND m_Through = nullptr;
};

class ClickOnScreenTest : public ManagedProgramTest {
 protected:
  HWND NativeOf(const char (&code)[5]) {
    ZcWin* found = FindWindowByEvent(*root, ZcFourCC(code));
    return found ? found->NativeWindow() : nullptr;
  }

  // The pointer on the title bar, and no help over the form or on its way.
  void PointerOffTheForm() {
    ZcWin* popup = FindWindowByClass(*root, "ZcPopupHelpWindow");
    ASSERT_TRUE(popup && popup->NativeWindow());
    const HWND help = popup->NativeWindow();
    ASSERT_TRUE(RestPointerOnTitleBar(frame));
    ASSERT_TRUE(PumpUntil([&] { return NoHelpToComeUnderThePointer() && !ZxProbe::IsShown(help); }))
        << "a help stayed over the form";
  }

  // The window scrolled from its start just far enough to show the control
  // at `at` (as much of it as the part shown holds); true once the screen
  // shows it so, with what it shows of it in `seen`.
  bool ScrolledToShow(const RECT& at, RECT& seen) {
    // Asked again where something else of the display scrolled the window
    // meanwhile (the control that took the keyboard as the window was
    // activated, brought into sight late on a busy machine), and aimed
    // anew where the part shown changed meanwhile (a scroll bar that came
    // as the window was laid out again, after a form was filled in, takes
    // its room: the place worked out before never showed the control).
    return PumpUntil([&] {
      const SIZE shown = ZxProbe::ClientPartShown(frame);
      const POINT to{LeastScroll(0, shown.cx, at.left, at.right), LeastScroll(0, shown.cy, at.top, at.bottom)};
      seen = RECT{std::max(at.left, to.x), std::max(at.top, to.y), std::min(at.right, to.x + shown.cx),
                  std::min(at.bottom, to.y + shown.cy)};
      const POINT now = ZxProbe::ClientScrolledTo(frame);
      if (now.x != to.x || now.y != to.y) ZxProbe::ScrollClientTo(frame, to.x, to.y);
      return now.x == to.x && now.y == to.y && ZxProbe::InThePartShown(frame, seen);
    });
  }

  // A left click as a user's on the control at `at` where the screen shows
  // it, at the centre of what it shows or just inside its corner toward the
  // part shown's far edges (`point`): the window scrolled to show it, the
  // pointer brought there first, and the display showing what it shows for a
  // pointer there before the press. The press is sent only while the part
  // shown still holds the point: the window manager's late framing of a
  // first window can still give it a scroll bar, which takes that edge of
  // the part shown, and the point is then looked for again. True once the
  // program has caught up with the click.
  bool ClickAsAUser(const RECT& at, bool inTheCorner, POINT& point) {
    const ZhDeadline limit;
    while (!limit.Passed()) {
      RECT seen{};
      if (!ScrolledToShow(at, seen)) return false;
      const POINT centre{(seen.left + seen.right) / 2, (seen.top + seen.bottom) / 2};
      point = inTheCorner ? POINT{std::max(centre.x, seen.right - kCornerInset),
                                  std::max(centre.y, seen.bottom - kCornerInset)}
                          : centre;
      if (!PumpUntil([&] { return ZxProbe::MovePointer(frame, point.x, point.y); }) || !ZxDisplayWait::CaughtUp())
        return false;
      if (ZxProbe::InThePartShown(frame, RECT{point.x, point.y, point.x + 1, point.y + 1}))
        return PumpUntil([&] { return ZxProbe::SimulateClick(frame, point.x, point.y, 1); }) &&
               ZxDisplayWait::CaughtUp();
    }
    return false;
  }

  // Each window of `windows` takes a click where the screen shows it, the
  // window scrolled just far enough to show it: at its centre and just
  // inside its corner toward the part shown's far edges, where the
  // display's scroll bars stand. The press reaches it or a window inside
  // it; the presses are taken from the windows but `through`'s, which gets
  // its clicks whole (clicked last).
  void ExpectEachTakesTheClick(const std::vector<std::pair<HWND, RECT>>& windows, HWND through = nullptr) {
    PressWatch watch;
    for (const auto& [window, at] : windows) watch.Watch(window);
    watch.LetThrough(through);
    for (const auto& [window, at] : windows) {
      char name[256] = {};
      GetWindowTextA(window, name, sizeof name);
      for (const bool inTheCorner : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
        const size_t before = watch.Pressed().size();
        POINT point{};
        ASSERT_TRUE(ClickAsAUser(at, inTheCorner, point))
            << "the window at " << at.left << "," << at.top << " was not brought into sight and clicked";
        const HWND got = watch.Pressed().size() > before ? watch.Pressed().back() : nullptr;
        const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
        EXPECT_TRUE(got != nullptr && (got == window || IsChild(window, got)))
            << "the window \"" << name << "\" at " << at.left << "," << at.top << " to " << at.right << ","
            << at.bottom << ", clicked at " << point.x << "," << point.y << " with the form scrolled to "
            << scrolled.x << "," << scrolled.y
            << (got == nullptr ? ": no window of the form took the press (the display's own)" : ": another took it");
      }
    }
  }

  // How far inside a window's corner its second click lands: past a text
  // box's border, which takes a press as its frame's.
  static constexpr LONG kCornerInset = 4;
};

// Every control of the main window, the window scrolled from its start just
// far enough to show it: the click where the screen shows it reaches it.
TEST_F(ClickOnScreenTest, EveryControlOfTheMainWindowTakesTheClickWhereTheScreenShowsIt) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  std::vector<std::pair<HWND, RECT>> controls;
  ShownControls(frame, frame, controls);
  ASSERT_GT(controls.size(), 20u);
  ASSERT_NO_FATAL_FAILURE(ExpectEachTakesTheClick(controls));
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// While a file is encrypted, each pane and button of the status bar takes
// a click where the screen shows it, its Cancel last: that one is let
// through, and the encryption stops, leaving no encrypted file.
TEST_F(ClickOnScreenTest, TheStatusBarTakesTheClickWhileAFileIsEncryptedAndItsCancelStopsIt) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcTempFolder files;
  const std::string plain = FormForEncryption(files, size_t{8} << 20, kClickPassword);
  ZcWin* bar = FindWindowByClass(*root, "ZcStatusBar");
  const HWND cancel = NativeOf("PGca");
  const HWND encrypt = NativeOf("UTec");
  ASSERT_TRUE(bar && bar->NativeWindow() && cancel && encrypt);

  // Clicked once the bytes have begun, on the program's thread, inside the
  // report's own pump.
  bool clicked = false;
  UiEventTap cancelled({ZcFourCC("PGca")});
  HeardEvent watch;
  watch.heard = [&] {
    ZcProgressMgr* manager = GetProgressMgr();
    if (clicked || manager->ReportCount() < 2 || manager->ReportAt(1)->Position() <= 0.0) return;
    clicked = true;
    std::vector<std::pair<HWND, RECT>> panes;
    ShownControls(frame, bar->NativeWindow(), panes);
    // Cancel last, and whole.
    const auto own = std::find_if(panes.begin(), panes.end(), [&](const auto& pane) { return pane.first == cancel; });
    ASSERT_NE(own, panes.end()) << "Cancel is not shown";
    std::rotate(own, own + 1, panes.end());
    ExpectEachTakesTheClick(panes, cancel);
    EXPECT_TRUE(PumpUntil([&] { return !cancelled.Sends().empty(); })) << "Cancel's click did not cancel";
  };
  ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), &watch, 0);
  RECT pressed{}, seen{};
  GetWindowRect(encrypt, &pressed);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&pressed), 2);
  ASSERT_TRUE(ScrolledToShow(pressed, seen));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, seen); }));
  EXPECT_TRUE(PumpUntil([&] { return clicked && GetProgressMgr()->ReportCount() == 0; }));
  ZcEventQue::Get()->RemoveRecipient(ZcFourCC("PRGr"), &watch);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(FileExists(ZcString((plain + ".zcx").c_str()))) << "the encryption ran on to its end";
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace

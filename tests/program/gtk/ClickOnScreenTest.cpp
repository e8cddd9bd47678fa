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
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/kernel/Files.h"
#include "platform/testing/Waits.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/program/gtk/ScreenPixels.h"
#include "tests/support/LockingChild.h"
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

// The sizes the layer gives a window's client area (its WM_SIZE
// messages) while this watches it.
class SizeWatch {
 public:
  explicit SizeWatch(HWND window) : m_Window(window) {
    s_current = this;
    m_Proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SizeWatch::Proc)));
  }
  ~SizeWatch() {
    if (IsWindow(m_Window)) SetWindowLongPtrA(m_Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_Proc));
    s_current = nullptr;
  }
  SizeWatch(const SizeWatch&) = delete;
  SizeWatch& operator=(const SizeWatch&) = delete;
  const std::vector<SIZE>& Heard() const { return m_Heard; }

 private:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SizeWatch* self = s_current;
    if (message == WM_SIZE) self->m_Heard.push_back(SIZE{LOWORD(lParam), HIWORD(lParam)});
    return CallWindowProcA(self->m_Proc, window, message, wParam, lParam);
  }

  static inline SizeWatch* s_current = nullptr;
  HWND m_Window;
  WNDPROC m_Proc = nullptr;
  std::vector<SIZE> m_Heard;
};

class ClickOnScreenTest : public ManagedProgramTest {
 protected:
  // The window scrolled from its start just far enough to show the control
  // at `at` (ScrolledToShow).
  bool ScrolledToShow(const RECT& at, RECT& seen) { return ::ScrolledToShow(frame, at, seen); }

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

  // The part of `at` (client coordinates) the part shown holds with the
  // window scrolled to `from`; empty where it holds none of it.
  RECT InSightFrom(const RECT& at, POINT from) const {
    const SIZE shown = ZxProbe::ClientPartShown(frame);
    return RECT{std::max(at.left, from.x), std::max(at.top, from.y), std::min<LONG>(at.right, from.x + shown.cx),
                std::min<LONG>(at.bottom, from.y + shown.cy)};
  }

  // Whether the status bar's bars (`outline`, as far across as the part
  // shown holds) come into sight, as the work that shows in them begins.
  bool BarsComeIntoSight(HWND outline) {
    RECT bars = PlaceInClient(frame, outline);
    bars.right = std::min<LONG>(bars.right, bars.left + ZxProbe::ClientPartShown(frame).cx);
    return PumpUntil([&] { return ZxProbe::InThePartShown(frame, bars); });
  }

  // Once the work that brought the status bar into sight has ended, the
  // window stands where it was scrolled when `at` (the scroll then) was
  // taken, the pointer left there resting on the control it rested on; the
  // screen shows the status bar there as it was drawn, with the work's
  // result (`result`, the last message) in its panes. A form that went back
  // where it stood before the work would leave a pointer resting on Cancel
  // on "Decrypt file", for a second click to open. Where the status line
  // (`line`) is not whole in sight there, the form moves across only, as
  // far as shows it whole (ResultsOnScreenTest holds that the move is the
  // least).
  void ExpectTheStatusBarStaysInSight(HWND bar, POINT at, const char* result) {
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    const POINT now = ZxProbe::ClientScrolledTo(frame);
    const HWND line = FindWindowBySetTextID(*root, ZcFourCC("MeTE"))->NativeWindow();
    const RECT place = PlaceInClient(frame, line);
    const auto whole = [&](POINT from) {
      const RECT seen = InSightFrom(place, from);
      return seen.left == place.left && seen.top == place.top && seen.right == place.right &&
             seen.bottom == place.bottom;
    };
    EXPECT_TRUE(now.y == at.y && (now.x == at.x || (!whole(at) && whole(now))))
        << "the window scrolled on its own from " << at.x << "," << at.y << " to " << now.x << "," << now.y
        << " as the work ended";
    ASSERT_FALSE(MessageHistory().empty());
    EXPECT_EQ(MessageHistory().back().title.StdCopy(), result);
    ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
    const RECT inSight = InSightFrom(PlaceInClient(frame, bar), now);
    ASSERT_TRUE(inSight.right > inSight.left && inSight.bottom > inSight.top) << "the status bar is out of sight";
    EXPECT_TRUE(PumpUntil([&] { return ShowsTheStatusBarAsDrawn(ZxProbe::CapturePartShown(frame), bar); }))
        << "the screen does not show the status bar where it stood";
  }

  // Whether a capture of the part shown holds all of it as the program drew
  // it.
  bool ShowsThePartShownAsDrawn(const ZxProbe::Capture& seen) const {
    const POINT now = ZxProbe::ClientScrolledTo(frame);
    const SIZE shown = ZxProbe::ClientPartShown(frame);
    const int scale = std::max(1, ZxProbe::ScaleFactor(frame));
    return seen.width > 0 &&
           ShowsAsDrawnAt(seen, frame, RECT{now.x, now.y, now.x + shown.cx, now.y + shown.cy}, 0, 0, scale);
  }

  // Whether a capture of the part shown holds what it shows of the status
  // bar `bar` as the program drew it.
  bool ShowsTheStatusBarAsDrawn(const ZxProbe::Capture& seen, HWND bar) const {
    const POINT now = ZxProbe::ClientScrolledTo(frame);
    const RECT inSight = InSightFrom(PlaceInClient(frame, bar), now);
    const int scale = std::max(1, ZxProbe::ScaleFactor(frame));
    return seen.width > 0 && inSight.right > inSight.left && inSight.bottom > inSight.top &&
           ShowsAsDrawnAt(seen, frame, inSight, (inSight.left - now.x) * scale, (inSight.top - now.y) * scale, scale);
  }

  // A left click as a user's on the control at `at` where the screen shows
  // it now, the window not scrolled first: at the centre of what it shows,
  // the pointer brought there first. True once the program has caught up
  // with the click; false where the screen does not show the control.
  bool ClickWhereItStands(const RECT& at) {
    const RECT seen = InSightFrom(at, ZxProbe::ClientScrolledTo(frame));
    if (seen.right <= seen.left || seen.bottom <= seen.top || !ZxProbe::InThePartShown(frame, seen)) return false;
    const POINT centre{(seen.left + seen.right) / 2, (seen.top + seen.bottom) / 2};
    return PumpUntil([&] { return ZxProbe::MovePointer(frame, centre.x, centre.y); }) && ZxDisplayWait::CaughtUp() &&
           PumpUntil([&] { return ZxProbe::SimulateClick(frame, centre.x, centre.y, 1); }) &&
           ZxDisplayWait::CaughtUp();
  }

  // "Encrypt file" clicked as a user; once `running` says the work named
  // `what` runs (on the program's thread, inside its report's pump), the
  // status bar's bars come into sight, and Cancel is clicked where the screen
  // shows it. The work stops with "Cancelled", and the status bar stays in
  // sight where Cancel was clicked. With `clears`, the work has written a
  // file, which it clears before it ends: as the clearing's first write
  // blocks the program, the screen shows the status bar as the program drew
  // it, saying so (rather than "Encryption" and a frozen bar).
  void ExpectCancelledWhereItStands(const char* what, const std::function<bool()>& running, bool clears) {
    SCOPED_TRACE(what);
    BlockingLook look(*this);
    ZcWin* bar = FindWindowByClass(*root, "ZcStatusBar");
    ZcWin* outline = FindWindowBySetTextID(*root, ZcFourCC("PGtm"));
    const HWND cancel = NativeOf("PGca");
    const HWND encrypt = NativeOf("UTec");
    ASSERT_TRUE(bar && bar->NativeWindow() && outline && outline->NativeWindow() && cancel && encrypt);
    bool seen = false;
    POINT scrolledAtCancel{-1, -1};
    HeardEvent watch;
    watch.heard = [&] {
      if (seen || !running()) return;
      seen = true;
      ASSERT_TRUE(BarsComeIntoSight(outline->NativeWindow()))
          << "the status bar did not come into sight as the work began";
      ASSERT_TRUE(ClickWhereItStands(PlaceInClient(frame, cancel))) << "the screen does not show Cancel";
      scrolledAtCancel = ZxProbe::ClientScrolledTo(frame);
      // Off the form, so that no help of Cancel's comes over the status bar
      // the clearing is looked at in.
      ASSERT_TRUE(RestPointerOnTitleBar(frame));
      look.bar = bar->NativeWindow();
    };
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), &watch, 0);
    RECT shown{};
    EXPECT_TRUE(ScrolledToShow(PlaceInClient(frame, encrypt), shown) &&
                PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, shown); }));
    EXPECT_TRUE(PumpUntil([&] { return seen && GetProgressMgr()->ReportCount() == 0; }));
    ZcEventQue::Get()->RemoveRecipient(ZcFourCC("PRGr"), &watch);
    ASSERT_TRUE(seen) << "the work did not run";
    if (clears) {
      EXPECT_TRUE(look.clearing.looked) << "no clearing";
      EXPECT_EQ(look.clearing.title + " | " + look.clearing.status, "Cancelling | Clearing the new file");
      EXPECT_TRUE(look.clearing.shown) << "as the clearing began, the screen did not show the status bar as drawn";
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTheStatusBarStaysInSight(bar->NativeWindow(), scrolledAtCancel, "Cancelled"));
  }

  // The program started, its form set to encrypt a file of `bytes` in
  // `files` (its name in `plain`), and its status bar (`bar`).
  void StartWithAForm(CMainApp& app, ZcTempFolder& files, size_t bytes, std::string& plain, HWND& bar) {
    ASSERT_TRUE(Started(app));
    ZcWin* found = FindWindowByClass(*root, "ZcStatusBar");
    ASSERT_TRUE(found && found->NativeWindow());
    bar = found->NativeWindow();
    plain = FormForEncryption(files, bytes, kClickPassword);
  }

  // Whether the layer has painted all it was asked to of `window` and of
  // the windows shown inside it: what it drew is what it means to show.
  static bool AllPainted(HWND window) {
    RECT pending{};
    if (GetUpdateRect(window, &pending, FALSE)) return false;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if (IsWindowVisible(child) && !AllPainted(child)) return false;
    }
    return true;
  }

  // The looks at what the screen shows from inside a step that blocks the
  // program's thread, once `bar` (the status bar) is set: at the first
  // overwrite of a file's bytes in place (the clearing of what a cancelled
  // run wrote), at the first flush to the
  // disk on that thread while work runs (a finished file's, before it gets
  // its name), and while work runs, at the first open of the file `input`
  // to read it and at the first write of a file's bytes. Each keeps the
  // status bar's title and status as the program last set them, and
  // whether the screen showed the status bar as the program drew it, with
  // nothing of it left to paint.
  struct BlockingLook : ZkFileCalls, ZcEventRecipient {
    struct Look {
      bool looked = false;
      bool shown = false;
      bool whole = false;  // all of the part shown as drawn, nothing of it left to paint
      std::string title, status;
    };
    explicit BlockingLook(const ClickOnScreenTest& test) : test(test), previous(ZkInstallFileCalls(this)) {
      for (const ZcID code : {ZcFourCC("PGti"), ZcFourCC("PGtm")}) ZcEventQue::Get()->AddRecipient(code, this, 0);
    }
    ~BlockingLook() override {
      for (const ZcID code : {ZcFourCC("PGti"), ZcFourCC("PGtm")}) ZcEventQue::Get()->RemoveRecipient(code, this);
      ZkInstallFileCalls(previous);
    }
    BlockingLook(const BlockingLook&) = delete;
    BlockingLook& operator=(const BlockingLook&) = delete;
    void LookAt(Look& look) {
      if (bar == nullptr || look.looked || std::this_thread::get_id() != program) return;
      look.looked = true;
      if (beforeLook) beforeLook();
      look.title = heardTitle;
      look.status = heardStatus;
      const ZxProbe::Capture cap = ZxProbe::CapturePartShownAsItIs(test.frame);
      look.shown = AllPainted(bar) && test.ShowsTheStatusBarAsDrawn(cap, bar);
      look.whole = AllPainted(test.frame) && test.ShowsThePartShownAsDrawn(cap);
      if (afterLook) afterLook();
    }
    int64_t WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) override {
      LookAt(clearing);
      return ZkFileCalls::WriteAt(fd, buffer, count, offset);
    }
    int OpenToRead(const std::string& path) override {
      if (path == input && GetProgressMgr()->ReportCount() > 0) LookAt(opened);
      return ZkFileCalls::OpenToRead(path);
    }
    int64_t WriteSome(int fd, const void* buffer, size_t count) override {
      if (GetProgressMgr()->ReportCount() > 0) LookAt(written);
      return ZkFileCalls::WriteSome(fd, buffer, count);
    }
    int Sync(int fd) override {
      if (GetProgressMgr()->ReportCount() > 0) LookAt(flush);
      return ZkFileCalls::Sync(fd);
    }
    ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
      const auto* text = ZcEventCast<ZcStringEventData>(payload);
      if (!query && text) (code == ZcFourCC("PGti") ? heardTitle : heardStatus) = text->text.StdCopy();
      return ZcPtr<ZcEventData>();
    }
    const ClickOnScreenTest& test;
    ZkFileCalls* previous;
    const std::thread::id program = std::this_thread::get_id();
    HWND bar = nullptr;
    std::string input;
    // What happens as the step blocks, before the look and after it.
    std::function<void()> beforeLook, afterLook;
    Look clearing, flush, opened, written;
    std::string heardTitle, heardStatus;
  };

  // A work area that leaves the window 40 of its pixels less than its
  // frame has on the screen now, said with the window manager held, and
  // the window's place told it as another program would: the window, held
  // to the work area, asks for its new size, which the manager has yet to
  // answer (let go with HoldWindowManager(false)).
  struct NewSizeAsked {
    int work = 0;       // the work area's height, in the X server's pixels
    bool said = false;  // the work area reached the program
    bool held = false;  // the window asked for its new size, its drawing held
  };
  NewSizeAsked AskANewSizeWithTheManagerHeld() const {
    NewSizeAsked asked;
    const int scale = std::max(1, ZxProbe::ScaleFactor(frame));
    const RECT frameOnX = ZxProbe::FrameOnX(frame);
    asked.work = static_cast<int>(frameOnX.bottom - frameOnX.top) - 40 * scale;
    if (!ZxProbe::HoldWindowManager(true)) {
      ADD_FAILURE() << "the window manager could not be held";
      return asked;
    }
    asked.said = ZxProbe::SayWorkAreaOfHeight(asked.work) && PumpUntil([&] {
                   return ZxProbe::WorkArea().bottom - ZxProbe::WorkArea().top <= asked.work / scale;
                 }) && ZxProbe::TellPlaceFromAnotherProgram(frame);
    asked.held = asked.said && PumpUntil([&] { return ZxProbe::DrawingHeld(frame); });
    return asked;
  }

  // How far inside a window's corner its second click lands: past a text
  // box's border, which takes a press as its frame's.
  static constexpr LONG kCornerInset = 4;

  // Whether a case looked at from inside a blocked step is taken again:
  // its look found the window manager late (come only after the program's
  // own wait for it had given up, on a busy machine: no case of the test),
  // and it has been taken fewer than four times, nothing failed yet. On
  // the fourth, the lateness fails the test.
  static bool TakenAgain(bool late, int tries) { return late && tries < 4 && !testing::Test::HasFailure(); }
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

// While a file is encrypted, each pane and button of the status bar takes a
// click where the screen shows it, its Cancel last: that one is let through,
// and the encryption stops, leaving no encrypted file; the window scrolled
// away from the status bar by the user as the encryption began stays where
// the user put it as the bytes' report begins. The status bar, brought into
// sight as an encryption begins, stays there with "Cancelled" once Cancel,
// clicked where the screen showed it, has stopped it, the window not
// scrolled; and so it does once "Encrypt file" with Use Salt has waited for
// the settings another copy of the program holds, under its report "Waiting
// for the settings", and Cancel has ended the wait. (Were the window to go
// back where it stood before the work, under the pointer left on Cancel, a
// second click there at 800 x 600 would open "Select encrypted file".)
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
  // report's own pump; before, while the encryption's report runs alone,
  // the window brought the status bar into sight and the user scrolls it
  // back to its top.
  bool scrolledAway = false;
  bool clicked = false;
  POINT scrolledAtCancel{-1, -1};
  UiEventTap cancelled({ZcFourCC("PGca")});
  ZcWin* outline = FindWindowBySetTextID(*root, ZcFourCC("PGtm"));
  ASSERT_TRUE(outline && outline->NativeWindow());
  HeardEvent watch;
  watch.heard = [&] {
    ZcProgressMgr* manager = GetProgressMgr();
    if (!scrolledAway && manager->ReportCount() == 1) {
      scrolledAway = true;
      ASSERT_TRUE(BarsComeIntoSight(outline->NativeWindow()))
          << "the status bar did not come into sight as the work began";
      ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, 0));
      ASSERT_TRUE(PumpUntil([&] {
        const POINT now = ZxProbe::ClientScrolledTo(frame);
        return now.x == 0 && now.y == 0;
      }));
      return;
    }
    if (clicked || manager->ReportCount() < 2 || manager->ReportAt(1)->Position() <= 0.0) return;
    clicked = true;
    // The bytes' report, begun beside the encryption's, leaves the window
    // where the user put it.
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    const POINT now = ZxProbe::ClientScrolledTo(frame);
    EXPECT_TRUE(now.x == 0 && now.y == 0) << "the bytes' report scrolled the window to " << now.x << "," << now.y;
    std::vector<std::pair<HWND, RECT>> panes;
    ShownControls(frame, bar->NativeWindow(), panes);
    // Cancel last, and whole.
    const auto own = std::find_if(panes.begin(), panes.end(), [&](const auto& pane) { return pane.first == cancel; });
    ASSERT_NE(own, panes.end()) << "Cancel is not shown";
    std::rotate(own, own + 1, panes.end());
    ExpectEachTakesTheClick(panes, cancel);
    scrolledAtCancel = ZxProbe::ClientScrolledTo(frame);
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
  ASSERT_TRUE(scrolledAway && clicked);
  EXPECT_FALSE(FileExists(ZcString((plain + ".zcx").c_str()))) << "the encryption ran on to its end";
  ASSERT_NO_FATAL_FAILURE(ExpectTheStatusBarStaysInSight(bar->NativeWindow(), scrolledAtCancel, "Cancelled"));

  // The same work begun again, and the wait for the settings that another
  // copy of the program holds (Use Salt, the salt read again first): Cancel
  // clicked where the screen shows it once the window has brought the
  // status bar into sight, the window not scrolled by the user.
  ASSERT_NO_FATAL_FAILURE(ExpectCancelledWhereItStands("the encryption", [] {
    ZcProgressMgr* manager = GetProgressMgr();
    return manager->ReportCount() == 2 && manager->ReportAt(1)->Position() > 0.0;
  }, true));
  ZcEventQue::Get()->Send(ZcFourCC("UTus"), nullptr, ZcMake<ZcBoolEventData>(true), false);
  {
    const ZcLockWaitLimit waits(5000);
    const ZcStoppedLockHolder copy([](const ZcStoppedLockHolder::Stop& stop) {
      const ZcPrefsFileLock lock;
      stop();
    });
    ASSERT_TRUE(copy.Stopped());
    ASSERT_NO_FATAL_FAILURE(ExpectCancelledWhereItStands("the wait for the settings", [] {
      ZcProgressMgr* manager = GetProgressMgr();
      return manager->ReportCount() == 1 && manager->ReportAt(0)->Text().StdCopy() == "Waiting for the settings";
    }, false));
  }
  EXPECT_FALSE(FileExists(ZcString((plain + ".zcx").c_str()))) << "the file was encrypted";

  // The encryption let run to its end: as the finished file's flush blocks
  // the program, the screen shows the status bar as the program drew it.
  // The window's scroll to the status bar as the work began brought its
  // title pane under the pointer left on "Encrypt file", and the pane's
  // help came over the status bar 650 ms later: on a busy machine before
  // the flush, whose look found the status bar covered. Here the help is
  // brought up every time, the pointer rested on that pane as the work
  // runs, and the pointer is then taken off the form, the help gone with
  // it, as the other looks of this test take it off first.
  {
    BlockingLook look(*this);
    look.bar = bar->NativeWindow();
    ZcWin* title = FindWindowBySetTextID(*root, ZcFourCC("PGti"));
    ZcWin* popup = FindWindowByClass(*root, "ZcPopupHelpWindow");
    ASSERT_TRUE(title && title->NativeWindow() && popup && popup->NativeWindow());
    bool helped = false;
    HeardEvent rest;
    rest.heard = [&] {
      if (helped || GetProgressMgr()->ReportCount() == 0) return;
      helped = true;
      ASSERT_TRUE(BarsComeIntoSight(outline->NativeWindow()))
          << "the status bar did not come into sight as the work began";
      const RECT pane = InSightFrom(PlaceInClient(frame, title->NativeWindow()), ZxProbe::ClientScrolledTo(frame));
      ASSERT_TRUE(pane.right > pane.left && pane.bottom > pane.top) << "the title pane is out of sight";
      const POINT centre{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2};
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(frame, centre.x, centre.y); }));
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::IsShown(popup->NativeWindow()); }))
          << "no help came over the status bar";
      ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
    };
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), &rest, 0);
    RECT shown{};
    EXPECT_TRUE(ScrolledToShow(PlaceInClient(frame, encrypt), shown) &&
                PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, shown); }));
    EXPECT_TRUE(PumpUntil([&] {
      return GetProgressMgr()->ReportCount() == 0 && FileExists(ZcString((plain + ".zcx").c_str()));
    })) << "the file was not encrypted";
    ZcEventQue::Get()->RemoveRecipient(ZcFourCC("PRGr"), &rest);
    ASSERT_TRUE(helped) << "the work did not run";
    EXPECT_TRUE(look.flush.looked && look.flush.shown)
        << "as the finished file's flush began, the screen did not show the status bar as drawn";
    EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Encryption complete - file saved");
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// Each press of the box's Yes on the next box that opens (the question
// whether to replace the text's file), from a timer while the program waits
// in the box; how many were pressed.
int s_yesPressed = 0;
void CALLBACK PressYes(HWND, UINT, UINT_PTR, DWORD) {
  if (ZxProbe::OpenBoxCount() > 0 && ZxProbe::PressBoxButton(IDYES)) ++s_yesPressed;
}

// The open chooser's name typed, the window manager is held until the
// program waits for it (HoldWindowManagerUntilAwaited), and the chooser
// answered (NameTheNewFile); whether the manager was held so.
bool s_heldAsAnswered = false;
void NameTheFileWithTheManagerBusy(HWND window, UINT message, UINT_PTR id, DWORD time) {
  const SaveChooserSeen& s = s_saveChooser;
  if (s.typed && !s_heldAsAnswered && ZxChooserProbe::TypedText() == s.name)
    s_heldAsAnswered = ZxProbe::HoldWindowManagerUntilAwaited();
  if (!s.typed || s_heldAsAnswered) NameTheNewFile(window, message, id, time);
}

// Each long step of the window is on the screen saying what it does as it
// blocks the program: from inside the step's first call that may hold it for
// seconds (the open of the file it reads, which a slow share holds; the first
// write of the text it saves), the X server's screen shows the status bar as
// the program drew it, nothing of it left to paint, with the step's title and
// status. (Drawn only at its first pump, the report would come after the open
// ("Encryption", "Decryption" and "Hashing" never showing before it), away
// from the status bar where the window scrolls to it, and the chooser's
// picture would stay over the window while the file chosen in it is opened.)
TEST_F(ClickOnScreenTest, EachLongStepIsOnTheScreenSayingWhatItDoesAsItBlocks) {
  CMainApp app(hooks);
  ZcTempFolder files{ZcChooserFolder()};  // typed into a chooser
  std::string plain;
  HWND bar = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithAForm(app, files, 256 * 1024, plain, bar));
  const std::string sealed = plain + ".zcx";
  const std::string picture = files.File("picture.png");
  {
    const std::shared_ptr<ZgPixelBuffer> pixels = ZgPixelBuffer::Create(64, 48, 32, true);
    ASSERT_TRUE(ZhWritePng(picture, *pixels));
  }
  const auto name = [](ZcID code, const std::string& path) {
    ZcEventQue::Get()->Send(code, nullptr, ZcMake<ZcStringEventData>(ZcString(path.c_str())), false);
  };
  enum class At { kOpen, kWrite };
  const struct {
    const char* what;
    std::function<void()> before;  // the form set for it
    ZcID command;
    At at;
    std::string input;  // the file it opens to read
    const char* words;  // the status bar's title and status as it blocks
    const char* outcome;
    bool afterADialog;  // answered first (the replace question, the chooser)
  } steps[] = {
      {"Encrypt file", [] {}, ZcFourCC("UTec"), At::kOpen, plain, "Encryption | ", "Encryption complete - file saved",
       false},
      {"Decrypt file", [&] { ASSERT_TRUE(DeleteFileA(plain.c_str())); name(ZcFourCC("FilB"), sealed); }, ZcFourCC("UTdc"), At::kOpen,
       sealed, "Decryption | ", "Decryption complete", false},
      {"Edit text file", [] {}, ZcFourCC("UTee"), At::kOpen, sealed, "Decryption | ", nullptr, false},
      {"Save text file", [] {}, ZcFourCC("UTes"), At::kWrite, std::string(), "Encryption | ", nullptr, true},
      {"Sha256 hash of file",
       [&] {
         s_saveChooser = SaveChooserSeen{};
         s_saveChooser.name = plain;
       },
       ZcFourCC("UThf"), At::kOpen, plain, "Hashing | ", nullptr, true},
      {"View image file",
       [&] {
         name(ZcFourCC("FilA"), picture);
         name(ZcFourCC("FilB"), picture + ".zcx");
         ZcEventQue::Get()->Send(ZcFourCC("UTec"), nullptr, ZcPtr<ZcEventData>(), false);
       },
       ZcFourCC("UTei"), At::kOpen, picture + ".zcx", "Decryption | ", nullptr, false},
  };
  // The program waits for a dialog's frame to leave the screen (300 ms)
  // before the step it answered begins; a busy machine's manager may take
  // the frame away only after that wait has given up, and the step then
  // blocks with the frame over the status bar, as it must, which is no
  // case of this test. Seen at the look (the status bar's middle under
  // another window), such a step is taken again, up to four times.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (int tries = 1;; ++tries) {
      ASSERT_NO_FATAL_FAILURE(step.before());
      ASSERT_TRUE(RestPointerOnTitleBar(frame));
      ASSERT_TRUE(PumpUntil(&NoHelpToComeUnderThePointer));
      BlockingLook look(*this);
      look.bar = bar;
      look.input = step.input;
      bool frameLeft = false, judged = false;  // at the step's first look
      look.beforeLook = [&] {
        if (judged || !step.afterADialog) return;
        judged = true;
        const RECT inSight = InSightFrom(PlaceInClient(frame, bar), ZxProbe::ClientScrolledTo(frame));
        frameLeft = inSight.right > inSight.left && inSight.bottom > inSight.top &&
                    !ZxProbe::OnTop(frame, (inSight.left + inSight.right) / 2, (inSight.top + inSight.bottom) / 2);
      };
      s_yesPressed = 0;
      const UINT_PTR chooser = SetTimer(nullptr, 0, 50, &NameTheNewFile);
      const UINT_PTR box = SetTimer(nullptr, 0, 50, &PressYes);
      ZcEventQue::Get()->Send(step.command, nullptr, ZcPtr<ZcEventData>(), false);
      KillTimer(nullptr, chooser);
      KillTimer(nullptr, box);
      const BlockingLook::Look& seen = step.at == At::kOpen ? look.opened : look.written;
      EXPECT_TRUE(seen.looked) << "the step did not block where it was looked at";
      EXPECT_EQ(seen.title + " | " + seen.status, step.words);
      if (step.outcome) {
        EXPECT_EQ(MessageHistory().back().title.StdCopy(), step.outcome);
      }
      if (TakenAgain(frameLeft, tries)) continue;
      EXPECT_FALSE(frameLeft) << "a dialog's frame stood over the status bar as the step blocked, " << tries
                              << " times";
      EXPECT_TRUE(seen.shown) << "as the step blocked, the screen did not show the status bar as drawn";
      break;
    }
    if (testing::Test::HasFailure()) break;
  }
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// A long step begun while the window manager has yet to answer the window's
// new size is on the screen saying what it does as it blocks. The window
// manager says the work area is smaller (as when a panel comes) and tells the
// window where it stands; the window, held to the work area, asks for its new
// size, and "Encrypt file" is begun, the form scrolled to its top, before the
// manager, busy, answers. Twice: the manager answers only once the step
// blocks (GTK holds the window's drawing until the answer comes in: a status
// bar brought into sight as the work begins would not be on the screen); and
// it answers while the program waits for it, the step then blocking with the
// window at its new size (drawn and scrolled at the size before, the status
// bar would stand past the window's new bottom edge, cut off). Both at
// 1024 x 600, on a busy machine, where the first window's decorations, and so
// its size, come a moment late.
TEST_F(ClickOnScreenTest, ALongStepBegunBeforeTheWindowManagerAnswersTheWindowsNewSizeIsOnTheScreen) {
  CMainApp app(hooks);
  ZcTempFolder files;
  std::string plain;
  HWND bar = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithAForm(app, files, 256 * 1024, plain, bar));
  const struct {
    const char* what;
    bool answersAsTheProgramWaits;
  } cases[] = {{"answered once the step blocks", false}, {"answered as the program waits", true}};
  // A manager let go as the program waits may answer only once the
  // program's own wait for it has given up (500 ms), on a busy machine: the
  // program then draws at the size before, as it must, and the screen
  // shows the window cut at its new size, which is no case of this test.
  // Seen at the look (the manager let go, its answer not read), the case is
  // tried again, a new size asked anew; a program that never waited leaves
  // the manager held, and is judged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int tries = 1;; ++tries) {
      DeleteFileA((plain + ".zcx").c_str());
      ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, 0));
      ASSERT_TRUE(PumpUntil([&] {
        const POINT now = ZxProbe::ClientScrolledTo(frame);
        return now.x == 0 && now.y == 0;
      }));
      ASSERT_TRUE(RestPointerOnTitleBar(frame));
      ASSERT_TRUE(PumpUntil(&NoHelpToComeUnderThePointer));
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
      const NewSizeAsked asked = AskANewSizeWithTheManagerHeld();
      const int work = asked.work;
      const bool said = asked.said, held = asked.held;
      BlockingLook look(*this);
      look.bar = bar;
      look.input = plain;
      // As the step blocks, the manager goes on: once the screen has been
      // looked at; or before, the X server having the window at its new size
      // then (a manager held longer than the window waits for it takes the
      // window's size for the user's).
      bool cut = !c.answersAsTheProgramWaits;
      bool answeredLate = false, judged = false;  // at the step's first look
      if (!c.answersAsTheProgramWaits) {
        look.afterLook = [] { ZxProbe::HoldWindowManager(false); };
      } else {
        look.beforeLook = [&] {
          if (judged) return;
          judged = true;
          answeredLate = ZxProbe::ProgramSeenWaitingForTheManager() && ZxProbe::NewSizeOnItsWay(frame);
          ZxProbe::HoldWindowManager(false);
          const ZhDeadline limit;
          while (!(cut = ZxProbe::FrameOnX(frame).bottom - ZxProbe::FrameOnX(frame).top <= work) && !limit.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
      }
      if (held && (!c.answersAsTheProgramWaits || ZxProbe::HoldWindowManagerUntilTheProgramSleeps()))
        ZcEventQue::Get()->Send(ZcFourCC("UTec"), nullptr, ZcPtr<ZcEventData>(), false);
      ASSERT_TRUE(ZxProbe::HoldWindowManager(false));
      ASSERT_TRUE(said) << "the window manager's work area was not said";
      ASSERT_TRUE(held) << "the window did not ask the window manager for its new size";
      EXPECT_TRUE(look.opened.looked) << "the step did not block where it was looked at";
      EXPECT_TRUE(PumpUntil([] { return GetProgressMgr()->ReportCount() == 0; }));
      EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Encryption complete - file saved");
      if (TakenAgain(answeredLate, tries)) continue;
      EXPECT_FALSE(answeredLate) << "the window manager answered only after the program's wait for it, " << tries
                                 << " times";
      EXPECT_TRUE(cut) << "the window manager did not give the window its new size";
      EXPECT_EQ(look.opened.title + " | " + look.opened.status, "Encryption | ");
      EXPECT_TRUE(look.opened.shown) << "as the step blocked, the screen did not show the status bar as drawn";
      break;
    }
    if (testing::Test::HasFailure()) break;
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// A window manager slower to answer a new size than the program waits for it:
// the work goes on meanwhile, and the window keeps the size it asked for
// (were GTK's size, still the one before, taken for the user's resize, the
// work area's hold would undo it and the window be resized to and fro at
// every pump, about every 16 ms, for as long as the manager is held). Twice:
// the step begun at once, and begun once the program has been busy past the
// moment its own resize should have arrived (500 ms), as on a busy machine.
// (Were the wait for the manager to use up that time, GTK's size before would
// be taken past it for the user's resize, which the work area's hold undoes,
// asking anew and waiting again at every pump: the encryption would stall for
// as long as the manager is held.) The manager is let go at the plain limit,
// so that a stalled step ends.
TEST_F(ClickOnScreenTest, WorkGoesOnWhileTheWindowManagerHasYetToAnswerANewSize) {
  const struct {
    const char* what;
    int busyMs;
  } cases[] = {{"begun at once", 0}, {"begun once the program was busy past its resize's moment", 700}};
  CMainApp app(hooks);
  ZcTempFolder files;
  std::string plain;
  HWND bar = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithAForm(app, files, 4 * 1024, plain, bar));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA((plain + ".zcx").c_str());
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    const NewSizeAsked asked = AskANewSizeWithTheManagerHeld();
    auto sizes = std::make_unique<SizeWatch>(frame);
    std::atomic<bool> finished{false}, letGo{false};
    std::thread limit([&] {
      const ZhDeadline deadline;
      while (!finished && !deadline.Passed()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!finished) {
        letGo = true;
        ZxProbe::HoldWindowManager(false);
      }
    });
    if (asked.held) {
      // The program's own work, not the display's: nothing is pumped.
      std::this_thread::sleep_for(std::chrono::milliseconds(c.busyMs));
      ZcEventQue::Get()->Send(ZcFourCC("UTec"), nullptr, ZcPtr<ZcEventData>(), false);
      PumpUntil([&] { return GetProgressMgr()->ReportCount() == 0; });
    }
    const bool whileHeld = !letGo;
    finished = true;
    limit.join();
    const std::vector<SIZE> heard = sizes->Heard();
    sizes.reset();
    ASSERT_TRUE(ZxProbe::HoldWindowManager(false));
    ASSERT_TRUE(asked.said) << "the window manager's work area was not said";
    ASSERT_TRUE(asked.held) << "the window did not ask the window manager for its new size";
    EXPECT_TRUE(whileHeld) << "the encryption stalled until the window manager answered";
    EXPECT_TRUE(heard.empty()) << "the window was resized " << heard.size() << " times while the window manager had "
                               << "yet to answer, first to " << (heard.empty() ? 0 : heard.front().cx) << " x "
                               << (heard.empty() ? 0 : heard.front().cy) << " (the size before taken for the user's)";
    EXPECT_TRUE(PumpUntil([&] { return GetProgressMgr()->ReportCount() == 0; }));
    EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Encryption complete - file saved");
    if (testing::Test::HasFailure()) break;
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The chooser of the file "Sha256 hash of file" reads, answered while the
// window manager, busy, has yet to take the chooser's frame off the screen:
// the step begins once the frame has gone, and as it blocks in the open of
// the file the screen shows the whole part of the window in sight as the
// program drew it, where the chooser stood too. The window manager goes on
// only once the program waits for it: a step that did not wait blocked
// with the chooser's frame still over the window.
TEST_F(ClickOnScreenTest, AChoosersFrameIsOffTheWindowAsTheStepItChoseForBlocks) {
  CMainApp app(hooks);
  ZcTempFolder files{ZcChooserFolder()};  // typed into a chooser
  std::string plain;
  HWND bar = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithAForm(app, files, 256 * 1024, plain, bar));
  // A manager let go as the program waits may come to the frame only once
  // the program's own wait for it has given up (300 ms), on a busy
  // machine: the step then blocks with the frame still there, which is no
  // case of this test. Seen at the look (the manager let go, the frame
  // still shown), the step is chosen again; a program that never waited
  // leaves the manager held, and is judged.
  for (int tries = 1;; ++tries) {
    s_saveChooser = SaveChooserSeen{};
    s_saveChooser.name = plain;
    s_heldAsAnswered = false;
    ASSERT_TRUE(RestPointerOnTitleBar(frame));
    ASSERT_TRUE(PumpUntil(&NoHelpToComeUnderThePointer));
    BlockingLook look(*this);
    look.bar = bar;
    look.input = plain;
    bool cameLate = false, judged = false;  // at the step's first look
    look.beforeLook = [&] {
      if (!judged) cameLate = ZxProbe::ProgramSeenWaitingForTheManager() && ZxProbe::AwaitedFrameShown();
      judged = true;
    };
    const UINT_PTR chooser = SetTimer(nullptr, 0, 50, &NameTheFileWithTheManagerBusy);
    // The thread that lets the manager go watches the X server beside the
    // program's, never through Xlib (which two threads share safely only
    // after XInitThreads).
    ZxProbe::CountXlibCallsOffThisThread();
    ZcEventQue::Get()->Send(ZcFourCC("UThf"), nullptr, ZcPtr<ZcEventData>(), false);
    KillTimer(nullptr, chooser);
    ASSERT_TRUE(ZxProbe::HoldWindowManager(false));  // its thread joined
    ASSERT_TRUE(s_heldAsAnswered) << "the chooser was not answered with the window manager held";
    EXPECT_EQ(ZxProbe::XlibCallsOffTheCountingThread(), 0) << "Xlib was called off the program's thread";
    EXPECT_TRUE(look.opened.looked) << "the step did not block where it was looked at";
    EXPECT_EQ(look.opened.title + " | " + look.opened.status, "Hashing | ");
    if (TakenAgain(cameLate, tries)) continue;
    EXPECT_FALSE(cameLate) << "the window manager came to the chooser's frame only after the program's wait for it, "
                           << tries << " times";
    EXPECT_TRUE(look.opened.whole) << "as the step blocked, the screen did not show the window as drawn (the "
                                      "chooser's frame over it, or its picture left where it stood)";
    break;
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace

// The windows the main window owns (Program Update, the Image View) on the
// display, under a window manager: each is placed from its owner's window as
// the X server has it, never from a window another program destroyed; and a
// dialog opened from one stands over it and centres on it, though the
// program names the main window as the dialog's owner.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "app/ZcProcessHandles.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/mfc/AfxIds.h"
#include "tests/platform/gtk/OwnedWindowPlace.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/WinTimerIDs.h"
#include "ui/win/ZcWin.h"

namespace {

// What a box or dialog showed once it was on the screen, and where; it is
// answered with `answer`, or closed as the window manager closes it (0).
struct DialogSeen {
  int answer = 0;
  bool seen = false;
  HWND owner = nullptr;
  RECT place{0, 0, 0, 0};
  // Looked at once the display has caught up, as the box stands then.
  std::function<void()> look;
};
DialogSeen s_dialog;

void CALLBACK LookAtTheDialog(HWND, UINT, UINT_PTR, DWORD) {
  DialogSeen& d = s_dialog;
  if (d.seen || ZxProbe::OpenBoxCount() == 0 || !ZxProbe::FocusOpenDialog()) return;
  d.seen = true;
  EXPECT_TRUE(ZxDisplayWait::CaughtUp());
  d.owner = ZxProbe::OpenDialogOwner();
  d.place = ZxProbe::OpenDialogOnX();
  if (d.look) d.look();
  if (d.answer != 0) {
    ZxProbe::PressBoxButton(d.answer);
  } else {
    ZxProbe::CloseBoxFromDisplay();
  }
}

// Where the window manager puts a window of the size of `dialog` centred on
// `window` (both as the X server has them), as far as the screen holds it:
// give or take the decorations, its title bar above all.
POINT CentredOn(const RECT& window, const RECT& dialog) {
  const LONG width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
  const LONG left = (window.left + window.right - width) / 2, top = (window.top + window.bottom - height) / 2;
  return POINT{std::clamp<LONG>(left, 0, std::max<LONG>(0, GetSystemMetrics(SM_CXSCREEN) - width)),
               std::clamp<LONG>(top, 0, std::max<LONG>(0, GetSystemMetrics(SM_CYSCREEN) - height))};
}

// The program's close asks about the editor's unsaved text: not kept.
void CloseWithoutTheText(CMainApp& app, HWND frame) {
  s_dialog = DialogSeen{};
  s_dialog.answer = IDNO;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &LookAtTheDialog);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  KillTimer(nullptr, timer);
}

// Under a window manager, and without one (where the window stays wherever
// it is put).
class OwnerGoneOnScreenTest : public ProgramWindowsTest, public testing::WithParamInterface<bool> {};

// The main window destroyed by another program, with unsaved text in the
// editor: while the program asks about the text, the main window has no
// window on the X server, and Program Update, placed by the program in that
// turn (before the display has read the destroy), stays where it stood: the
// place read from the destroyed window (0, 0), or the owner's window taken
// for none, moved it (to the screen's corner), and a move coming back late
// would be taken for the user's. Cancel brings the main window back:
// Program Update stands by it as the layer places it, and opened again by
// the user it does too.
TEST_P(OwnerGoneOnScreenTest, ProgramUpdateIsPlacedOnlyFromAMainWindowTheServerHas) {
  std::optional<WindowManagerOn> manager;
  if (GetParam()) {
    manager.emplace();
    ASSERT_TRUE(manager->Started());
  }
  CMainApp app(hooks);
  const HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  auto* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  const HWND update = WindowOfControl(*root, kUpdateRunCode);
  ASSERT_NE(update, nullptr);
  // Away from the screen's corner, where a window manager may not have put it.
  SetWindowPos(frame, nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(PumpUntil([&] { return OnTheScreen(frame) && ZxProbe::OnScreen(frame, RECT{0, 0, 0, 0}).left >= 150; }));
  ZcEventQue::Get()->Send(ZcFourCC("UTte"), nullptr, ZcMake<ZcStringEventData>(ZcString("notes not saved")), false);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ChooseMenuItem(frame, 32150); }));  // Help, "Update program..."
  ASSERT_TRUE(PumpUntil([&] { return OnTheScreen(update); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  const RECT before = ZxProbe::GeometryOnX(update);
  const POINT beside = Beside(update, frame);
  ShowWindow(update, SW_HIDE);
  ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(update); }));

  s_dialog = DialogSeen{};
  s_dialog.answer = IDCANCEL;
  RECT during{};
  s_dialog.look = [&] { during = ZxProbe::GeometryOnX(update); };
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &LookAtTheDialog);
  ASSERT_TRUE(ZxProbe::DestroyFromAnotherProgram(frame));
  ShowWindow(update, SW_SHOWNA);
  EXPECT_TRUE(PumpUntil([&] { return s_dialog.seen && OnTheScreen(frame) && OnTheScreen(update); }))
      << "the main window did not come back";
  KillTimer(nullptr, timer);
  EXPECT_EQ(during.left, before.left) << "while the main window had no window, Program Update stood at " << during.left
                                      << "," << during.top << ", not at " << before.left << "," << before.top;
  EXPECT_EQ(during.top, before.top);
  EXPECT_TRUE(StandsBeside(update, frame, beside));

  ShowWindow(update, SW_HIDE);
  ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(update); }));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ChooseMenuItem(frame, 32150); }));
  ASSERT_TRUE(PumpUntil([&] { return OnTheScreen(update); }));
  EXPECT_TRUE(StandsBeside(update, frame, beside)) << "opened again";
  CloseWithoutTheText(app, frame);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, OwnerGoneOnScreenTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "UnderAWindowManager" : "WithoutOne");
                         });

using OwnedWindowsOnScreenTest = ManagedProgramTest;

// A window the main window owns, hidden and at once moved (the program's
// pop-up help goes as the window scrolls under the pointer, and is placed
// again from the scrolled main window), comes back where it was moved once
// it is shown again: the move reached the display before the window manager
// had let go of the hidden window, landed inside the frame it was taking
// away, and the help came back far above its control.
TEST_F(OwnedWindowsOnScreenTest, AWindowMovedAsItIsHiddenComesBackWhereItWasMoved) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcWin* help = FindWindowByClass(*root, "ZcPopupHelpWindow");
  ASSERT_TRUE(help && help->NativeWindow());
  const struct {
    const char* name;
    HWND window;
  } cases[] = {{"the pop-up help", help->NativeWindow()}, {"Program Update", WindowOfControl(*root, kUpdateRunCode)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.window, nullptr);
    ShowWindow(c.window, SW_SHOWNA);
    ASSERT_TRUE(PumpUntil([&] { return OnTheScreen(c.window); }));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    const POINT beside = Beside(c.window, frame);
    RECT at{};
    GetWindowRect(c.window, &at);
    ShowWindow(c.window, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::IsShown(c.window); }));
    SetWindowPos(c.window, nullptr, at.left + 40, at.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(c.window); }));
    ShowWindow(c.window, SW_SHOWNA);
    ASSERT_TRUE(PumpUntil([&] { return OnTheScreen(c.window); }));
    EXPECT_TRUE(StandsBeside(c.window, frame, beside));
    ShowWindow(c.window, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(c.window); }));
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// A shown window of the frame's with help, on the frame's own surface.
ZcWin* ControlWithHelp(ZcWin& window, HWND frame) {
  for (const ZcPtr<ZcWin>& entry : window.ChildWindows().List()) {
    ZcWin* child = entry.Get();
    if (child == nullptr || !child->Shown().Value() || child->NativeWindow() == nullptr ||
        GetAncestor(child->NativeWindow(), GA_ROOT) != frame)
      continue;
    if (!child->PopupHelp().Value().IsEmpty()) return child;
    if (ZcWin* found = ControlWithHelp(*child, frame)) return found;
  }
  return nullptr;
}

// Set by a timer of the help's delay that a test started.
bool s_helpsDelayPassed = false;

void CALLBACK HelpsDelayPassed(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  s_helpsDelayPassed = true;
}

// An earlier run left the pointer resting on a control with help, and the
// frame started again at its stored place comes up under it. The start takes
// the pointer off the program before the test acts: no help comes at a time
// of its own, over what a test waits for or acts on (else a help the test hid
// could come back at once and stay, where a loaded machine holds the test
// past the help's delay). A help on its way would have had its timer set as
// the frame came up under the pointer, before the test's own timer of the
// same delay: the layer hands out the timer that came due first, so once the
// test's has fired and the program has caught up, that help is on the screen.
TEST_F(OwnedWindowsOnScreenTest, AFrameStartedUnderTheRestingPointerBringsNoHelp) {
  {
    CMainApp app(hooks);
    ASSERT_TRUE(Started(app));
    ZcWin* helped = ControlWithHelp(*root, frame);
    ASSERT_NE(helped, nullptr) << "no control with help in the frame";
    RECT at{};
    GetWindowRect(helped->NativeWindow(), &at);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(frame, at.left + 2, at.top + 2); }));
    ASSERT_TRUE(PumpUntil([&] { return ZcWin::HoveredWindow() == helped; }));
    ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
    EXPECT_EQ(app.Run(), 0);
  }
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  EXPECT_TRUE(NoHelpToComeUnderThePointer()) << ZcWin::HoveredWindow()->PopupHelp().Value().Std();
  ZcWin* help = FindWindowByClass(*root, "ZcPopupHelpWindow");
  ASSERT_TRUE(help && help->NativeWindow());
  s_helpsDelayPassed = false;
  ASSERT_NE(SetTimer(nullptr, 0, kHoverDelayMs, &HelpsDelayPassed), 0u);
  ASSERT_TRUE(PumpUntil([] { return s_helpsDelayPassed; }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_FALSE(ZxProbe::IsShown(help->NativeWindow())) << "a help came at a time of its own";
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// A dialog opened from a window the main window owns stands over that
// window (GTK's transient for it) and centres on it, where the program
// names the main window as its owner: the Image View's print dialog, and
// Program Update's folder chooser. In every run of the program in a process,
// not only the first: the print module keeps its print dialog from one run
// to the next, and one made with the first run's main window stood over none
// (that window gone) in the next.
TEST_F(OwnedWindowsOnScreenTest, ADialogOpenedFromAnOwnedWindowCentresOnIt) {
  for (const char* run : {"the first run", "the next run"}) {
    SCOPED_TRACE(run);
    CMainApp app(hooks);
    ASSERT_TRUE(Started(app));
    struct OpenedFrom {
      const char* name;
      std::function<bool()> show;
      ZcID window;  // a control of the window
      ZcID button;  // what opens the dialog
    };
    const OpenedFrom cases[] = {
        {"the Image View's Print", [] { return ShowPicture(320, 240, RGB(200, 40, 40)); }, ZcFourCC("QVpr"),
         ZcFourCC("QVpr")},
        {"Program Update's folder chooser", [this] { return ZxProbe::ChooseMenuItem(frame, 32150); },
         kUpdateRunCode, kUpdateChooseFolderCode},
    };
    for (const OpenedFrom& c : cases) {
      SCOPED_TRACE(c.name);
      const HWND window = WindowOfControl(*root, c.window);
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(PumpUntil(c.show));
      ASSERT_TRUE(PumpUntil([&] { return OnTheScreen(window) && ActiveWithTheKeyboardInSight(window); }));
      s_dialog = DialogSeen{};
      const UINT_PTR timer = SetTimer(nullptr, 0, 50, &LookAtTheDialog);
      ASSERT_TRUE(ClickControl(*root, c.button));
      EXPECT_TRUE(PumpUntil([] { return s_dialog.seen && ZxProbe::OpenBoxCount() == 0; }));
      KillTimer(nullptr, timer);
      EXPECT_EQ(s_dialog.owner, window) << "the main window is " << frame;
      const POINT centred = CentredOn(ZxProbe::GeometryOnX(window), s_dialog.place);
      EXPECT_NEAR(s_dialog.place.left, centred.x, 8) << "the main window's centre is "
                                                     << ZxProbe::GeometryOnX(frame).left;
      EXPECT_NEAR(s_dialog.place.top, centred.y, 24);
      ShowWindow(window, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(window); }));
    }
    ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
    EXPECT_EQ(app.Run(), 0);
  }
}

// What a look from inside a window's own loop (About, a box) found of the
// help once that window was on the screen: `opened` names the window
// (null until it is there), `close` closes it again.
struct HelpOverIt {
  bool looking = false;
  bool seen = false;
  bool helpShown = false;
  HWND help = nullptr;
  std::function<HWND()> opened;
  std::function<void(HWND)> close;
};
HelpOverIt s_over;

// Whether the help is on the display, once the program and the display
// have caught up: drawn over what the user looks at.
bool HelpOnTheDisplay(HWND help) { return ZxDisplayWait::CaughtUp() && ZxProbe::MappedOnTheDisplay(help); }

void CALLBACK LookForTheHelpOverIt(HWND, UINT, UINT_PTR, DWORD) {
  HelpOverIt& o = s_over;
  if (!o.looking || o.seen) return;
  const HWND window = o.opened();
  if (window == nullptr) return;
  o.seen = true;
  o.helpShown = HelpOnTheDisplay(o.help);
  o.close(window);
}

// About open over `frame`, once it is on the screen.
HWND AboutOver(HWND frame) {
  const HWND about = LayerDialogOver(frame);
  return about != nullptr && OnTheScreen(about) ? about : nullptr;
}

// The control with help of the frame nearest the top-left corner of what
// the screen shows of it: away from the middle, where a window opened over
// the frame stands and would take the pointer's place.
ZcWin* CornerControlWithHelp(ZcWin& window, HWND frame, ZcWin* nearest = nullptr) {
  for (const ZcPtr<ZcWin>& entry : window.ChildWindows().List()) {
    ZcWin* child = entry.Get();
    if (child == nullptr || !child->Shown().Value() || child->NativeWindow() == nullptr ||
        GetAncestor(child->NativeWindow(), GA_ROOT) != frame)
      continue;
    const auto distance = [frame](ZcWin& control) {
      const RECT at = PlaceInClient(frame, control.NativeWindow());
      return ZxProbe::InThePartShown(frame, at) ? at.left + at.top : LONG{1} << 30;
    };
    if (!child->PopupHelp().Value().IsEmpty() && (nearest == nullptr || distance(*child) < distance(*nearest)))
      nearest = child;
    nearest = CornerControlWithHelp(*child, frame, nearest);
  }
  return nearest;
}

// A control's help on the screen, the pointer resting on the control, and a
// window opened the way the user opens it without moving the pointer (from
// the menu by its keys, the program's own steps): once that window is on the
// screen, the help is gone from it (rather than stay over Program Update and
// About), and stays gone while that window is open. Program Update and the
// Image View, which the main window owns; About, in its own loop; the
// question the main window's close asks about unsaved text, a box of the
// desktop's; and About over Program Update, whose control's help shows.
TEST_F(OwnedWindowsOnScreenTest, NoHelpStaysOverAWindowOpenedAfterIt) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcEventQue::Get()->Send(ZcFourCC("UTte"), nullptr, ZcMake<ZcStringEventData>(ZcString("notes not saved")), false);
  ProgramWindows windows;
  ASSERT_TRUE(FoundProgramWindows(*root, windows));
  const HWND help = windows.help, update = windows.update, view = windows.view;
  const HWND main = frame;
  const auto hide = [](HWND window) { ShowWindow(window, SW_HIDE); };
  const struct {
    const char* name;
    HWND under;                    // the window whose control's help shows
    std::function<bool()> open;
    std::function<HWND()> opened;  // the window, once it is on the screen
    std::function<void(HWND)> close;
  } cases[] = {
      {"Program Update", main, [main] { return ZxProbe::ChooseMenuItem(main, 32150); },
       [update] { return OnTheScreen(update) ? update : nullptr; }, hide},
      {"the Image View", main, [] { return ShowPicture(320, 240, RGB(40, 160, 40)); },
       [view] { return OnTheScreen(view) ? view : nullptr; }, hide},
      {"About", main, [main] { return ZxProbe::ChooseMenuItem(main, ID_APP_ABOUT); }, [main] { return AboutOver(main); },
       [](HWND window) { ZxProbe::CloseFromDisplay(window); }},
      {"the question about the unsaved text", main, [main] { return ZxProbe::CloseFromDisplay(main); },
       [main] { return ZxProbe::OpenBoxCount() > 0 && ZxProbe::FocusOpenDialog() ? main : nullptr; },
       [](HWND) { ZxProbe::PressBoxButton(IDCANCEL); }},
      // The help of Program Update's OK, About opened from the main window's
      // menu.
      {"About over Program Update", update, [main] { return ZxProbe::ChooseMenuItem(main, ID_APP_ABOUT); },
       [main] { return AboutOver(main); }, [](HWND window) { ZxProbe::CloseFromDisplay(window); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.under != frame) {
      // Moved to the work area's corner, out of the way of About, which
      // centres on the main window (it would take the pointer's place).
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ChooseMenuItem(frame, 32150); }));
      ASSERT_TRUE(PumpUntil([&] { return OnTheScreen(c.under) && ActiveWithTheKeyboardInSight(c.under); }));
      const RECT work = ZxProbe::WorkArea();
      SetWindowPos(c.under, nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      const int scale = std::max(1, ZxProbe::ScaleFactor(frame));
      ASSERT_TRUE(PumpUntil([&] {
        const RECT placed = ZxProbe::FrameOnX(c.under);
        return placed.left <= (work.left + 8) * scale && placed.top <= (work.top + 40) * scale;
      })) << "Program Update was not moved to the work area's corner";
    }
    ZcWin* control = c.under == frame ? CornerControlWithHelp(*root, frame) : FindWindowByEvent(*root, ZcFourCC("PPok"));
    ASSERT_TRUE(control && !control->PopupHelp().Value().IsEmpty()) << "no control with help in sight";
    const RECT at = PlaceInClient(c.under, control->NativeWindow());
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(c.under, at.left + 3, at.top + 3); }));
    ASSERT_TRUE(PumpUntil([&] { return ZcWin::HoveredWindow() == control && ZxProbe::MappedOnTheDisplay(help); }))
        << "the help of \"" << control->PopupHelp().Value().StdCopy() << "\" did not come";
    s_over = HelpOverIt{};
    s_over.looking = true;
    s_over.help = help;
    s_over.opened = c.opened;
    s_over.close = c.close;
    // Looked at from inside the window's own loop where it runs one, else
    // from here; closed again either way.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &LookForTheHelpOverIt);
    ASSERT_TRUE(PumpUntil(c.open));
    EXPECT_TRUE(PumpUntil([] { return s_over.seen; })) << "the window did not come";
    KillTimer(nullptr, timer);
    s_over.looking = false;
    EXPECT_FALSE(s_over.helpShown) << "the help stayed on the screen over the window opened after it";
    ASSERT_TRUE(PumpUntil([] { return ZxProbe::OpenBoxCount() == 0 && AboutOver(FrameWindowHandle) == nullptr; }));
    ASSERT_TRUE(RestPointerOnTitleBar(c.under));
    ASSERT_TRUE(PumpUntil([&] { return NoHelpToComeUnderThePointer() && !ZxProbe::MappedOnTheDisplay(help); }));
    if (c.under != frame) {
      ShowWindow(c.under, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(c.under); }));
    }
  }
  CloseWithoutTheText(app, frame);
}

}  // namespace

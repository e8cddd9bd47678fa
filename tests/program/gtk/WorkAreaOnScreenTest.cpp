// The program's windows in a work area smaller than their layouts, under a
// window manager: another program's panels along the top and the bottom of
// the screen, or a display scale of 2 (the ctest entry tests_program_gtk.scale2, where
// the screen in the display's units is smaller than the main window's
// layout). Each window stays inside the work area, its layer keeps the
// layout whole, and every control is reachable by scrolling the window to
// it; a size stored smaller than the layout does not cut the next start's.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "filetools/ZcProgramUpdate.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcButton.h"
#include "ui/controls/ZcPopupHelpWindow.h"
#include "ui/win/ZcWin.h"

namespace {

// The work area's height the panels leave at a scale of 1: smaller than
// the main window's layout and than Program Update's.
constexpr int kWorkAreaHeight = 340;

bool AtDoubleScale() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale != nullptr && std::string(scale) == "2";
}

// The window of the layout whose native window is `hwnd`, null when none is.
ZcWin* LayoutWindowOf(ZcWin& window, HWND hwnd) {
  if (window.NativeWindow() == hwnd) return &window;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (ZcWin* found = child ? LayoutWindowOf(*child, hwnd) : nullptr) return found;
  }
  return nullptr;
}

// The window has settled inside the work area (the display's units, which
// the scale divides the X server's by), its drawing area the layer's client
// area, and the part of it shown inside the window; where not, what it
// stands at.
testing::AssertionResult SettledInside(HWND window, const RECT& work) {
  RECT client{};
  GetClientRect(window, &client);
  const SIZE area = ZxProbe::ClientSizeShown(window);
  const SIZE part = ZxProbe::ClientPartShown(window);
  const int scale = std::max(1, ZxProbe::ScaleFactor(window));
  const RECT placed = ZxProbe::GeometryOnX(window);
  const bool mapped = ZxProbe::MappedOnTheDisplay(window);
  if (mapped && area.cx == client.right && area.cy == client.bottom && placed.left / scale >= work.left &&
      placed.top / scale >= work.top && placed.right / scale <= work.right && placed.bottom / scale <= work.bottom &&
      part.cx <= (placed.right - placed.left) / scale && part.cy <= (placed.bottom - placed.top) / scale) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << (mapped ? "mapped" : "not mapped") << ", placed at " << placed.left << ","
                                     << placed.top << " to " << placed.right << "," << placed.bottom
                                     << " (X server's pixels, scale " << scale << "), the work area "
                                     << work.left << "," << work.top << " to " << work.right << "," << work.bottom
                                     << "; drawing area " << area.cx << " x " << area.cy << ", client area "
                                     << client.right << " x " << client.bottom << ", part shown " << part.cx
                                     << " x " << part.cy;
}

// The window inside the work area, its layer's client area holding its
// layout whole, and every control in sight once the window is scrolled to
// it (as much of it as the part shown holds).
void ExpectEveryControlReachable(ZcWin& root, HWND window, const RECT& work) {
  testing::AssertionResult settled = testing::AssertionSuccess();
  ZxDisplayWait::Until([&] {
    settled = SettledInside(window, work);
    return static_cast<bool>(settled);
  });
  EXPECT_TRUE(settled);
  RECT client{};
  GetClientRect(window, &client);
  if (ZcWin* layout = LayoutWindowOf(root, window)) {
    const ZcPoint least = layout->LeastClientSize();
    EXPECT_GE(client.right, least.x);
    EXPECT_GE(client.bottom, least.y);
  }
  std::vector<std::pair<HWND, RECT>> controls;
  ShownControls(window, window, controls);
  ASSERT_FALSE(controls.empty());
  const SIZE shown = ZxProbe::ClientPartShown(window);
  for (const auto& [control, at] : controls) {
    ASSERT_TRUE(ZxProbe::ScrollClientTo(window, at.left, at.top));
    const RECT seen{at.left, at.top, at.left + std::min<LONG>(at.right - at.left, shown.cx),
                    at.top + std::min<LONG>(at.bottom - at.top, shown.cy)};
    EXPECT_TRUE(ZxProbe::InThePartShown(window, seen))
        << "the control at " << at.left << "," << at.top << " (" << at.right - at.left << " x "
        << at.bottom - at.top << ") of a client area of " << client.right << " x " << client.bottom
        << " is out of reach; the window shows " << shown.cx << " x " << shown.cy;
  }
  ASSERT_TRUE(ZxProbe::ScrollClientTo(window, 0, 0));
}

// Whether the window manager has activated the window, the X keyboard is in
// it and a control of it has taken the keyboard and been brought into
// sight, where the display came to that; then the display has caught up
// (the layer's client area settled at its layout's size, which a scroll
// made before would be clamped to).
bool ActivatedWithTheKeyboard(HWND frame) {
  const bool activated = ZxDisplayWait::Until([frame] {
    return ActiveWithTheKeyboardInSight(frame) && ZxProbe::KeyboardFocusOnX() == frame &&
           ZxProbe::FocusBroughtIntoSight(frame);
  });
  return activated && ZxDisplayWait::CaughtUp();
}

// The lowest button of the main window, below the part shown, takes a
// real click once the window is scrolled to it.
void ExpectTheLowestButtonTakesAClick(ZcWin& root, HWND frame) {
  ZcWin* button = FindWindowByEvent(root, ZcFourCC("UTht"));
  ASSERT_TRUE(button && button->NativeWindow());
  // The window manager takes a click on a window it has not yet activated
  // for itself. Activated first, then scrolled: the control that takes the
  // keyboard as the window is activated is scrolled into sight, which would
  // move the button away from under the click.
  ASSERT_TRUE(ActivatedWithTheKeyboard(frame));
  RECT at{};
  GetWindowRect(button->NativeWindow(), &at);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
  EXPECT_FALSE(ZxProbe::InThePartShown(frame, at)) << "the button was in sight unscrolled";
  ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, at.top));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ASSERT_TRUE(ZxProbe::InThePartShown(frame, at));
  UiEventTap tap({ZcFourCC("UTht")});
  ASSERT_TRUE(ZxDisplayWait::Until([&] { return ZxProbe::ClickAtCentre(frame, at); }));
  EXPECT_TRUE(ZxDisplayWait::Until([&] { return !tap.Sends().empty(); })) << "the click did not reach the button";
  ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, 0));
}

// What a control that took the keyboard needs in sight: a box that takes
// typing its caret, with the box from its top-left corner to the caret where
// the part shown holds that, and its whole height where it holds that (so
// that the editor, wider or taller than a small screen, moves nothing to show
// the caret it already shows); any other control whole.
RECT NeededInSight(HWND window, HWND control, const RECT& at, SIZE shown) {
  ZuTextInputTarget typing;
  if (!ZuTextInputCaret(typing) || typing.topLevel != window || GetFocus() != control) return at;
  RECT needed = typing.caret;
  if (needed.right - at.left <= shown.cx) needed.left = at.left;
  if (needed.bottom - at.top <= shown.cy) needed.top = at.top;
  if (at.bottom - at.top <= shown.cy) needed.bottom = at.bottom;
  return needed;
}

// A control that took the keyboard with the window scrolled to `before`
// moves nothing where the part shown held any of it; out of sight, it comes
// into sight as far as it needs, by the least scroll that shows that; a
// scroll across that can show the form's left edge too goes there, not a
// few pixels past it, where the left column's labels lose their first
// letters. Counted in `outOfSight` when it was out of sight before.
void ExpectScrolledIntoSight(HWND window, HWND control, POINT before, int& outOfSight) {
  RECT at{};
  GetWindowRect(control, &at);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
  const SIZE shown = ZxProbe::ClientPartShown(window);
  const bool inSight = at.right > before.x && at.left < before.x + shown.cx && at.bottom > before.y &&
                       at.top < before.y + shown.cy;
  const RECT needed = inSight ? RECT{std::max(at.left, before.x), std::max(at.top, before.y),
                                     std::min<LONG>(at.right, before.x + shown.cx),
                                     std::min<LONG>(at.bottom, before.y + shown.cy)}
                              : NeededInSight(window, control, at, shown);
  POINT least{LeastScroll(before.x, shown.cx, needed.left, needed.right),
              LeastScroll(before.y, shown.cy, needed.top, needed.bottom)};
  if (least.x != before.x && needed.right <= shown.cx) least.x = 0;
  if (least.x != before.x || least.y != before.y) ++outOfSight;
  const RECT seen{needed.left, needed.top, needed.left + std::min<LONG>(needed.right - needed.left, shown.cx),
                  needed.top + std::min<LONG>(needed.bottom - needed.top, shown.cy)};
  POINT scrolled{};
  EXPECT_TRUE(ZxDisplayWait::Until([&] {
    scrolled = ZxProbe::ClientScrolledTo(window);
    return scrolled.x == least.x && scrolled.y == least.y && ZxProbe::InThePartShown(window, seen);
  }))
      << "the control at " << at.left << "," << at.top << " (" << at.right - at.left << " x " << at.bottom - at.top
      << ") took the keyboard scrolled to " << before.x << "," << before.y << "; scrolled to " << scrolled.x << ","
      << scrolled.y << ", not " << least.x << "," << least.y << ", showing " << shown.cx << " x " << shown.cy;
}

class WorkAreaOnScreenTest : public ProgramWindowsTest {
 protected:
  void TearDown() override {
    m_Manager.reset();
    ZxProbe::ReleasePanels();
    ProgramWindowsTest::TearDown();
  }

  // The work area smaller than the layouts: at a scale of 2 the screen's
  // own, at a scale of 1 what panels along the top and the bottom leave.
  // The panels come before the window manager, which takes their edges of
  // the screen as it starts.
  static bool ReservePanel() {
    return AtDoubleScale() || ZxProbe::LeaveWorkAreaOfHeight(kWorkAreaHeight);
  }
  static bool WorkAreaShrunk(RECT& work) {
    if (!PumpUntil([] { return ZxProbe::WorkArea().bottom - ZxProbe::WorkArea().top < 600; })) return false;
    work = ZxProbe::WorkArea();
    return true;
  }
  // A window manager giving windows that smaller work area (`work`), until
  // the test ends.
  bool InASmallWorkArea(RECT& work) {
    if (!ReservePanel()) return false;
    m_Manager = std::make_unique<WindowManagerOn>();
    return m_Manager->Started() && WorkAreaShrunk(work);
  }
  // The program started there, its main window settled inside the work
  // area; null where it did not.
  HWND StartInside(CMainApp& app, const RECT& work) {
    const HWND frame = Start(app);
    const bool settled = frame != nullptr && PumpUntil([&] { return static_cast<bool>(SettledInside(frame, work)); });
    return settled ? frame : nullptr;
  }

  // The main window's stored outer size, from the settings file (`saved`);
  // 0 x 0 where the run stored none (nothing then cuts the next start).
  static ZcPoint StoredFrameSize(std::string& saved) {
    ZcString prefs;
    GetPrefsFilePath(prefs);
    saved = ZcReadTestFile(prefs.StdCopy());
    const size_t pos = saved.find("Obj(MWin)");
    if (pos == std::string::npos) return ZcPoint();
    const size_t rect = saved.find("Pos(", pos);
    int left = 0, top = 0, right = 0, bottom = 0;
    if (rect == std::string::npos ||
        std::sscanf(saved.c_str() + rect, "Pos(%d,%d,%d,%d)", &left, &top, &right, &bottom) != 4)
      return ZcPoint();
    return ZcPoint(right - left + 1, bottom - top + 1);
  }

 private:
  std::unique_ptr<WindowManagerOn> m_Manager;
};

// The main window, Program Update and the Image View: each inside the
// work area and scrolled to every control; the lowest button of the main
// window ("Sha256 hash of text", below the window's bottom edge until
// scrolled to) takes a real click. The size the run stores holds the
// layout whole.
TEST_F(WorkAreaOnScreenTest, EveryControlOfEachWindowIsReachable) {
  RECT work{};
  ASSERT_TRUE(InASmallWorkArea(work)) << "the work area reaches " << ZxProbe::WorkArea().bottom;
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  if (AtDoubleScale()) {
    EXPECT_EQ(ZxProbe::ScaleFactor(frame), 2);
  }
  auto* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ZcWin* update = FindWindowByEvent(*root, kUpdateRunCode);
  ZcWin* picture = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
  ASSERT_TRUE(update && update->NativeWindow() && picture && picture->NativeWindow());
  struct Shown {
    const char* name;
    HWND window;
    std::function<bool()> show;
  };
  const Shown windows[] = {
      {"the main window", frame, [] { return true; }},
      {"Program Update", GetAncestor(update->NativeWindow(), GA_ROOT),
       [frame] { return ZxProbe::ChooseMenuItem(frame, 32150); }},  // Help, "Update program..."
      {"the Image View", GetAncestor(picture->NativeWindow(), GA_ROOT), [] {
         ZcEventQue::Get()->Send(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
         return true;
       }},
  };
  for (const Shown& shown : windows) {
    SCOPED_TRACE(shown.name);
    ASSERT_TRUE(PumpUntil(shown.show));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::IsShown(shown.window) && ZxProbe::DrawCount(shown.window) > 0; }));
    ExpectEveryControlReachable(*root, shown.window, work);
    if (shown.window == frame) {
      ASSERT_NO_FATAL_FAILURE(ExpectTheLowestButtonTakesAClick(*root, frame));
    } else {
      ShowWindow(shown.window, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(shown.window); }));
    }
  }

  const ZcPoint least = root->LeastClientSize();
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  std::string saved;
  const ZcPoint stored = StoredFrameSize(saved);
  if (stored.x != 0 || stored.y != 0) {
    EXPECT_GE(stored.x, least.x) << saved;
    EXPECT_GE(stored.y, least.y) << saved;
  }
}

// A size stored smaller than the layout (as a run on a smaller screen, or
// at another display scale, stored it) does not cut the next start's: the
// layer's client area holds the layout whole, and the window inside the
// work area scrolls it.
TEST_F(WorkAreaOnScreenTest, ASizeStoredSmallerThanTheLayoutDoesNotCutIt) {
  RECT work{};
  ASSERT_TRUE(InASmallWorkArea(work)) << "the work area reaches " << ZxProbe::WorkArea().bottom;
  ZcString prefs;
  GetPrefsFilePath(prefs);
  std::ofstream(prefs.StdCopy(), std::ios::binary)
      << "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n\t\tZcWindowPref { Obj(MWin) "
         "Pos(0,0,640,320) }\r\n\t\tZcWindowPref { Obj(RWin) Pos(0,0,300,200) }\r\n\t}\r\n}\r\nEND\r\n";
  ForgetPrefsFolder();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  auto* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ExpectEveryControlReachable(*root, frame, work);
  ZcWin* picture = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
  ASSERT_TRUE(picture && picture->NativeWindow());
  const HWND view = GetAncestor(picture->NativeWindow(), GA_ROOT);
  ZcEventQue::Get()->Send(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::IsShown(view) && ZxProbe::DrawCount(view) > 0; }));
  {
    SCOPED_TRACE("the Image View");
    ExpectEveryControlReachable(*root, view, work);
  }
  const ZcPoint least = root->LeastClientSize();
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  std::string saved;
  const ZcPoint stored = StoredFrameSize(saved);
  EXPECT_GE(stored.x, least.x) << saved;
  EXPECT_GE(stored.y, least.y) << saved;
}

// Tab walks the main window's controls from the first, the window scrolled
// to its top: each control that takes the keyboard out of sight comes into
// sight as far as it needs (a box its caret), by the least scroll that
// shows that, the "Sha256 ..." buttons below the window's bottom edge
// included; one the screen shows any of moves nothing (the editor beside
// the Image View's place, a box cut at the screen's edge). The window
// scrolled away by the user, a control the program gives the keyboard
// comes into sight too.
TEST_F(WorkAreaOnScreenTest, TheControlThatTakesTheKeyboardIsScrolledIntoSight) {
  RECT work{};
  ASSERT_TRUE(InASmallWorkArea(work)) << "the work area reaches " << ZxProbe::WorkArea().bottom;
  CMainApp app(hooks);
  const HWND frame = StartInside(app, work);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(PumpUntil([frame] { return ZxProbe::KeyboardFocusOnX() == frame; }));
  const HWND first = GetFocus();
  ASSERT_TRUE(first != nullptr && IsChild(frame, first));
  std::set<HWND> reached{first};
  int outOfSight = 0;
  for (int presses = 0; presses < 60; ++presses) {
    const HWND before = GetFocus();
    // A text editor keeps Tab for itself.
    if (GetWindowLongA(before, GWL_STYLE) & ES_MULTILINE) break;
    const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
    ASSERT_TRUE(PumpUntil([frame] { return ZxProbe::PressKey(frame, "Tab"); }));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() != before; })) << "Tab did not move the keyboard on";
    if (!reached.insert(GetFocus()).second) break;  // round to the first again
    ExpectScrolledIntoSight(frame, GetFocus(), scrolled, outOfSight);
  }
  EXPECT_GT(outOfSight, 0) << "Tab reached no control out of sight";

  RECT client{};
  GetClientRect(frame, &client);
  ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, client.right, client.bottom));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientScrolledTo(frame).y > 0; }));
  const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
  // Scrolled to the end, the screen shows none of the first control, or
  // part of it where the client area is little larger than the part shown
  // (1920 x 1080 at a scale of 2): it comes into sight, or moves nothing.
  const RECT firstAt = PlaceInClient(frame, first);
  const SIZE shown = ZxProbe::ClientPartShown(frame);
  const bool firstOutOfSight = firstAt.bottom <= scrolled.y || firstAt.right <= scrolled.x ||
                               firstAt.top >= scrolled.y + shown.cy || firstAt.left >= scrolled.x + shown.cx;
  const int before = outOfSight;
  SetFocus(first);
  ExpectScrolledIntoSight(frame, first, scrolled, outOfSight);
  EXPECT_EQ(outOfSight, before + (firstOutOfSight ? 1 : 0));

  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The program's one pop-up help window.
ZcWin* PopupHelpOf(ZcWin& window) {
  if (dynamic_cast<ZcPopupHelpWindow*>(&window) != nullptr) return &window;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (ZcWin* found = child ? PopupHelpOf(*child) : nullptr) return found;
  }
  return nullptr;
}

// With the main window scrolled, the pop-ups opened from its controls stand
// by where the screen shows the control now: the pop-up help 12 below the
// lowest button, and a drop-down list just below its face, or just above it
// where the screen ends below (the face's place in the unscrolled client
// area lies lower, past the screen's end at a display scale of 2).
TEST_F(WorkAreaOnScreenTest, PopUpsStandByTheirControlAsTheScreenShowsItNow) {
  RECT work{};
  ASSERT_TRUE(InASmallWorkArea(work)) << "the work area reaches " << ZxProbe::WorkArea().bottom;
  CMainApp app(hooks);
  const HWND frame = StartInside(app, work);
  ASSERT_NE(frame, nullptr);
  auto* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ZcWin* popup = PopupHelpOf(*root);
  ZcWin* button = FindWindowByEvent(*root, ZcFourCC("UTht"));
  ASSERT_TRUE(popup && popup->NativeWindow() && button && button->NativeWindow());
  // Scrolled to the button only once the activation's scroll to the control
  // that takes the keyboard is over: it would take the button from under
  // the pointer.
  ASSERT_TRUE(ActivatedWithTheKeyboard(frame));
  RECT at{};
  GetWindowRect(button->NativeWindow(), &at);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
  ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, at.top));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientScrolledTo(frame).y > 0 && ZxProbe::InThePartShown(frame, at); }));
  {
    SCOPED_TRACE("the pop-up help");
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(frame, (at.left + at.right) / 2, (at.top + at.bottom) / 2); }));
    const HWND help = popup->NativeWindow();
    ASSERT_TRUE(PumpUntil([help] { return ZxProbe::IsShown(help); }));
    RECT face{}, placed{};
    EXPECT_TRUE(PumpUntil([&] {
      face = ZxProbe::OnScreen(frame, at);
      placed = ZxProbe::OnScreen(help, RECT{0, 0, 0, 0});
      return placed.top == face.bottom + 12;
    })) << "the pop-up help at " << placed.top << ", the button's bottom edge at " << face.bottom;
    EXPECT_GE(placed.left, face.left);
    EXPECT_LT(placed.left, face.right);
    // Scrolled a little with the help shown, the button still under the
    // resting pointer: the help goes along with it.
    const LONG before = ZxProbe::ClientScrolledTo(frame).y;
    ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, before - 6));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientScrolledTo(frame).y == before - 6; }));
    ASSERT_TRUE(ZxProbe::IsShown(help));
    EXPECT_TRUE(PumpUntil([&] {
      face = ZxProbe::OnScreen(frame, at);
      placed = ZxProbe::OnScreen(help, RECT{0, 0, 0, 0});
      return placed.top == face.bottom + 12;
    })) << "scrolled, the pop-up help at " << placed.top << ", the button's bottom edge at " << face.bottom;
  }

  // A drop-down list where its face lies above the part shown's bottom edge
  // by a little more than the list's height.
  RECT client{};
  GetClientRect(frame, &client);
  const SIZE shown = ZxProbe::ClientPartShown(frame);
  const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
  const HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 6,
                                     scrolled.y + shown.cy - 130, 160, 150, frame, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  for (const char* item : {"Blowfish", "Twofish", "Serpent"})
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  RECT faceInClient{};
  GetWindowRect(combo, &faceInClient);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&faceInClient), 2);
  ASSERT_TRUE(ZxProbe::InThePartShown(frame, faceInClient));
  SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
  HWND list = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    list = GetCapture();
    return list != nullptr && ZxProbe::IsShown(list);
  }));
  {
    SCOPED_TRACE("the drop-down list");
    RECT items{}, face{}, placed{};
    GetClientRect(list, &items);
    const int screenBottom = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_TRUE(PumpUntil([&] {
      face = ZxProbe::OnScreen(frame, faceInClient);
      placed = ZxProbe::OnScreen(list, items);
      const bool below = face.bottom + items.bottom <= screenBottom;
      return placed.left == face.left && (below ? placed.top == face.bottom : placed.bottom == face.top);
    })) << "the list at " << placed.left << "," << placed.top << "-" << placed.bottom << ", the face at " << face.left
        << "," << face.top << "-" << face.bottom << " on a screen ending at " << screenBottom;
  }
  SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
  DestroyWindow(combo);

  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// --- The screen as it is ----------------------------------------------------
//
// The ctest entries tests_program_gtk.<width>x<height>.scale<k> run these on
// screens of 1024 x 600 and 1920 x 1080 at display scales 1 and 2 (and the
// other entries on their own screen): whatever part of a window the screen
// holds, its whole layout is laid out as designed, painted, and reached by
// scrolling it in both directions, by the wheel and by the keyboard.

// Every window of the layout below `window` that has a native window and is
// shown lies whole inside its parent's client area, and no two such siblings
// overlap: the layout stands as designed (no child moved to keep it on a
// small screen lies over its neighbour). Counts the windows seen.
void ExpectLayoutStandsWhole(ZcWin& window, int& seen) {
  std::vector<std::pair<ZcWin*, RECT>> placed;
  RECT inside{};
  if (window.NativeWindow()) GetClientRect(window.NativeWindow(), &inside);
  for (const ZcPtr<ZcWin>& entry : window.ChildWindows().List()) {
    ZcWin* child = entry.Get();
    if (!child || child->IsFramed(true) || !child->Shown().Value() || !child->NativeWindow()) continue;
    if (!IsWindowVisible(child->NativeWindow())) continue;
    ++seen;
    RECT at{};
    GetWindowRect(child->NativeWindow(), &at);
    MapWindowPoints(nullptr, window.NativeWindow(), reinterpret_cast<POINT*>(&at), 2);
    const std::string name = child->Text().Value().StdCopy() + "/" + child->Title().Value().StdCopy();
    EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= inside.right && at.bottom <= inside.bottom)
        << "\"" << name << "\" at " << at.left << "," << at.top << " to " << at.right << "," << at.bottom
        << " lies outside its parent's " << inside.right << " x " << inside.bottom;
    for (const auto& [other, there] : placed) {
      const bool apart = at.right <= there.left || there.right <= at.left || at.bottom <= there.top ||
                         there.bottom <= at.top;
      EXPECT_TRUE(apart) << "\"" << name << "\" at " << at.left << "," << at.top << " overlaps \""
                         << other->Text().Value().Std() << "\" at " << there.left << "," << there.top;
    }
    placed.emplace_back(child, at);
    ExpectLayoutStandsWhole(*child, seen);
  }
}

// Whether a capture of the screen holds a square of `side` pixels that is
// all black, where nothing painted (the frame's first erase is black);
// where it does, `at` is its top-left corner. Squares are looked for on a
// grid of half their side, so every black area twice as large is found.
bool HoldsAnUnpaintedSquare(const ZxProbe::Capture& capture, int side, POINT& at) {
  const auto black = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(capture.width) + static_cast<size_t>(x)) * 4;
    return capture.rgba[i] == 0 && capture.rgba[i + 1] == 0 && capture.rgba[i + 2] == 0;
  };
  for (int top = 0; top + side <= capture.height; top += side / 2) {
    for (int left = 0; left + side <= capture.width; left += side / 2) {
      bool all = true;
      for (int y = top; y < top + side && all; ++y)
        for (int x = left; x < left + side && all; ++x) all = black(x, y);
      if (all) {
        at = POINT{left, top};
        return true;
      }
    }
  }
  return false;
}

// Whether the window and every window in it have painted all that was
// asked of them (into the window's picture that the display shows).
bool NothingLeftToPaint(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child) && !NothingLeftToPaint(child)) return false;
  }
  return true;
}

// Whether a capture at a display scale of `scale` shows each of the
// window's pixels as a square of that many of the screen's, left out a
// margin at the right and the bottom, where GTK may draw a scroll bar of
// its own; where it does not, `at` is the first square that is not.
bool ShowsWholeSquares(const ZxProbe::Capture& capture, int scale, POINT& at) {
  const auto pixel = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(capture.width) + static_cast<size_t>(x)) * 4;
    return std::array<uint8_t, 3>{capture.rgba[i], capture.rgba[i + 1], capture.rgba[i + 2]};
  };
  const int margin = 16 * scale;
  for (int top = 0; top + scale <= capture.height - margin; top += scale) {
    for (int left = 0; left + scale <= capture.width - margin; left += scale) {
      for (int y = top; y < top + scale; ++y) {
        for (int x = left; x < left + scale; ++x) {
          if (pixel(x, y) == pixel(left, top)) continue;
          at = POINT{left, top};
          return false;
        }
      }
    }
  }
  return true;
}

// Where the part shown starts when it shows the client area's end.
POINT ScrollEnd(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const SIZE shown = ZxProbe::ClientPartShown(window);
  return POINT{std::max<LONG>(0, client.right - shown.cx), std::max<LONG>(0, client.bottom - shown.cy)};
}

// The first button with help in the layout below `window`, shown; null
// where there is none.
ZcButton* ButtonWithHelp(ZcWin& window) {
  auto* button = dynamic_cast<ZcButton*>(&window);
  if (button && !button->PopupHelp().Value().IsEmpty() && button->NativeWindow() &&
      IsWindowVisible(button->NativeWindow()))
    return button;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (ZcButton* found = child ? ButtonWithHelp(*child) : nullptr) return found;
  }
  return nullptr;
}

// The pointer rests on a button of the window, scrolled into sight: its
// help comes, and the button shows itself under the pointer. Moved off the
// window onto its title bar, where no move over another window of the
// program tells the button, the pointer takes both back.
void ExpectTheHelpGoesWithThePointer(ZcWin& root, HWND window) {
  ZcWin* popup = PopupHelpOf(root);
  ZcWin* layout = LayoutWindowOf(root, window);
  ZcButton* button = layout ? ButtonWithHelp(*layout) : nullptr;
  ASSERT_TRUE(popup && popup->NativeWindow() && button) << "no button with help";
  RECT at{};
  GetWindowRect(button->NativeWindow(), &at);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
  ASSERT_TRUE(ZxProbe::ScrollClientTo(window, at.left, at.top));
  ASSERT_TRUE(ZxDisplayWait::Until([&] { return ZxProbe::InThePartShown(window, at); }));
  const HWND help = popup->NativeWindow();
  ASSERT_TRUE(ZxDisplayWait::Until(
      [&] { return ZxProbe::MovePointer(window, (at.left + at.right) / 2, (at.top + at.bottom) / 2); }));
  EXPECT_TRUE(ZxDisplayWait::Until([&] { return ZxProbe::IsShown(help) && button->Hovered(); }))
      << "the help did not come";
  ASSERT_TRUE(RestPointerOnTitleBar(window));
  EXPECT_TRUE(ZxDisplayWait::Until([&] { return !ZxProbe::IsShown(help) && !button->Hovered(); }))
      << "the help stayed once the pointer left";
  ASSERT_TRUE(ZxProbe::ScrollClientTo(window, 0, 0));
}

// The window scrolled over its whole client area, part by part (one part
// on from the last, the last one at the end): at each place the screen
// shows every pixel of the part painted, and at a display scale of 2 as a
// whole square. The pointer rests off the window first: over a control, it
// brings the control's help, a window of its own over the part shown.
void ExpectEveryPixelPainted(HWND window) {
  ASSERT_TRUE(RestPointerOnTitleBar(window));
  for (LONG y = 0;;) {
    for (LONG x = 0;;) {
      const POINT before = ZxProbe::ClientScrolledTo(window);
      const int64_t frames = ZxProbe::FramesPainted(window);
      ASSERT_TRUE(ZxProbe::ScrollClientTo(window, x, y));
      ASSERT_TRUE(ZxDisplayWait::Until([&] {
        const POINT now = ZxProbe::ClientScrolledTo(window);
        const POINT end = ScrollEnd(window);
        const bool moved = now.x != before.x || now.y != before.y;
        return now.x == std::min(x, end.x) && now.y == std::min(y, end.y) &&
               (!moved || ZxProbe::FramesPainted(window) > frames) && NothingLeftToPaint(window);
      }))
          << "not scrolled to " << x << "," << y << " and painted: at " << ZxProbe::ClientScrolledTo(window).x << ","
          << ZxProbe::ClientScrolledTo(window).y << ", all painted " << NothingLeftToPaint(window);
      // What is still to be drawn of it reaches the screen first, and
      // nothing stands over it.
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
      ZxProbe::Capture seen;
      ASSERT_TRUE(ZxDisplayWait::Until([&] {
        seen = ZxProbe::CapturePartShown(window);
        return seen.width > 0;
      })) << "another window stays over the part shown";
      const SIZE shown = ZxProbe::ClientPartShown(window);
      ASSERT_TRUE(seen.width > 0 && shown.cx > 0);
      // The display's, not the capture's width over the part's: the
      // capture ends at the screen's edge, which a window may run past by
      // a pixel.
      const int scale = std::max(1, ZxProbe::ScaleFactor(window));
      RECT client{};
      GetClientRect(window, &client);
      POINT at{};
      EXPECT_FALSE(HoldsAnUnpaintedSquare(seen, 8 * scale, at))
          << "scrolled to " << x << "," << y << ", the screen shows black at " << x + at.x / scale << ","
          << y + at.y / scale << " of a client area of " << client.right << " x " << client.bottom;
      EXPECT_TRUE(scale == 1 || ShowsWholeSquares(seen, scale, at))
          << "scrolled to " << x << "," << y << ", the pixel at " << x + at.x / scale << "," << y + at.y / scale
          << " is not a whole square of " << scale << " x " << scale << " on the screen";
      const POINT end = ScrollEnd(window);
      if (x >= end.x) break;
      x = std::min(x + shown.cx, end.x);
    }
    const POINT end = ScrollEnd(window);
    if (y >= end.y) break;
    y = std::min(y + ZxProbe::ClientPartShown(window).cy, end.y);
  }
  ASSERT_TRUE(ZxProbe::ScrollClientTo(window, 0, 0));
}

// The program on the screen as the test's X server has it, under a window
// manager, nothing else taking part of it.
class ScreenSizeOnScreenTest : public ManagedProgramTest {
 protected:
  // The main window, Program Update, the Image View and the message window,
  // and how the user shows each (the message window as a notice shows it).
  struct Shown {
    const char* name;
    HWND window;
    std::function<bool()> show;
    const char* picture;  // the screenshot's name
  };
  std::vector<Shown> ProgramWindows() {
    ZcWin* update = FindWindowByEvent(*root, kUpdateRunCode);
    ZcWin* picture = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
    ZcWin* message = FindWindowByEvent(*root, ZcFourCC("MEok"));
    if (!update || !update->NativeWindow() || !picture || !picture->NativeWindow() || !message ||
        !message->NativeWindow())
      return {};
    return {{"the main window", frame, [] { return true; }, "main"},
            {"Program Update", GetAncestor(update->NativeWindow(), GA_ROOT),
             [this] { return ZxProbe::ChooseMenuItem(frame, 32150); }, "update"},  // Help, "Update program..."
            {"the Image View", GetAncestor(picture->NativeWindow(), GA_ROOT),
             [] {
               ZcEventQue::Get()->Send(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
               return true;
             },
             "view"},
            {"the message window", GetAncestor(message->NativeWindow(), GA_ROOT),
             [] {
               ZcEventQue::Get()->Send(ZcFourCC("MEsh"), nullptr, ZcMake<ZcBoolEventData>(true), false);
               return true;
             },
             "message"}};
  }
};

// Each window of the program: its layout stands whole as designed in the
// layer's client area, which the window scrolls to every control, the help
// a control brings goes with the pointer, and the screen shows every pixel
// of it painted wherever it is scrolled.
TEST_F(ScreenSizeOnScreenTest, EachWindowsWholeLayoutStandsPaintedAndInReach) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  const std::vector<Shown> windows = ProgramWindows();
  ASSERT_EQ(windows.size(), 4u);
  const RECT work = ZxProbe::WorkArea();
  for (const Shown& shown : windows) {
    SCOPED_TRACE(shown.name);
    ASSERT_TRUE(PumpUntil(shown.show));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::IsShown(shown.window) && ZxProbe::DrawCount(shown.window) > 0; }));
    ASSERT_NO_FATAL_FAILURE(ExpectEveryControlReachable(*root, shown.window, work));
    ZcWin* layout = LayoutWindowOf(*root, shown.window);
    ASSERT_NE(layout, nullptr);
    int seen = 0;
    ExpectLayoutStandsWhole(*layout, seen);
    EXPECT_GT(seen, 5);
    ASSERT_NO_FATAL_FAILURE(ExpectTheHelpGoesWithThePointer(*root, shown.window));
    ASSERT_NO_FATAL_FAILURE(ExpectEveryPixelPainted(shown.window));
    // The screen as it shows the window at its start, for a look.
    const char* screen = std::getenv("XVFB_SCREEN");
    const std::string picture = std::string("layout-") + shown.picture + "-" + (screen ? screen : "1280x1024") +
                                "-scale" + std::to_string(ZxProbe::ScaleFactor(shown.window)) + ".png";
    ZxProbe::SaveScreenshot(ZcTestOutputPath(picture.c_str()));
    if (shown.window != frame) {
      ShowWindow(shown.window, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(shown.window); }));
    }
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// A size stored narrower than the main window's layout (as a run on a smaller
// screen, or at another display scale, stored it): laid out at that size as
// it was read, squeezed below its least size, the layout would lose its
// windows' places and sizes for good, and at a display scale of 2 the window
// would go on resizing itself without end. The layout stands whole as
// designed.
TEST_F(ScreenSizeOnScreenTest, ASizeStoredNarrowerThanTheLayoutLeavesItWhole) {
  ZcString prefs;
  GetPrefsFilePath(prefs);
  std::ofstream(prefs.StdCopy(), std::ios::binary)
      << "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n\t\tZcWindowPref { Obj(MWin) "
         "Pos(0,0,300,250) }\r\n\t}\r\n}\r\nEND\r\n";
  ForgetPrefsFolder();
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  int seen = 0;
  ExpectLayoutStandsWhole(*root, seen);
  EXPECT_GT(seen, 5);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// One notch of the wheel at a point of the client area (button 4 up, 5
// down, 6 left, 7 right, as X has them), with Shift held where asked; true
// once the window's scroll has moved, false where it had not by the
// waits' limit (asked only where the window has further to go).
bool WheelMoves(HWND window, POINT at, int button, bool withShift) {
  const POINT before = ZxProbe::ClientScrolledTo(window);
  const auto shift = [window](bool press) {
    return ZxDisplayWait::Until([&] { return ZxProbe::KeyAtFocus(window, "Shift_L", press); });
  };
  if (withShift && !shift(true)) return false;
  const bool sent = ZxDisplayWait::Until([&] { return ZxProbe::SimulateClick(window, at.x, at.y, button); });
  const bool released = !withShift || shift(false);
  return sent && released && ZxDisplayWait::Until([&] {
           const POINT now = ZxProbe::ClientScrolledTo(window);
           return now.x != before.x || now.y != before.y;
         });
}

// The wheel over the main window's controls (a caption, a text box, a
// button: none of them scrolls anything of its own) scrolls the window that
// shows only part of its client area: turned down to the end and back up;
// tilted, or turned with Shift, across to the end and back. Over the
// editor, which scrolls its own text, the window stays where it is.
TEST_F(ScreenSizeOnScreenTest, TheWheelOverTheControlsScrollsTheWindowBothWays) {
  CMainApp app(hooks);
  // Once the activation's scroll to the control with the keyboard is over.
  ASSERT_TRUE(Started(app));
  ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, 0));
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::ClientScrolledTo(frame).y == 0; }));
  const SIZE shown = ZxProbe::ClientPartShown(frame);
  const auto centreOf = [&](ZcID code) {
    ZcWin* found = FindWindowByEvent(*root, code);
    RECT at{};
    if (found && found->NativeWindow()) {
      GetWindowRect(found->NativeWindow(), &at);
      MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
    }
    return POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
  };
  const struct {
    const char* over;
    POINT at;
  } places[] = {
      {"the Keys caption", POINT{200, 80}},
      {"the password box", centreOf(ZcFourCC("UTpw"))},
      {"the Copy salt button", centreOf(ZcFourCC("UTcs"))},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.over);
    ASSERT_TRUE(place.at.x > 0 && place.at.x < shown.cx && place.at.y > 0 && place.at.y < shown.cy);
    // The pointer stays where it is on the screen; the client area moves
    // under it (over other controls of the left panel, or the editor
    // across, which has no bar across).
    const auto under = [&] {
      const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
      return POINT{place.at.x + scrolled.x, place.at.y + scrolled.y};
    };
    int notches = 0;
    while (ZxProbe::ClientScrolledTo(frame).y < ScrollEnd(frame).y && notches++ < 100) {
      ASSERT_TRUE(WheelMoves(frame, under(), 5, false)) << "turned down, stayed at " << ZxProbe::ClientScrolledTo(frame).y;
    }
    EXPECT_EQ(ZxProbe::ClientScrolledTo(frame).y, ScrollEnd(frame).y);
    while (ZxProbe::ClientScrolledTo(frame).y > 0 && notches++ < 200) {
      ASSERT_TRUE(WheelMoves(frame, under(), 4, false)) << "turned up, stayed at " << ZxProbe::ClientScrolledTo(frame).y;
    }
    EXPECT_EQ(ZxProbe::ClientScrolledTo(frame).y, 0);
    for (const bool tilted : {true, false}) {
      while (ZxProbe::ClientScrolledTo(frame).x < ScrollEnd(frame).x && notches++ < 300) {
        ASSERT_TRUE(WheelMoves(frame, under(), tilted ? 7 : 5, !tilted))
            << (tilted ? "tilted right" : "turned down with Shift") << ", stayed at " << ZxProbe::ClientScrolledTo(frame).x;
      }
      EXPECT_EQ(ZxProbe::ClientScrolledTo(frame).x, ScrollEnd(frame).x);
      while (ZxProbe::ClientScrolledTo(frame).x > 0 && notches++ < 400) {
        ASSERT_TRUE(WheelMoves(frame, under(), tilted ? 6 : 4, !tilted))
            << (tilted ? "tilted left" : "turned up with Shift") << ", stayed at " << ZxProbe::ClientScrolledTo(frame).x;
      }
      EXPECT_EQ(ZxProbe::ClientScrolledTo(frame).x, 0);
    }
    EXPECT_EQ(ZxProbe::ClientScrolledTo(frame).y, 0);
  }

  // Over the editor, wherever it shows, the wheel is the editor's.
  ZcWin* editor = FindWindowByEvent(*root, ZcFourCC("UTte"));
  ASSERT_TRUE(editor && editor->NativeWindow());
  std::string text;
  for (int line = 0; line < 300; ++line) text += "line " + std::to_string(line) + "\n";
  ASSERT_TRUE(SetWindowTextA(editor->NativeWindow(), text.c_str()));
  RECT at{};
  GetWindowRect(editor->NativeWindow(), &at);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
  ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, at.left, 0));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::InThePartShown(frame, RECT{at.left, at.top, at.left + 20, at.top + 20}); }));
  const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
  const auto first = [&] {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(editor->NativeWindow(), SB_VERT, &info);
    return info.nPos;
  };
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(frame, at.left + 20, at.top + 20, 5); }));
  EXPECT_TRUE(PumpUntil([&] { return first() > 0; })) << "the editor's text did not scroll";
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(ZxProbe::ClientScrolledTo(frame).y, scrolled.y);
  SetWindowTextA(editor->NativeWindow(), "");
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The main window maximised by the window manager (the size of the work
// area, whatever the layout's): its layout still stands whole, every
// control in reach, every pixel painted; restored, the same.
TEST_F(ScreenSizeOnScreenTest, AMaximisedMainWindowKeepsItsWholeLayoutInReach) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  const RECT work = ZxProbe::WorkArea();
  for (const bool maximised : {true, false}) {
    SCOPED_TRACE(maximised ? "maximised" : "restored");
    if (maximised) {
      ASSERT_TRUE(ZxProbe::MaximiseThroughWindowManager(frame));
    } else {
      ShowWindow(frame, SW_RESTORE);
    }
    ASSERT_TRUE(PumpUntil([&] { return (IsZoomed(frame) != FALSE) == maximised; }));
    ASSERT_NO_FATAL_FAILURE(ExpectEveryControlReachable(*root, frame, work));
    int seen = 0;
    ExpectLayoutStandsWhole(*root, seen);
    EXPECT_GT(seen, 5);
    ASSERT_NO_FATAL_FAILURE(ExpectEveryPixelPainted(frame));
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// Each window of the program walked by Tab (Ctrl+Tab out of the editor,
// where Tab types a tab) from its first control round to it again: every
// control of its focus order takes the keyboard in turn, and one out of
// sight comes into sight as far as it needs, by the least scroll that shows
// that.
TEST_F(ScreenSizeOnScreenTest, TabBringsEachWindowsEveryControlIntoSight) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  for (const Shown& shown : ProgramWindows()) {
    SCOPED_TRACE(shown.name);
    ASSERT_TRUE(PumpUntil(shown.show));
    ASSERT_TRUE(PumpUntil([&] { return ActiveWithTheKeyboardInSight(shown.window); }));
    ZcWin* layout = LayoutWindowOf(*root, shown.window);
    ASSERT_NE(layout, nullptr);
    std::set<HWND> order;
    for (ZcWin* control : layout->FocusOrder()) order.insert(control->NativeWindow());
    std::set<HWND> reached{GetFocus()};
    int outOfSight = 0;
    for (size_t presses = 0; presses <= order.size(); ++presses) {
      const HWND before = GetFocus();
      const POINT scrolled = ZxProbe::ClientScrolledTo(shown.window);
      const bool editor = (GetWindowLongA(before, GWL_STYLE) & ES_MULTILINE) != 0;
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::PressKey(shown.window, "Tab", editor); }));
      ASSERT_TRUE(PumpUntil([&] { return GetFocus() != before; })) << "Tab did not move the keyboard on";
      if (!reached.insert(GetFocus()).second) break;  // round to the first again
      ExpectScrolledIntoSight(shown.window, GetFocus(), scrolled, outOfSight);
    }
    EXPECT_EQ(reached, order);
    if (shown.window != frame) {
      ShowWindow(shown.window, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(shown.window); }));
    }
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace

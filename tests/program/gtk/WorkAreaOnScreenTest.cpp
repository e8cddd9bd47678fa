// The program's windows in a work area smaller than their layouts, under a
// window manager: another program's panel along the bottom of the screen,
// or a display scale of 2 (the ctest entry tests_program_gtk.scale2, where
// the screen in the display's units is smaller than the main window's
// layout). Each window stays inside the work area, its layer keeps the
// layout whole, and every control is reachable by scrolling the window to
// it; a size stored smaller than the layout does not cut the next start's.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/backend/gtk/testing/GtkWait.h"
#include "tests/platform/gtk/WindowManagerOn.h"
#include "tests/program/gtk/ProgramOnScreenTest.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcPopupHelpWindow.h"
#include "ui/win/ZcWin.h"

namespace {

// The work area's height the panel leaves at a scale of 1: smaller than
// the main window's layout. The panel stays within half the screen (of 1024),
// the most a window manager takes for one edge: a higher one (for a work area
// of 340) was cut to that edge, the work area reached below the panel's top,
// and a button scrolled to lay under the panel once the window's client area
// had settled at its layout's size.
constexpr int kWorkAreaHeight = 520;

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

// Every shown control of a top-level window, with its place in the
// window's client area.
void ShownControls(HWND topLevel, HWND parent, std::vector<std::pair<HWND, RECT>>& found) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT at{};
    GetWindowRect(child, &at);
    MapWindowPoints(nullptr, topLevel, reinterpret_cast<POINT*>(&at), 2);
    if (at.right > at.left && at.bottom > at.top) found.emplace_back(child, at);
    ShownControls(topLevel, child, found);
  }
}

// The window has settled inside the work area (the display's units, which
// the scale divides the X server's by), its drawing area the layer's client
// area, and the part of it shown inside the window.
bool SettledInside(HWND window, const RECT& work) {
  RECT client{};
  GetClientRect(window, &client);
  const SIZE area = ZxProbe::ClientSizeShown(window);
  const SIZE part = ZxProbe::ClientPartShown(window);
  const int scale = std::max(1, ZxProbe::ScaleFactor(window));
  const RECT placed = ZxProbe::GeometryOnX(window);
  return ZxProbe::MappedOnTheDisplay(window) && area.cx == client.right && area.cy == client.bottom &&
         placed.left / scale >= work.left && placed.top / scale >= work.top && placed.right / scale <= work.right &&
         placed.bottom / scale <= work.bottom && part.cx <= (placed.right - placed.left) / scale &&
         part.cy <= (placed.bottom - placed.top) / scale;
}

// The window inside the work area, its layer's client area holding its
// layout whole, and every control in sight once the window is scrolled to
// it (as much of it as the part shown holds).
void ExpectEveryControlReachable(ZcWin& root, HWND window, const RECT& work) {
  EXPECT_TRUE(ZxDisplayWait::Until([&] { return SettledInside(window, work); }))
      << "placed at " << ZxProbe::GeometryOnX(window).bottom << ", the work area ends at " << work.bottom;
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
    return ZxProbe::ActiveWindowOfManager() == frame && ZxProbe::KeyboardFocusOnX() == frame &&
           ZxProbe::FocusBroughtIntoSight(frame);
  });
  ZxDisplayWait::Settle();
  return activated;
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
  ZxDisplayWait::Settle();
  ASSERT_TRUE(ZxProbe::InThePartShown(frame, at));
  UiEventTap tap({ZcFourCC("UTht")});
  ASSERT_TRUE(ZxProbe::ClickAtCentre(frame, at));
  EXPECT_TRUE(ZxDisplayWait::Until([&] { return !tap.Sends().empty(); })) << "the click did not reach the button";
  ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, 0));
}

// The value of one scroll bar that shows [lower, upper) whole by the least
// move from `value`, or its start where the part shown is smaller: how
// GTK's scrolled windows follow the focus.
LONG LeastScroll(LONG value, LONG page, LONG lower, LONG upper) {
  if (upper > value + page) value = upper - page;
  return std::min(value, lower);
}

// A control that took the keyboard with the window scrolled to `before`
// comes into sight by the least scroll; counted in `outOfSight` when it was
// out of it before.
void ExpectScrolledIntoSight(HWND window, HWND control, POINT before, int& outOfSight) {
  RECT at{};
  GetWindowRect(control, &at);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
  const SIZE shown = ZxProbe::ClientPartShown(window);
  const POINT least{LeastScroll(before.x, shown.cx, at.left, at.right),
                    LeastScroll(before.y, shown.cy, at.top, at.bottom)};
  if (least.x != before.x || least.y != before.y) ++outOfSight;
  const RECT seen{at.left, at.top, at.left + std::min<LONG>(at.right - at.left, shown.cx),
                  at.top + std::min<LONG>(at.bottom - at.top, shown.cy)};
  POINT scrolled{};
  EXPECT_TRUE(ZxDisplayWait::Until([&] {
    scrolled = ZxProbe::ClientScrolledTo(window);
    return scrolled.x == least.x && scrolled.y == least.y && ZxProbe::InThePartShown(window, seen);
  }))
      << "the control at " << at.left << "," << at.top << " (" << at.right - at.left << " x " << at.bottom - at.top
      << ") took the keyboard scrolled to " << before.x << "," << before.y << "; scrolled to " << scrolled.x << ","
      << scrolled.y << ", not " << least.x << "," << least.y << ", showing " << shown.cx << " x " << shown.cy;
}

class WorkAreaOnScreenTest : public ProgramOnScreenTest {
 protected:
  void SetUp() override {
    ProgramOnScreenTest::SetUp();
    hooks.classRegistration.Add(&ZcProgramUpdate::RegisterClass);
    hooks.startup.Add(&ZcProgramUpdate::Install);
    AddEncryptionTool();
  }

  void TearDown() override {
    m_Manager.reset();
    ZxProbe::ReleaseScreenBottom();
    ProgramOnScreenTest::TearDown();
  }

  // The work area smaller than the layouts: at a scale of 2 the screen's
  // own, at a scale of 1 what a panel along the bottom leaves. The panel
  // comes before the window manager, which takes its edge of the screen as
  // it starts.
  static bool ReservePanel() {
    return AtDoubleScale() || ZxProbe::ReserveScreenBottom(ZxProbe::WorkArea().bottom - kWorkAreaHeight);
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
    return frame != nullptr && PumpUntil([&] { return SettledInside(frame, work); }) ? frame : nullptr;
  }

  // The main window's stored outer size, from the settings file (`saved`);
  // 0 x 0 where the run stored none (nothing then cuts the next start).
  static ZcPoint StoredFrameSize(std::string& saved) {
    ZcString prefs;
    GetPrefsFilePath(prefs);
    saved = ZcReadTestFile(prefs.Std());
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
  std::ofstream(prefs.Std(), std::ios::binary)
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
// to its top: each control that takes the keyboard comes into sight by the
// least scroll that shows it whole (its start where it is larger than the
// part shown), the "Sha256 ..." buttons below the window's bottom edge and
// the editor beside the Image View's place included. The window scrolled
// away by the user, a control the program gives the keyboard comes into
// sight too.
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
    ASSERT_TRUE(ZxProbe::PressKey("Tab"));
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
  const int before = outOfSight;
  SetFocus(first);
  ExpectScrolledIntoSight(frame, first, scrolled, outOfSight);
  EXPECT_EQ(outOfSight, before + 1) << "the first control was in sight scrolled to the end";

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
  // Activated before it is scrolled: the control that takes the keyboard as
  // it is activated is scrolled into sight, which would move the controls
  // from under the pop-ups placed by them.
  ASSERT_TRUE(ActivatedWithTheKeyboard(frame));
  RECT at{};
  GetWindowRect(button->NativeWindow(), &at);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
  ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, at.top));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientScrolledTo(frame).y > 0 && ZxProbe::InThePartShown(frame, at); }));
  {
    SCOPED_TRACE("the pop-up help");
    ASSERT_TRUE(ZxProbe::MovePointer(frame, (at.left + at.right) / 2, (at.top + at.bottom) / 2));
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

}  // namespace

// Where a window with a caption that another window owns (a tool window, as
// Program Update is) stands on the display under a window manager: beside
// its owner as the layer places it, measured from where the owner's client
// area finally stands on the screen, whatever the owner was doing when the
// owned window was placed. A window manager frames a window only as it
// comes on the screen, which moves it by the frame's decorations; a window
// placed from the owner before that stood off by them, and the move that
// would mend it (by no more than the decorations) the window manager took
// for a program's mistake and refused. Beside it, how the layer's moves of
// a top-level window fare on the display, owned or not: a move the window
// manager refused, a place it told before the move, a place the window had
// off the screen, a place the window manager keeps the window at.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gtk/testing/GtkPlaceProbe.h"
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
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK owned place test");
    ASSERT_TRUE(HaveTestWindowClass(kOwnedPlaceClass, &DefWindowProcA, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  }
  void TearDown() override {
    if (!s_available) return;
    for (HWND window : {owned, owner})
      if (IsWindow(window)) DestroyWindow(window);
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    m_Watchdog.reset();
  }

  // The owner, a window with a caption, and a tool window it owns (with a
  // caption too) below it; not shown.
  void CreateOwnerAndOwned() {
    owner = CreateWindowExA(0, kOwnedPlaceClass, "Owner", WS_OVERLAPPEDWINDOW, 150, 100, 480, 360, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    owned = CreateWindowExA(WS_EX_TOOLWINDOW, kOwnedPlaceClass, "Owned", WS_POPUP | WS_CAPTION | WS_SYSMENU, 180,
                            280, 300, 160, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
  }
  // Both on the screen.
  void ShowOwnerAndOwned() {
    ASSERT_NO_FATAL_FAILURE(CreateOwnerAndOwned());
    ShowWindow(owner, SW_SHOW);
    ShowWindow(owned, SW_SHOWNA);
    ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(owner) && OnTheScreen(owned); }));
  }
  struct Moved {
    const char* name;
    HWND window;
  };
  // The windows each move is tried on: the owned one first, which the
  // owner's moves would place again.
  std::vector<Moved> EachWindow() const { return {{"a window another owns", owned}, {"a window of its own", owner}}; }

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

// Whether a window the program moved by `by` from `window` (its place in
// the program) comes to stand there: its frame on the screen by as much from
// `frame`, and the program keeps it there once the display has caught up.
testing::AssertionResult EndsMovedBy(HWND moved, const RECT& frame, const RECT& window, POINT by) {
  RECT now{};
  if (!ZxDisplayWait::Until([&] {
        now = ZxProbe::FrameOnX(moved);
        return now.left == frame.left + by.x && now.top == frame.top + by.y;
      }))
    return testing::AssertionFailure() << "its frame stands at " << now.left << "," << now.top << ", moved from "
                                       << frame.left << "," << frame.top;
  if (!ZxDisplayWait::CaughtUp()) return testing::AssertionFailure() << "the program did not catch up";
  GetWindowRect(moved, &now);
  if (now.left != window.left + by.x || now.top != window.top + by.y)
    return testing::AssertionFailure() << "the program has it at " << now.left << "," << now.top;
  return testing::AssertionSuccess();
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
  ASSERT_NO_FATAL_FAILURE(CreateOwnerAndOwned());
  // Where it stands shown the plain way: the owner first, on the screen
  // before the owned window is shown.
  ShowWindow(owner, SW_SHOW);
  ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(owner); }));
  ShowWindow(owned, SW_SHOWNA);
  ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(owned); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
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

// Whether the X server has the frame of a window another window owns where
// the layer placed it, moved by as much as the server has the owner's
// client area from where the layer has it: the desktop frames the owner its
// own way, so a window placed from the owner's client area stands by it so.
testing::AssertionResult StandsByItsOwnerOnTheServer(HWND owned, HWND owner) {
  RECT frame{};
  POINT expected{}, shift{};
  const bool placed = ZxDisplayWait::Until([&] {
    const int scale = std::max(1, ZxProbe::ScaleFactor(owner));
    RECT window{};
    GetWindowRect(owned, &window);
    POINT layer{0, 0};
    ClientToScreen(owner, &layer);
    const RECT client = ZxProbe::OnScreen(owner, RECT{0, 0, 0, 0});
    shift = POINT{client.left - layer.x, client.top - layer.y};
    expected = POINT{(window.left + shift.x) * scale, (window.top + shift.y) * scale};
    frame = ZxProbe::FrameOnX(owned);
    return frame.left == expected.x && frame.top == expected.y;
  });
  if (!placed)
    return testing::AssertionFailure() << "its frame stands at " << frame.left << "," << frame.top << ", not at "
                                       << expected.x << "," << expected.y;
  // Else a window placed without its owner's place would stand there too.
  if (shift.x == 0 && shift.y == 0)
    return testing::AssertionFailure() << "the server has the owner's client area where the layer has it";
  return testing::AssertionSuccess();
}

// Where the display puts a window another owns, measured on the X server
// alone, for each kind the program shows (a tool window with a caption, as
// Program Update; a pop-up that takes no activation, as a control's help):
// shown after its owner, and shown while its owner is hidden, the owner
// next, whose frame the window manager makes as it comes (the owned window
// is placed again then). The test above takes its expected place from a
// first showing by the same code, which a place made without the owner's
// (its offset taken as none) passes.
TEST_F(GtkOwnedPlaceTest, AnOwnedWindowStandsByItsOwnerAsTheServerHasIt) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  const struct {
    const char* name;
    DWORD exStyle;
    DWORD style;
  } kinds[] = {{"a tool window with a caption", WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_SYSMENU},
               {"a pop-up help", WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP}};
  for (const auto& kind : kinds) {
    for (const bool ownedFirst : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (ownedFirst ? ", shown before its owner" : ", shown after its owner"));
      owner = CreateWindowExA(0, kOwnedPlaceClass, "Owner", WS_OVERLAPPEDWINDOW, 150, 100, 480, 360, nullptr,
                              nullptr, nullptr, nullptr);
      owned = CreateWindowExA(kind.exStyle, kOwnedPlaceClass, "Owned", kind.style, 180, 280, 300, 160, owner,
                              nullptr, nullptr, nullptr);
      ASSERT_TRUE(owner != nullptr && owned != nullptr);
      const HWND first = ownedFirst ? owned : owner;
      ShowWindow(first, ownedFirst ? SW_SHOWNA : SW_SHOW);
      ASSERT_TRUE(ZxDisplayWait::Until([first] { return OnTheScreen(first) && ZxPlaceProbe::PlacedAsAsked(first); }));
      ShowWindow(ownedFirst ? owner : owned, ownedFirst ? SW_SHOW : SW_SHOWNA);
      ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(owner) && OnTheScreen(owned); }));
      EXPECT_TRUE(StandsByItsOwnerOnTheServer(owned, owner));
      DestroyWindow(owned);
      DestroyWindow(owner);
    }
  }
}

// Each way the program's move of a window on the screen may fare on the
// display: the window goes where the program moved it, owned or not, and
// the program keeps it there.
TEST_F(GtkOwnedPlaceTest, AWindowGoesWhereTheProgramMovedIt) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  ASSERT_NO_FATAL_FAILURE(ShowOwnerAndOwned());
  const struct {
    const char* name;
    // Right and down by just the frame's decorations: the window manager
    // is asked for the place where the client area stands now, which some
    // take for a program that forgot the frame, and refuse.
    bool byDecorations;
    // The place before the move told (twice) once the program moved the
    // window, as a busy window manager may: none of the user's moves.
    bool placeBeforeToldAfter;
  } cases[] = {{"moved by its decorations", true, false}, {"its place before told after the move", false, true}};
  for (const auto& c : cases) {
    for (const Moved& w : EachWindow()) {
      SCOPED_TRACE(std::string(c.name) + ", " + w.name);
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
      const RECT frame = ZxProbe::FrameOnX(w.window);
      const RECT client = ZxProbe::GeometryOnX(w.window);
      const POINT by = c.byDecorations ? POINT{client.left - frame.left, client.top - frame.top} : POINT{60, 40};
      ASSERT_GT(by.y, 0) << "the window manager framed it";
      RECT window{};
      GetWindowRect(w.window, &window);
      if (c.placeBeforeToldAfter) {
        ASSERT_TRUE(ZxProbe::HoldWindowManager(true));
        ASSERT_TRUE(ZxProbe::TellPlaceFromAnotherProgram(w.window));
        ASSERT_TRUE(ZxProbe::TellPlaceFromAnotherProgram(w.window));
      }
      SetWindowPos(w.window, nullptr, window.left + by.x, window.top + by.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (c.placeBeforeToldAfter) {
        ASSERT_TRUE(ZxDisplayWait::CaughtUp());
        RECT moved{};
        GetWindowRect(w.window, &moved);
        EXPECT_EQ(moved.left, window.left + by.x);
        EXPECT_EQ(moved.top, window.top + by.y);
        ASSERT_TRUE(ZxProbe::HoldWindowManager(false));
      }
      EXPECT_TRUE(EndsMovedBy(w.window, frame, window, by));
    }
  }
}

// Off the screen a window has no place the user sees: where the X server
// has it meanwhile (a window manager lets a window go where its frame
// stood) is none of the user's moves, and it comes back where the program
// has it.
TEST_F(GtkOwnedPlaceTest, AWindowMovedOnTheServerWhileHiddenComesBackWhereTheProgramHasIt) {
  ASSERT_NO_FATAL_FAILURE(ShowOwnerAndOwned());
  for (const Moved& w : EachWindow()) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    const RECT shown = ZxProbe::GeometryOnX(w.window);
    RECT window{};
    GetWindowRect(w.window, &window);
    ShowWindow(w.window, SW_HIDE);
    ASSERT_TRUE(ZxDisplayWait::Until([&] { return !ZxProbe::MappedOnTheDisplay(w.window); }));
    ASSERT_TRUE(ZxProbe::MoveFromAnotherProgram(w.window, shown.left + 70, shown.top + 50));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    RECT hidden{};
    GetWindowRect(w.window, &hidden);
    EXPECT_EQ(hidden.left, window.left);
    EXPECT_EQ(hidden.top, window.top);
    ShowWindow(w.window, SW_SHOWNA);
    RECT back{};
    EXPECT_TRUE(ZxDisplayWait::Until([&] {
      back = ZxProbe::GeometryOnX(w.window);
      return OnTheScreen(w.window) && back.left == shown.left && back.top == shown.top;
    })) << "it came back at " << back.left << "," << back.top << ", not at " << shown.left << "," << shown.top;
  }
}

// A window the program moves where the window manager will not have it
// (a pop-up far off the screen, which it keeps partly on the screen) is
// asked there again once, then stands where the window manager keeps it:
// the program hears that it is there.
TEST_F(GtkOwnedPlaceTest, AWindowKeptElsewhereByTheWindowManagerIsHeardWhereItStands) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  owner = CreateWindowExA(0, kOwnedPlaceClass, "Pop-up", WS_POPUP | WS_BORDER, 150, 100, 300, 200, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ShowWindow(owner, SW_SHOW);
  ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(owner); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  SetWindowPos(owner, nullptr, -3000, -3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT frame{}, window{};
  EXPECT_TRUE(ZxDisplayWait::Until([&] {
    frame = ZxProbe::FrameOnX(owner);
    GetWindowRect(owner, &window);
    return frame.left != -3000 && window.left == frame.left && window.top == frame.top;
  })) << "it stands at " << frame.left << "," << frame.top << ", the program has it at " << window.left << ","
      << window.top;
}

}  // namespace

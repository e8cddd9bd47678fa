// Where the program's windows stand on the screen from one start to the
// next, at every screen size and display scale the program is tested at
// (the ctest entries tests_program_gtk.<screen>.scale<k>), under a window
// manager: the main window and the Image View come back at the next start
// exactly where and as large as they were left, judged by the X server's
// frames around them, also where they stood the whole width of the work
// area or against its right or bottom edge, where the window manager's
// frame (1 pixel wide) and the program's own reckoning of a frame differ.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CMainApp.h"
#include "app/ZcCopyPlaces.h"
#include "app/ZcPrefsFile.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "platform/backend/gtk/testing/GtkPlaceProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "tests/platform/gtk/WindowManagerOn.h"
#include "tests/program/gtk/ProgramOnScreenTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace {

class WindowPlacesOnScreenTest : public ProgramOnScreenTest {
 protected:
  // One start of the program with its own hook lists, `during` run once
  // its frame is on the screen, then a close from the display, the run
  // ended in order and its settings written.
  void RunOnce(const std::function<void(HWND frame, ZcWin& root)>& during) {
    ZcHookLists lists;
    ProgramsHooks(lists);
    CMainApp app(lists);
    const HWND frame = Start(app);
    ASSERT_NE(frame, nullptr);
    auto* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
    ASSERT_NE(root, nullptr);
    during(frame, *root);
    ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
    EXPECT_EQ(app.Run(), 0);
    // The next start reads the settings this one wrote.
    ForgetRunState();
  }

  // The window the case is about on the screen, framed by the window
  // manager where the program put it: the frame itself, or the Image View
  // shown over it.
  static HWND ShownWindow(HWND frame, ZcWin& root, bool view) {
    HWND window = frame;
    if (view) {
      ZcWin* found = FindWindowByWindowID(root, ZcFourCC("QvwW"));
      if (found == nullptr || found->NativeWindow() == nullptr) return nullptr;
      window = found->NativeWindow();
      ZcEventQue::Get()->Send(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
    }
    const bool placed = PumpUntil([window] {
      return IsWindowVisible(window) && ZxProbe::MappedOnTheDisplay(window) && ZxProbe::InAFrameOnTheDisplay(window) &&
             ZxProbe::DrawCount(window) > 0 && ZxPlaceProbe::PlacedAsAsked(window);
    });
    return placed && ZxDisplayWait::CaughtUp() ? window : nullptr;
  }
};

// Equal as rectangles of the X server.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Shown(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

// The user sizes and moves each window by the window manager to a place of
// the work area, closes the program and starts it again: the window comes
// back as the X server had it, its frame's place and size. Each place is
// tried where the window can be sized to it (the main window is as large
// as the work area at 800 x 600: its layout is larger, and scrolled).
TEST_F(WindowPlacesOnScreenTest, AWindowComesBackAtTheNextStartAsItWasLeft) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  enum class Place { kWholeWidth, kRightEdge, kBottomEdge, kAwayFromTheEdges };
  const struct {
    const char* what;
    Place place;
  } places[] = {{"the work area's whole width", Place::kWholeWidth},
                {"against the work area's right edge", Place::kRightEdge},
                {"against the work area's bottom edge", Place::kBottomEdge},
                {"away from the work area's edges", Place::kAwayFromTheEdges}};
  for (const bool view : {false, true}) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(view ? "the Image View, " : "the main window, ") + place.what);
      RECT left{0, 0, 0, 0};
      bool tried = false;
      ASSERT_NO_FATAL_FAILURE(RunOnce([&](HWND frame, ZcWin& root) {
        const HWND window = ShownWindow(frame, root, view);
        ASSERT_NE(window, nullptr) << "the window did not come on the screen";
        const int scale = ZxProbe::ScaleFactor(window);
        const RECT work = ZxPlaceProbe::WorkAreaOnX();
        const RECT now = ZxProbe::FrameOnX(window);
        const RECT inside = ZxProbe::GeometryOnX(window);
        // The window manager's frame around the window, and the least the
        // window's content may be (GTK's units).
        const SIZE frameSize{(now.right - now.left) - (inside.right - inside.left),
                             (now.bottom - now.top) - (inside.bottom - inside.top)};
        const SIZE least = ZxProbe::MinimumClientSize(window);
        const int menu = (inside.bottom - inside.top) / scale - ZxProbe::ClientPartShown(window).cy;
        // The content (GTK's units) and the frame's top-left (the X
        // server's pixels) the user gives the window.
        SIZE content{(inside.right - inside.left) / scale, (inside.bottom - inside.top) / scale};
        const SIZE half{((work.right - work.left) / 2 - frameSize.cx) / scale,
                        ((work.bottom - work.top) / 2 - frameSize.cy) / scale - menu};
        POINT at{now.left, now.top};
        switch (place.place) {
          case Place::kWholeWidth:
            content.cx = (work.right - work.left - frameSize.cx) / scale;
            at = POINT{work.left, work.top};
            break;
          case Place::kRightEdge:
            content.cx = std::max<LONG>(least.cx, half.cx);
            at = POINT{work.right - (content.cx * scale + frameSize.cx), work.top};
            break;
          case Place::kBottomEdge:
            content.cy = std::max<LONG>(least.cy, half.cy) + menu;
            at = POINT{work.left, work.bottom - (content.cy * scale + frameSize.cy)};
            break;
          case Place::kAwayFromTheEdges:
            content = SIZE{std::max<LONG>(least.cx, half.cx), std::max<LONG>(least.cy, half.cy) + menu};
            at = POINT{work.left + 40 * scale, work.top + 30 * scale};
            break;
        }
        // GTK moves a window by its own units: at a display scale of 2 an
        // edge stands a screen pixel short of the work area's.
        at = POINT{at.x / scale * scale, at.y / scale * scale};
        const RECT wanted{at.x, at.y, at.x + content.cx * scale + frameSize.cx,
                          at.y + content.cy * scale + frameSize.cy};
        // A place the window cannot take on this screen is no case here.
        if (wanted.left < work.left || wanted.top < work.top || wanted.right > work.right ||
            wanted.bottom > work.bottom || content.cx < least.cx || content.cy - menu < least.cy)
          return;
        tried = true;
        ASSERT_TRUE(ZxProbe::ResizeFromDisplay(window, content.cx, content.cy));
        ASSERT_TRUE(PumpUntil([&] {
          const RECT r = ZxProbe::FrameOnX(window);
          return r.right - r.left == wanted.right - wanted.left && r.bottom - r.top == wanted.bottom - wanted.top;
        })) << "the window manager did not size the window so: " << Shown(ZxProbe::FrameOnX(window));
        ASSERT_TRUE(ZxProbe::MoveFromDisplay(window, at.x / scale, at.y / scale));
        ASSERT_TRUE(PumpUntil([&] {
          return Same(ZxProbe::FrameOnX(window), wanted) && ZxPlaceProbe::PlacedAsAsked(window);
        })) << "the window did not come to " << Shown(wanted) << ": " << Shown(ZxProbe::FrameOnX(window));
        ASSERT_TRUE(ZxDisplayWait::CaughtUp());
        left = ZxProbe::FrameOnX(window);
        EXPECT_TRUE(Same(left, wanted)) << Shown(left);
      }));
      if (!tried) continue;
      ASSERT_NO_FATAL_FAILURE(RunOnce([&](HWND frame, ZcWin& root) {
        const HWND window = ShownWindow(frame, root, view);
        ASSERT_NE(window, nullptr) << "the window did not come on the screen";
        const RECT back = ZxProbe::FrameOnX(window);
        EXPECT_TRUE(Same(back, left)) << "left at " << Shown(left) << ", back at " << Shown(back);
      }));
    }
  }
}

// A copy of the program as a process of its own on the test's display, in
// the test's home (copy-on-display): where its frame came to stand, in the
// X server's pixels.
class ProgramCopy {
 public:
  // Started; false where it did not come on the screen.
  bool Start(bool managed) {
    int said[2] = {-1, -1}, asked[2] = {-1, -1};
    if (pipe2(said, O_CLOEXEC) != 0 || pipe2(asked, O_CLOEXEC) != 0) return false;
    ZcChildStart start;
    start.argv = {COPY_ON_DISPLAY_PATH, managed ? "managed" : "bare"};
    start.streams[0] = asked[0];
    start.streams[1] = said[1];
    m_Pid = ZcStartChild(start);
    close(said[1]);
    close(asked[0]);
    m_Said = said[0];
    m_Asked = asked[1];
    return m_Pid != 0 && Told();
  }
  // Moved by its caption to `x`, `y` as a user drags it; false where it
  // did not come to stand anywhere else.
  bool Move(LONG x, LONG y) {
    const std::string line = "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return write(m_Asked, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && Told();
  }
  // Ended as a logout ends it, its settings saved: its exit code.
  int End() {
    if (m_Pid == 0) return -1;
    kill(m_Pid, SIGTERM);
    const int code = ZcExitOf(m_Pid);
    m_Pid = 0;
    close(m_Said);
    close(m_Asked);
    return code;
  }
  ~ProgramCopy() { End(); }
  const RECT& Frame() const { return m_Frame; }

 private:
  // The place the copy tells next.
  bool Told() {
    const std::string line = ZcLineFrom(m_Said);
    long left = 0, top = 0, right = 0, bottom = 0;
    if (std::sscanf(line.c_str(), "placed %ld %ld %ld %ld", &left, &top, &right, &bottom) != 4) return false;
    m_Frame = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                   static_cast<LONG>(bottom)};
    return true;
  }

  pid_t m_Pid = 0;
  int m_Said = -1;
  int m_Asked = -1;
  RECT m_Frame{0, 0, 0, 0};
};

// Why the frame `frame` of a copy opened after the copy at `other` leaves
// that one unseen, by `step` pixels: their top-left corners within a step
// of each other (the one over the other, their title bars one), or the
// other under it all but less than a step; empty where it is seen.
std::string Hides(const RECT& frame, const RECT& other, LONG step) {
  if (std::abs(frame.left - other.left) < step && std::abs(frame.top - other.top) < step)
    return "it opened at " + Shown(frame) + ", over the copy at " + Shown(other);
  if (other.left > frame.left - step && other.top > frame.top - step && other.right < frame.right + step &&
      other.bottom < frame.bottom + step)
    return "it opened at " + Shown(frame) + ", all but over the copy at " + Shown(other);
  return std::string();
}

// Each copy of the program opens where no other copy still open stands,
// inside the work area, whatever order copies opened and closed in, and
// where a copy stands once the user moved it: under a window manager with
// the stored window as large as the work area (the frame shown smaller
// where that is what it takes) and beside nine copies, and without one at
// the first start (nothing stored). Judged by the X server's frames, as
// each copy tells where its frame came to stand.
TEST_F(WindowPlacesOnScreenTest, EachCopyOpensWhereNoOtherCopyStands) {
  const char* given = std::getenv("GDK_SCALE");
  const int scale = given != nullptr && std::atoi(given) > 1 ? std::atoi(given) : 1;
  const LONG step = kFramePlaceStep * scale;
  // Open a copy; close the copy `which` (its place among those open); move
  // it a step right and down of the copy opened last, where the next would
  // open.
  enum class Do { kOpen, kClose, kMove };
  struct Step {
    Do what;
    size_t which;
  };
  const Step opening{Do::kOpen, 0};
  // The window stored by an earlier run, at the work area's top-left: none,
  // the work area's whole size, or half of it each way.
  enum class Stored { kNothing, kTheWorkArea, kHalfTheWorkArea };
  const struct {
    const char* what;
    bool managed;
    Stored stored;
    std::vector<Step> steps;
  } cases[] = {
      {"without a window manager, at the first start", false, Stored::kNothing, {opening, opening, opening}},
      {"under a window manager, at the first start", true, Stored::kNothing, {opening, opening}},
      {"under a window manager, the first copy moved where the third would open", true, Stored::kHalfTheWorkArea,
       {opening, opening, {Do::kMove, 0}, opening}},
      {"under a window manager, closed in another order than opened", true, Stored::kTheWorkArea,
       {opening, opening, opening, {Do::kClose, 1}, opening, {Do::kClose, 0}, opening, opening}},
      {"under a window manager, ten copies", true, Stored::kTheWorkArea,
       {opening, opening, opening, opening, opening, opening, opening, opening, opening, opening}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ZcTestHome own;  // each case's settings of its own
    std::unique_ptr<WindowManagerOn> manager;
    if (c.managed) {
      manager = std::make_unique<WindowManagerOn>();
      ASSERT_TRUE(manager->Started());
    }
    const RECT work = ZxPlaceProbe::WorkAreaOnX();
    if (c.stored != Stored::kNothing) {
      const int share = c.stored == Stored::kTheWorkArea ? 1 : 2;
      const RECT kept{work.left / scale, work.top / scale, (work.left + (work.right - work.left) / share) / scale,
                      (work.top + (work.bottom - work.top) / share) / scale};
      ForgetPrefsFolder();
      ZcString path;
      GetPrefsFilePath(path);
      ASSERT_FALSE(path.IsEmpty());
      std::filesystem::create_directories(std::filesystem::path(path.StdCopy()).parent_path());
      ZcWriteTestFile(path.StdCopy(), "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n"
                                      "\t\tZcWindowPref { Obj(MWin) Pos(" +
                                          std::to_string(kept.left) + "," + std::to_string(kept.top) + "," +
                                          std::to_string(kept.right - 1) + "," + std::to_string(kept.bottom - 1) +
                                          ") }\r\n\t}\r\n}\r\nEND\r\n");
      ForgetPrefsFolder();
    }
    std::vector<std::unique_ptr<ProgramCopy>> opened;
    for (const Step& s : c.steps) {
      if (s.what == Do::kClose) {
        ASSERT_LT(s.which, opened.size());
        EXPECT_EQ(opened[s.which]->End(), 0);
        opened.erase(opened.begin() + static_cast<std::ptrdiff_t>(s.which));
        continue;
      }
      if (s.what == Do::kMove) {
        ASSERT_LT(s.which, opened.size());
        ProgramCopy& moved = *opened[s.which];
        const RECT from = moved.Frame(), last = opened.back()->Frame();
        const POINT to{last.left + step, last.top + step};
        // Where the work area has no room for the move, this is no case.
        if (to.x + (from.right - from.left) > work.right || to.y + (from.bottom - from.top) > work.bottom) break;
        ASSERT_TRUE(moved.Move(to.x, to.y)) << "the copy at " << Shown(from) << " was not moved";
        EXPECT_EQ(moved.Frame().left, to.x) << Shown(moved.Frame());
        EXPECT_EQ(moved.Frame().top, to.y) << Shown(moved.Frame());
        continue;
      }
      auto copy = std::make_unique<ProgramCopy>();
      ASSERT_TRUE(copy->Start(c.managed)) << "copy " << opened.size() + 1 << " did not come on the screen";
      const RECT& frame = copy->Frame();
      SCOPED_TRACE("copy " + std::to_string(opened.size() + 1) + " at " + Shown(frame));
      EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                  frame.bottom <= work.bottom)
          << "it stands past the work area " << Shown(work);
      for (const auto& other : opened) EXPECT_EQ(Hides(frame, other->Frame(), step), "");
      opened.push_back(std::move(copy));
    }
    for (auto& copy : opened) EXPECT_EQ(copy->End(), 0);
  }
}

}  // namespace

// The placement a window keeps under its WindowPref key: stored after moves
// and size changes, put back by the post-read step of the next run; and the
// size couplings of the post-read step (ResizeParent) and of an adopted
// child (ResizeToChild).

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "app/ZcGeometryPrefs.h"
#include "app/ZcPrefs.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/WinHostTest.h"
#include "ui/win/ZcWin.h"

namespace {

class WinPlacementTest : public WinHostTest {
 protected:
  static ZcWindowPref* Stored(const char* key) {
    return dynamic_cast<ZcWindowPref*>(GetPrefList()->FindPref(ZcString(key)));
  }
  static ZcWindowPref* Store(const char* key, const ZcRect& rect, bool shown = true, bool max = false) {
    auto* stored = dynamic_cast<ZcWindowPref*>(
        GetPrefList()->AddPref(ZcString(key), ZcWindowPref::StaticClassName(), kNilID));
    stored->AssignRect(rect);
    stored->SetShown(shown);
    stored->SetMaximized(max);
    return stored;
  }
  // A window read from its layout block, as the layout reader builds it,
  // under the host.
  ZcWin* Read(const std::string& block) {
    auto* window = new ZcWin();
    host->ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(window));
    ReadBody(*window, block);
    window->Parent() = host.Get();
    return window;
  }
};

TEST_F(WinPlacementTest, MovesAndSizeChangesAreStoredAndMaximisingKeepsTheRectangle) {
  ZcWin* view = AddWindow(*host, ZcPoint(60, 60), ZcPoint(400, 300), ZcWindowFrameStyle::kPopup);
  view->WindowPref().SetValue(ZcString("RWin"));
  // Nothing is stored, or created, before the native window exists.
  view->StorePlacement();
  EXPECT_EQ(Stored("RWin"), nullptr);
  view->Create(false);
  ASSERT_TRUE(view->NativeWindow());

  // The move and size reports of the native window store the placement.
  view->SetRect(ZcRect(100, 50, 499, 349));
  ZcWindowPref* stored = Stored("RWin");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetRect(), ZcRect(100, 50, 499, 349));
  EXPECT_FALSE(stored->IsMaximized());
  EXPECT_TRUE(stored->IsShown());
  view->SetRect(ZcRect(120, 70, 619, 469));
  EXPECT_EQ(stored->GetRect(), ZcRect(120, 70, 619, 469));

  ShowWindow(view->NativeWindow(), SW_SHOWMAXIMIZED);
  EXPECT_TRUE(stored->IsMaximized());
  EXPECT_EQ(stored->GetRect(), ZcRect(120, 70, 619, 469));

  view->SetShown(false);
  view->StorePlacement();
  EXPECT_FALSE(stored->IsShown());
  EXPECT_TRUE(stored->IsMaximized());
}

TEST_F(WinPlacementTest, AKeyHoldingAnotherKindIsNeitherStoredNorApplied) {
  GetPrefList()->AddPref(ZcString("RWin"), ZcString("ZcPointPref"), kNilID);
  ZcWin* view = Read("{ Pos(60,60) Size(400,300) FrameStyle(r) WindowPref(RWin) }");
  EXPECT_EQ(view->Pos().Value(), ZcPoint(60, 60));
  EXPECT_EQ(view->GetSavedPos(), ZcPoint(60, 60));
  view->Create(false);
  view->SetRect(ZcRect(100, 50, 499, 349));
  EXPECT_EQ(Stored("RWin"), nullptr);
  EXPECT_EQ(GetPrefList()->FindPref(ZcString("RWin"))->ClassName().Std(), "ZcPointPref");
}

TEST_F(WinPlacementTest, TheNextRunPutsTheStoredPlacementBackWhenItIsLargeEnough) {
  const struct {
    const char* what;
    const char* style;
    ZcRect stored;
    ZcPoint pos, size;
  } cases[] = {
      {"101 x 101 is too small", "r", ZcRect(0, 0, 101, 101), ZcPoint(60, 60), ZcPoint(476, 370)},
      {"102 wide is enough", "r", ZcRect(0, 0, 102, 0), ZcPoint(0, 0), ZcPoint(103, 1)},
      {"102 high is enough", "r", ZcRect(5, 6, 5, 108), ZcPoint(5, 6), ZcPoint(1, 103)},
      {"applied whole", "r", ZcRect(100, 50, 900, 650), ZcPoint(100, 50), ZcPoint(801, 601)},
      {"a plain window too", "0", ZcRect(100, 50, 900, 650), ZcPoint(100, 50), ZcPoint(801, 601)},
      {"a tool window takes the position only", "W", ZcRect(100, 50, 900, 650), ZcPoint(100, 50),
       ZcPoint(476, 370)},
      {"so does a never-active one", "q", ZcRect(200, 150, 900, 700), ZcPoint(200, 150), ZcPoint(476, 370)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store("Keep", c.stored, false, true);
    ZcWin* window = Read(std::string("{ Pos(60,60) Size(476,370) FrameStyle(") + c.style +
                         ") WindowPref(Keep) }");
    EXPECT_EQ(window->Pos().Value(), c.pos);
    EXPECT_EQ(window->Size().Value(), c.size);
    EXPECT_FALSE(window->Shown().Value());
    EXPECT_TRUE(window->Max().Value());
    EXPECT_FALSE(window->RestoringPlacement());
    // The whole client area waits for the first paint.
    EXPECT_EQ(window->DirtyRect(), ZcRect(0, 0, c.size.x - 1, c.size.y - 1));
  }
}

TEST_F(WinPlacementTest, AStoredPlacementTravelsToTheNextRun) {
  ZcWin* first = Read("{ Pos(60,60) Size(400,300) FrameStyle(r) WindowPref(RWin) }");
  // First run: nothing stored, nothing applied, and reading creates nothing.
  EXPECT_EQ(Stored("RWin"), nullptr);
  first->Create(false);
  first->SetRect(ZcRect(100, 50, 599, 449));
  ASSERT_NE(Stored("RWin"), nullptr);

  ZcWin* next = Read("{ Pos(60,60) Size(400,300) FrameStyle(r) WindowPref(RWin) }");
  EXPECT_EQ(next->Pos().Value(), ZcPoint(100, 50));
  EXPECT_EQ(next->Size().Value(), ZcPoint(500, 400));
  EXPECT_EQ(next->GetSavedPos(), ZcPoint(100, 50));
  EXPECT_TRUE(next->Shown().Value());
  EXPECT_FALSE(next->Max().Value());
}

TEST_F(WinPlacementTest, AMaximisedPlacementOfAHiddenWindowWaitsForItsShow) {
  Store("RWin", ZcRect(100, 50, 599, 449), false, true);
  ZcWin* view = Read("{ Pos(60,60) Size(400,300) FrameStyle(r) WindowPref(RWin) }");
  view->Create(false);
  ASSERT_TRUE(view->NativeWindow());
  EXPECT_FALSE(IsWindowVisible(view->NativeWindow()));
  EXPECT_FALSE(IsZoomed(view->NativeWindow()));

  view->SetShown(true);
  EXPECT_TRUE(IsWindowVisible(view->NativeWindow()));
  EXPECT_TRUE(IsZoomed(view->NativeWindow()));

  // Only the first show maximises: restored by the user, it stays restored.
  ShowWindow(view->NativeWindow(), SW_RESTORE);
  view->SetShown(false);
  view->SetShown(true);
  EXPECT_TRUE(IsWindowVisible(view->NativeWindow()));
  EXPECT_FALSE(IsZoomed(view->NativeWindow()));

  // Shown and maximised stored: created maximised.
  Store("Both", ZcRect(100, 50, 599, 449), true, true);
  ZcWin* shown = Read("{ Pos(60,60) Size(400,300) FrameStyle(r) WindowPref(Both) }");
  shown->Create(false);
  EXPECT_TRUE(IsZoomed(shown->NativeWindow()));

  // A window that already has its native window is maximised at once, but
  // only while it is shown.
  ZcWin* made = Read("{ Pos(60,60) Size(400,300) FrameStyle(r) WindowPref(Made) }");
  made->Create(false);
  Store("Made", ZcRect(100, 50, 599, 449), false, true);
  made->DoPostRead();
  EXPECT_FALSE(IsZoomed(made->NativeWindow()));
  Store("Made", ZcRect(100, 50, 599, 449), true, true);
  made->DoPostRead();
  EXPECT_TRUE(IsZoomed(made->NativeWindow()));
}

// A display that frames windows its own way, as a window manager does (a
// border of a pixel, a caption of 24), for as long as it lives.
class WindowManagersFrame {
 public:
  static constexpr SIZE kRoom{2, 26};
  WindowManagersFrame() { ZhHeadlessBackend::Instance().SetFrameAround(kRoom); }
  ~WindowManagersFrame() { ZhHeadlessBackend::Instance().SetFrameAround(std::nullopt); }
  WindowManagersFrame(const WindowManagersFrame&) = delete;
  WindowManagersFrame& operator=(const WindowManagersFrame&) = delete;
};

// The stored rectangle holds the window's own frame, which the window
// manager replaces with its decorations on the screen: the client area and
// the window manager's frame are what the screen must hold. A window the
// screen showed whole (its own frame running past the screen's edge by
// what it takes more than the window manager's) comes back at the size it
// was left; a larger one is held to the screen's size with that frame.
TEST_F(WinPlacementTest, AStoredSizeComesBackAsLeftWhereTheScreenHoldsItsClientArea) {
  const WindowManagersFrame manager;
  const ZcPoint screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  const ZcPoint frame = Read("{ Size(400,300) FrameStyle(r) }")->NativeFrameSize();
  ASSERT_GT(frame.y, WindowManagersFrame::kRoom.cy);
  const ZcPoint held(screen.x + frame.x - WindowManagersFrame::kRoom.cx,
                     screen.y + frame.y - WindowManagersFrame::kRoom.cy);
  const struct {
    const char* what;
    ZcPoint stored;
    ZcPoint restored;
  } cases[] = {
      {"well inside the screen", ZcPoint(640, 480), ZcPoint(640, 480)},
      {"its own frame past the screen's edge", ZcPoint(screen.x + 1, screen.y + 1),
       ZcPoint(screen.x + 1, screen.y + 1)},
      {"the window manager's frame at the screen's edge", held, held},
      {"a pixel larger", ZcPoint(held.x + 1, held.y + 1), held},
      {"the client area larger than the screen", ZcPoint(screen.x + frame.x + 50, screen.y + frame.y + 1), held},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store("Left", ZcRect(10, 20, 10 + c.stored.x - 1, 20 + c.stored.y - 1));
    ZcWin* window = Read("{ Pos(60,60) Size(400,300) FrameStyle(r) WindowPref(Left) }");
    EXPECT_EQ(window->Pos().Value(), ZcPoint(10, 20));
    EXPECT_EQ(window->Size().Value(), c.restored);
  }
}

TEST_F(WinPlacementTest, AnOutlandishStoredRectangleIsHeldWithinTheScreen) {
  const WindowManagersFrame manager;
  Store("Wild", ZcRect(INT_MIN, -5, INT_MAX, INT_MAX));
  ZcWin* window = Read("{ Pos(60,60) Size(400,300) FrameStyle(r) WindowPref(Wild) }");
  EXPECT_EQ(window->Pos().Value(), ZcPoint(INT_MIN, -5));
  // The screen's size with the window manager's frame, inside its own.
  const ZcPoint frame = window->NativeFrameSize();
  EXPECT_EQ(window->Size().Value(), ZcPoint(GetSystemMetrics(SM_CXSCREEN) + frame.x - WindowManagersFrame::kRoom.cx,
                                            GetSystemMetrics(SM_CYSCREEN) + frame.y - WindowManagersFrame::kRoom.cy));
  Store("WildTool", ZcRect(INT_MAX - 10, 0, INT_MAX, 500));
  ZcWin* tool = Read("{ Size(476,370) FrameStyle(W) WindowPref(WildTool) }");
  EXPECT_EQ(tool->Pos().Value(), ZcPoint(INT_MAX - 10, 0));
  EXPECT_EQ(tool->Size().Value(), ZcPoint(11, 370));
}

TEST_F(WinPlacementTest, TheSavedPositionIsTheStoredCornerAndAMissingPlacementIsCreated) {
  ZcWin* window = AddWindow(*host, ZcPoint(7, 8));
  window->WindowPref().SetValue(ZcString("PPin"));
  EXPECT_EQ(window->GetSavedPos(), ZcPoint(0, 0));
  ASSERT_NE(Stored("PPin"), nullptr);
  EXPECT_EQ(Stored("PPin")->GetRect(), ZcRect(0, 0, 1023, 767));
  Stored("PPin")->AssignRect(ZcRect(180, 280, 655, 649));
  EXPECT_EQ(window->GetSavedPos(), ZcPoint(180, 280));
}

TEST_F(WinPlacementTest, ReadingFitsTheParentsHeightAroundItsResizeParentChildren) {
  const ZcPoint toolExtra = [] {
    ZcWin tool;
    tool.FrameStyle().SetValue(ZcWindowFrameStyle::kTool);
    return tool.GetFrameExtra();
  }();
  const struct {
    const char* what;
    const char* block;
    ZcPoint size;
  } cases[] = {
      {"one child", "{ Size(200,500) ChildWindows { ZcWin { Pos(0,40) Size(100,30) ResizeParent(y) } } }",
       ZcPoint(200, 70)},
      {"the last child wins",
       "{ Size(200,500) ChildWindows { ZcWin { Pos(0,40) Size(100,30) ResizeParent(y) } "
       "ZcWin { Pos(0,10) Size(100,30) ResizeParent(y) } } }",
       ZcPoint(200, 40)},
      {"only the children that ask",
       "{ Size(200,500) ChildWindows { ZcWin { Pos(0,40) Size(100,30) ResizeParent(y) } "
       "ZcWin { Pos(0,10) Size(100,30) } } }",
       ZcPoint(200, 70)},
      {"a tool window adds its caption and frame",
       "{ Size(200,500) FrameStyle(W) ChildWindows { ZcWin { Pos(0,40) Size(100,30) ResizeParent(y) } } }",
       ZcPoint(200, 70 + toolExtra.y)},
      {"never below 0", "{ Size(200,500) ChildWindows { ZcWin { Pos(0,-100) Size(100,30) ResizeParent(y) } } }",
       ZcPoint(200, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ZcPtr<ZcWin> parent = ZcPtr<ZcWin>::Adopt(new ZcWin());
    ReadBody(*parent, c.block);
    EXPECT_EQ(parent->Size().Value(), c.size);
    EXPECT_EQ(parent->ChildWindows().List()[0]->Parent(), parent.Get());
  }

  // A window whose parent link exists when it is read fits that parent.
  const ZcPtr<ZcWin> parent = ZcPtr<ZcWin>::Adopt(new ZcWin());
  parent->Size().Value() = ZcPoint(200, 500);
  const ZcPtr<ZcWin> child = ZcPtr<ZcWin>::Adopt(new ZcWin());
  child->Parent() = parent.Get();
  ReadBody(*child, "{ Pos(0,40) Size(100,30) ResizeParent(y) }");
  EXPECT_EQ(parent->Size().Value(), ZcPoint(200, 70));
}

TEST_F(WinPlacementTest, AnAdoptedChildSizesAResizeToChildWindow) {
  const ZcPtr<ZcWin> child = ZcPtr<ZcWin>::Adopt(new ZcWin());
  child->Pos().Value() = ZcPoint(5, 8);
  child->Size().Value() = ZcPoint(100, 30);
  ZcWin window;
  window.Size().Value() = ZcPoint(300, 200);
  window.SizeToChild(*child);
  EXPECT_EQ(window.Size().Value(), ZcPoint(300, 200));
  window.ResizeToChild().SetValue(true);
  window.SizeToChild(*child);
  EXPECT_EQ(window.Size().Value(), ZcPoint(105, 38));
}

}  // namespace

// The window's coordinate walks over small trees without native windows:
// into a child, the child under a point, up to the nearest frame.

#include <gtest/gtest.h>

#include <string>

#include "ui/win/ZcWin.h"

namespace {

// A window at pos with the size, appended to the parent's children.
ZcWin* AddWindow(ZcWin& parent, char style, ZcPoint pos, ZcPoint size = ZcPoint(50, 50)) {
  auto* window = new ZcWin();
  window->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(style));
  window->Pos().Value() = pos;
  window->Size().Value() = size;
  window->Parent() = &parent;
  parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(window));
  return window;
}

std::string StyleName(char style) { return style ? std::string(1, style) : std::string("none"); }

TEST(WinGeometryTest, ChildAtPointTakesTheLastChildHoldingThePoint) {
  ZcWin parent;
  parent.Size().Value() = ZcPoint(400, 300);
  ZcWin* first = AddWindow(parent, 0, ZcPoint(10, 10), ZcPoint(100, 100));
  ZcWin* second = AddWindow(parent, 0, ZcPoint(50, 50), ZcPoint(100, 100));
  ZcWin* hidden = AddWindow(parent, 0, ZcPoint(300, 0), ZcPoint(20, 20));
  hidden->Shown().SetValue(false);
  AddWindow(parent, 0, ZcPoint(200, 200), ZcPoint(0, 40));
  AddWindow(parent, 0, ZcPoint(250, 200), ZcPoint(-10, 40));
  // An empty entry is passed over.
  parent.ChildWindows().List().push_back(ZcPtr<ZcWin>());
  struct Case {
    ZcPoint point;
    ZcWin* expected;
  };
  const Case cases[] = {
      {ZcPoint(60, 60), second},   // both hold it: the later one
      {ZcPoint(10, 10), first},    // left and top edges belong to the child
      {ZcPoint(109, 49), first},   // last column
      {ZcPoint(150, 60), nullptr}, // second's right edge is outside it
      {ZcPoint(60, 150), nullptr}, // and its bottom edge
      {ZcPoint(9, 10), nullptr},   // left of first
      {ZcPoint(305, 5), hidden},   // not shown, still found
      {ZcPoint(200, 210), nullptr},  // zero width
      {ZcPoint(245, 210), nullptr},  // negative width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    EXPECT_EQ(parent.ChildAtPoint(c.point), c.expected);
  }
  EXPECT_EQ(parent.WindowToChildPoint(ZcPoint(60, 70), *second), ZcPoint(10, 20));
  ZcWin lonely;
  EXPECT_EQ(lonely.ChildAtPoint(ZcPoint(0, 0)), nullptr);
}

// A window at (10, 20) inside an ancestor of the letter at (100, 200), which
// lies in a plain root at (1, 2).
TEST(WinGeometryTest, TopLevelPosStopsAtTheFirstFrameWithItsOffset) {
  struct Case {
    char style;
    bool framed;
    ZcPoint absolute;  // relative flag false
    ZcPoint relative;  // relative flag true
  };
  const Case cases[] = {
      {'M', true, ZcPoint(110, 266), ZcPoint(10, 20)},
      {'W', true, ZcPoint(110, 240), ZcPoint(10, 20)},
      {'q', true, ZcPoint(110, 240), ZcPoint(10, 20)},
      {'r', true, ZcPoint(110, 250), ZcPoint(110, 220)},
      {'c', true, ZcPoint(110, 250), ZcPoint(110, 220)},
      {'w', true, ZcPoint(110, 250), ZcPoint(110, 220)},
      {'C', true, ZcPoint(110, 346), ZcPoint(110, 220)},
      // No frame to this walk: the whole chain, nothing more.
      {'P', false, ZcPoint(111, 222), ZcPoint(111, 222)},
      {'I', false, ZcPoint(111, 222), ZcPoint(111, 222)},
      {0, false, ZcPoint(111, 222), ZcPoint(111, 222)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StyleName(c.style));
    ZcWin root;
    root.Pos().Value() = ZcPoint(1, 2);
    ZcWin* ancestor = AddWindow(root, c.style, ZcPoint(100, 200));
    ZcWin* window = AddWindow(*ancestor, 0, ZcPoint(10, 20));
    for (bool relative : {false, true}) {
      ZcWin* frame = &root;  // stays when there is no frame
      EXPECT_EQ(window->GetTopLevelPos(relative, &frame), relative ? c.relative : c.absolute);
      EXPECT_EQ(frame, c.framed ? ancestor : &root);
    }
  }
}

TEST(WinGeometryTest, TopLevelPosLooksAtAncestorsOnly) {
  ZcWin main;
  main.FrameStyle().SetValue(ZcWindowFrameStyle::kMain);
  ZcWin* captioned = AddWindow(main, 'w', ZcPoint(5, 6));
  ZcWin* inner = AddWindow(*captioned, 'w', ZcPoint(10, 20));
  // Its own 'w' is no frame to it; its parent's is, before the main window.
  EXPECT_EQ(inner->GetTopLevelPos(false), ZcPoint(15, 56));
  EXPECT_EQ(main.GetTopLevelPos(false), ZcPoint(0, 0));
  EXPECT_EQ(AddWindow(main, 0, ZcPoint(10, 20))->GetTopLevelPos(false), ZcPoint(10, 66));
}

TEST(WinGeometryTest, FramePosAndMainFrameWalks) {
  struct Case {
    char style;
    ZcPoint framePos;  // of a window at (10, 20) in the letter's window at (100, 200)
    bool inMain;       // that tree under a main window
    bool selfInMain;   // the letter's window itself under a main window
  };
  const Case cases[] = {
      {'M', ZcPoint(10, 20), true, true},
      {'W', ZcPoint(10, 20), false, false},
      {'q', ZcPoint(10, 20), false, false},
      {'w', ZcPoint(10, 20), false, false},
      {'r', ZcPoint(10, 20), false, false},
      {'P', ZcPoint(10, 20), false, false},
      {'c', ZcPoint(10, 20), true, true},
      // 'C' is no frame: its Pos is added and the walk stops at the main window.
      {'C', ZcPoint(110, 220), true, true},
      {0, ZcPoint(110, 220), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StyleName(c.style));
    ZcWin main;
    main.FrameStyle().SetValue(ZcWindowFrameStyle::kMain);
    main.Pos().Value() = ZcPoint(1000, 1000);
    ZcWin* ancestor = AddWindow(main, c.style, ZcPoint(100, 200));
    ZcWin* window = AddWindow(*ancestor, 0, ZcPoint(10, 20));
    EXPECT_EQ(window->GetFramePos(), c.framePos);
    EXPECT_EQ(window->IsInMainFrame(), c.inMain);
    EXPECT_EQ(ancestor->IsInMainFrame(), c.selfInMain);
  }
  ZcWin root;
  root.Pos().Value() = ZcPoint(3, 4);
  EXPECT_EQ(root.GetFramePos(), ZcPoint(3, 4));
  EXPECT_FALSE(root.IsInMainFrame());
  EXPECT_EQ(AddWindow(root, 0, ZcPoint(1, 1))->GetFramePos(), ZcPoint(4, 5));
}

TEST(WinGeometryTest, ScreenToWindowPointStopsAtAToolWindow) {
  ZcWin main;
  main.FrameStyle().SetValue(ZcWindowFrameStyle::kMain);
  main.Pos().Value() = ZcPoint(7, 7);
  ZcWin* tool = AddWindow(main, 'q', ZcPoint(100, 200));
  ZcWin* inside = AddWindow(*tool, 0, ZcPoint(10, 20));
  ZcWin* plain = AddWindow(main, 0, ZcPoint(30, 40));
  ZcWin* ownTool = AddWindow(main, 'W', ZcPoint(300, 400));
  EXPECT_EQ(inside->ScreenToWindowPoint(ZcPoint(500, 500)), ZcPoint(390, 280));
  EXPECT_EQ(ownTool->ScreenToWindowPoint(ZcPoint(500, 500)), ZcPoint(200, 100));
  EXPECT_EQ(plain->ScreenToWindowPoint(ZcPoint(500, 500)), ZcPoint(463, 453));
}

}  // namespace

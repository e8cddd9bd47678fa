// Size changes running through a window tree: children following their
// parent by their letters, the strips a change marks for redraw, the buffers
// kept or regrown, and a child making its parent fit it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/typed/ZcOffscreenImage.h"
#include "tests/ui/WinHostTest.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/ZcWin.h"

namespace {

// Records the dirty rectangle each render and each paint is asked for.
class RenderProbe : public ZcWin {
 public:
  void Render(bool) override {
    rendered.push_back(DirtyRect());
    DirtyRect() = kEmptyRect;
  }
  void PaintWindow() override { painted.push_back(DirtyRect()); }
  std::vector<ZcRect> rendered;
  std::vector<ZcRect> painted;
};

template <typename W = ZcWin>
W* AddWindow(ZcWin& parent, ZcPoint pos, ZcPoint size, char across = 0, char down = 0) {
  auto* window = new W();
  window->Pos().Value() = pos;
  window->Size().Value() = size;
  window->HResize().SetValue(static_cast<ZcViewSizing>(across));
  window->VResize().SetValue(static_cast<ZcViewSizing>(down));
  window->Parent() = &parent;
  parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(window));
  return window;
}

TEST(WinLayoutTest, ChildrenFollowTheParentThroughSetSize) {
  ZcWin parent;
  parent.Size().Value() = ZcPoint(800, 600);
  ZcWin* status = AddWindow(parent, ZcPoint(0, 601), ZcPoint(1024, 18), 'm', 'F');
  ZcWin* bar = AddWindow(parent, ZcPoint(10, 0), ZcPoint(392, 100), 'r');
  ZcWin* view = AddWindow(parent, ZcPoint(4, 72), ZcPoint(100, 100), 'f');
  view->WindowID().SetValue(ZcFourCC("Qviw"));
  ZcWin* tool = AddWindow(parent, ZcPoint(5, 5), ZcPoint(10, 10), 'm', 'm');
  tool->FrameStyle().SetValue(ZcWindowFrameStyle::kTool);
  ZcWin* grandchild = AddWindow(*bar, ZcPoint(0, 0), ZcPoint(1, 1), 'm');

  parent.SetSize(1000, 700, false);

  EXPECT_EQ(parent.Size().Value(), ZcPoint(1000, 700));
  EXPECT_EQ(status->Pos().Value(), ZcPoint(0, 682));
  EXPECT_EQ(status->Size().Value(), ZcPoint(1000, 18));
  EXPECT_EQ(bar->Pos().Value(), ZcPoint(10, 0));
  EXPECT_EQ(bar->Size().Value(), ZcPoint(592, 100));
  // The margin rule, whatever the letters say.
  EXPECT_EQ(view->Pos().Value(), ZcPoint(4, 72));
  EXPECT_EQ(view->Size().Value(), ZcPoint(986, 618));
  // A tool window never follows.
  EXPECT_EQ(tool->Size().Value(), ZcPoint(10, 10));
  // The change runs on down the tree.
  EXPECT_EQ(grandchild->Size().Value(), ZcPoint(592, 1));
}

// A child at (10, 10), 100 x 50, in a parent going from 200 x 100 to the new size.
TEST(WinLayoutTest, EachLetterPlacesTheChild) {
  struct Case {
    char across, down;
    ZcPoint parentSize;
    ZcPoint pos, size;
  };
  const Case cases[] = {
      {'m', 'm', ZcPoint(300, 150), ZcPoint(10, 10), ZcPoint(300, 150)},
      {'r', 'r', ZcPoint(300, 150), ZcPoint(10, 10), ZcPoint(200, 100)},
      {'f', 'f', ZcPoint(300, 150), ZcPoint(110, 60), ZcPoint(100, 50)},
      {'F', 'F', ZcPoint(300, 150), ZcPoint(200, 100), ZcPoint(100, 50)},
      {'c', 'c', ZcPoint(300, 150), ZcPoint(100, 50), ZcPoint(100, 50)},
      // Halves truncate toward zero.
      {'h', 'h', ZcPoint(301, 151), ZcPoint(10, 0), ZcPoint(140, 75)},
      {'H', 'H', ZcPoint(301, 151), ZcPoint(150, 75), ZcPoint(100, 75)},
      // No letter, and a letter out of the table, leave it alone.
      {0, 0, ZcPoint(300, 150), ZcPoint(10, 10), ZcPoint(100, 50)},
      {'x', 'M', ZcPoint(300, 150), ZcPoint(10, 10), ZcPoint(100, 50)},
      // One side only.
      {'m', 0, ZcPoint(300, 150), ZcPoint(10, 10), ZcPoint(300, 50)},
      {0, 'F', ZcPoint(300, 150), ZcPoint(10, 100), ZcPoint(100, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.across ? c.across : '-') + std::string(1, c.down ? c.down : '-'));
    ZcWin parent;
    parent.Size().Value() = ZcPoint(200, 100);
    ZcWin* child = AddWindow(parent, ZcPoint(10, 10), ZcPoint(100, 50), c.across, c.down);
    parent.SetSize(c.parentSize.x, c.parentSize.y, false);
    EXPECT_EQ(child->Pos().Value(), c.pos);
    EXPECT_EQ(child->Size().Value(), c.size);
  }
}

TEST(WinLayoutTest, TheMainWindowKeepsItsChildrenWhenTiny) {
  struct Case {
    ZcPoint size;
    bool relaid;
  };
  const Case cases[] = {
      {ZcPoint(40, 40), false}, {ZcPoint(0, 0), false}, {ZcPoint(41, 10), true}, {ZcPoint(10, 41), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
    ZcWin main;
    main.WindowPref().SetValue(ZcString("MWin"));
    main.Size().Value() = ZcPoint(800, 600);
    ZcWin* child = AddWindow(main, ZcPoint(0, 0), ZcPoint(800, 600), 'm', 'm');
    main.SetSize(c.size.x, c.size.y, false);
    EXPECT_EQ(child->Size().Value(), c.relaid ? c.size : ZcPoint(800, 600));
  }
  // Any other window re-lays at any size.
  ZcWin plain;
  plain.Size().Value() = ZcPoint(800, 600);
  ZcWin* child = AddWindow(plain, ZcPoint(0, 0), ZcPoint(800, 600), 'm', 'm');
  plain.SetSize(40, 40, false);
  EXPECT_EQ(child->Size().Value(), ZcPoint(40, 40));
}

TEST(WinLayoutTest, NegativeAndCrossedSizesBecomeZero) {
  ZcWin window;
  window.SetSize(-5, 20, false);
  EXPECT_EQ(window.Size().Value(), ZcPoint(0, 20));
  window.SetRect(ZcRect(50, 60, 40, 59));
  EXPECT_EQ(window.Pos().Value(), ZcPoint(50, 60));
  EXPECT_EQ(window.Size().Value(), ZcPoint(0, 0));
  window.SetRect(ZcRect(1, 2, 10, 20));
  EXPECT_EQ(window.Size().Value(), ZcPoint(10, 19));
  window.ResizeTo(ZcPoint(7, 8));
  EXPECT_EQ(window.Size().Value(), ZcPoint(7, 8));
  window.SetPos(ZcPoint(3, 4));
  EXPECT_EQ(window.Pos().Value(), ZcPoint(3, 4));
  EXPECT_EQ(window.Size().Value(), ZcPoint(7, 8));
}

// A 300 x 200 window with bands of 10 at the top and 5 at the bottom.
TEST(WinLayoutTest, OnSizeRedrawsTheExposedStrips) {
  struct Case {
    const char* name;
    ZcPoint size;
    bool full, fullResize, image;
    std::vector<ZcRect> rendered;
    ZcID id = kNilID;
  };
  const Case cases[] = {
      {"wider", ZcPoint(310, 200), false, false, false, {ZcRect(300, 10, 309, 194)}},
      {"taller", ZcPoint(300, 230), false, false, false, {ZcRect(0, 200, 299, 224)}},
      {"both", ZcPoint(310, 230), false, false, false, {ZcRect(0, 10, 309, 224)}},
      {"narrower", ZcPoint(290, 190), false, false, false, {}},
      {"full", ZcPoint(290, 190), true, false, false, {ZcRect(0, 0, 299, 199)}},
      {"whole-redraw id", ZcPoint(310, 190), false, false, false, {ZcRect(0, 0, 309, 199)}, ZcFourCC("CtlB")},
      {"image", ZcPoint(290, 190), false, false, true, {ZcRect(0, 10, 289, 184)}},
      // FullResize counts only for a window that follows its parent.
      {"full resize alone", ZcPoint(290, 190), false, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderProbe window;
    window.Size().Value() = ZcPoint(300, 200);
    window.HideTop().SetValue(10);
    window.HideBase().SetValue(5);
    window.Full().SetValue(c.full);
    window.WindowID().SetValue(c.id);
    window.FullResize().SetValue(c.fullResize);
    if (c.image) window.DisplayImage() = CreateOffscreenImage(4, 4, 32);
    window.OnSize(0, c.size.x, c.size.y, 300, 200);
    EXPECT_EQ(window.rendered, c.rendered);
    // The paint after the render covers the same area.
    EXPECT_EQ(window.painted, c.rendered);
    EXPECT_TRUE(window.DirtyRect().IsEmpty());
  }
}

TEST(WinLayoutTest, OnSizeRedrawsAFollowingWindowWholly) {
  ZcWin parent;
  parent.Size().Value() = ZcPoint(200, 100);
  auto* child = AddWindow<RenderProbe>(parent, ZcPoint(0, 0), ZcPoint(200, 100), 'm');
  child->FullResize().SetValue(true);
  parent.SetSize(150, 100, false);
  EXPECT_EQ(child->rendered, std::vector<ZcRect>{ZcRect(0, 0, 149, 99)});
  // Hidden: nothing is rendered, and nothing stays dirty.
  child->Shown().SetValue(false);
  parent.SetSize(120, 100, false);
  EXPECT_EQ(child->rendered.size(), 1u);
  EXPECT_TRUE(child->DirtyRect().IsEmpty());
}

TEST(WinLayoutTest, RestoringAFramedWindowHandsOnItsClientSize) {
  ZcWin parent;
  parent.FrameStyle().SetValue(ZcWindowFrameStyle::kCaptionedSizing);
  ZcWin* child = AddWindow(parent, ZcPoint(0, 0), ZcPoint(100, 100), 'm', 'm');
  const ZcPoint extra = parent.GetFrameExtra();
  ASSERT_GT(extra.y, 0);
  parent.RestoringPlacement() = true;
  parent.OnSize(0, 300, 200, 100, 100);
  EXPECT_EQ(child->Size().Value(), ZcPoint(300 - extra.x, 200 - extra.y));
  parent.RestoringPlacement() = false;
  parent.OnSize(0, 300, 200, 300, 200);
  EXPECT_EQ(child->Size().Value(), ZcPoint(300, 200));
}

TEST(WinLayoutTest, AnMdiClientOnlyTakesTheSize) {
  ZcWin client;
  client.FrameStyle().SetValue(ZcWindowFrameStyle::kMdiClient);
  client.Size().Value() = ZcPoint(200, 100);
  ZcWin* child = AddWindow(client, ZcPoint(0, 0), ZcPoint(200, 100), 'm', 'm');
  client.SetSize(300, 300, false);
  EXPECT_EQ(client.Size().Value(), ZcPoint(300, 300));
  EXPECT_EQ(child->Size().Value(), ZcPoint(200, 100));
}

TEST(WinLayoutTest, BuffersAreKeptWithinTheToleranceAndRegrownBeyondIt) {
  struct Case {
    ZcPoint buffer, window, expected;
  };
  const Case cases[] = {
      {ZcPoint(1532, 832), ZcPoint(600, 600), ZcPoint(1532, 832)},
      {ZcPoint(1532, 832), ZcPoint(508, 600), ZcPoint(1532, 832)},  // at the tolerance
      {ZcPoint(1532, 832), ZcPoint(500, 600), ZcPoint(532, 632)},   // beyond it
      {ZcPoint(100, 100), ZcPoint(301, 201), ZcPoint(336, 236)},    // larger than the image
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y));
    ZcWin window;
    window.Size().Value() = ZcPoint(700, 700);
    window.TransparentCanvas() = CreateOffscreenImage(c.buffer.x, c.buffer.y, 32);
    window.OpaqueCanvas() = CreateOffscreenImage(c.buffer.x, c.buffer.y, 32);
    window.Buffer() = CreateOffscreenImage(c.buffer.x, c.buffer.y, 32);
    ZcImage* kept = window.OpaqueCanvas().Get();
    window.OnSize(0, c.window.x, c.window.y, 700, 700);
    for (const ZcPtr<ZcImage>& image : {window.TransparentCanvas(), window.OpaqueCanvas(), window.Buffer()}) {
      ASSERT_TRUE(image);
      EXPECT_EQ(image->GetSizePoint(), c.expected);
      EXPECT_EQ(image->GetRegion(), ZcRect(0, 0, c.expected.x - 1, c.expected.y - 1));
    }
    EXPECT_EQ(window.OpaqueCanvas().Get() == kept, c.expected == c.buffer);
  }
  // An absent image stays absent.
  ZcWin bare;
  bare.OnSize(0, 2000, 2000, 0, 0);
  EXPECT_FALSE(bare.OpaqueCanvas());
}

TEST(WinLayoutTest, RegrownBuffersKeepTheirPixels) {
  ZcWin window;
  window.OpaqueCanvas() = CreateOffscreenImage(40, 40, 32);
  window.TransparentCanvas() = CreateOffscreenImage(40, 40, 32);
  const ZcRgbaFloats red(1, 0, 0, 1);
  window.OpaqueCanvas()->PutPixelRgbaFloats(red, 3, 4);
  window.TransparentCanvas()->PutPixelRgbaFloats(red, 3, 4);
  window.OnSize(0, 100, 100, 0, 0);
  for (const ZcPtr<ZcImage>& image : {window.OpaqueCanvas(), window.TransparentCanvas()}) {
    ASSERT_EQ(image->GetSizePoint(), ZcPoint(132, 132));
    EXPECT_EQ(image->GetPixelRgbaFloats(3, 4).red, 1.0f);
  }
}

TEST(WinLayoutTest, AChildMakesItsParentFitIt) {
  ZcWin grand;
  ZcWin* parent = AddWindow(grand, ZcPoint(0, 0), ZcPoint(300, 300));
  parent->FrameStyle().SetValue(ZcWindowFrameStyle::kTool);
  ZcWin* child = AddWindow(*parent, ZcPoint(0, 20), ZcPoint(100, 10));
  child->ResizeParent().SetValue(true);
  child->SetSize(100, 30, false);
  const int32_t extra = parent->GetFrameExtra().y;
  EXPECT_EQ(parent->Size().Value(), ZcPoint(100, 50 + extra));
  // A second change to the same size leaves the parent as it is.
  child->SetSize(100, 30, false);
  EXPECT_EQ(parent->Size().Value(), ZcPoint(100, 50 + extra));
}

// With native windows: the native window moves with Pos and Size, and a
// move report reads Pos back from the native placement.
class WinLayoutNativeTest : public WinHostTest {
 protected:
  static RECT WindowRectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
};

TEST_F(WinLayoutNativeTest, TheNativeWindowFollowsPosAndSize) {
  ZcWin* child = AddWindow(*host, ZcPoint(10, 20), ZcPoint(300, 200));
  child->Create(false);
  ASSERT_TRUE(child->NativeWindow());
  child->SetSize(-5, 40, false);
  RECT rect = WindowRectIn(child->NativeWindow(), frame);
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 40);
  child->SetRect(ZcRect(30, 40, 129, 89));
  rect = WindowRectIn(child->NativeWindow(), frame);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.right - rect.left, 100);
  EXPECT_EQ(rect.bottom - rect.top, 50);
  EXPECT_EQ(child->Size().Value(), ZcPoint(100, 50));
  // Pos changed behind the window's back comes back from the move report.
  child->SetPos(ZcPoint(70, 80));
  child->Pos().Value() = ZcPoint(0, 0);
  child->OnMove(0, 0);
  EXPECT_EQ(child->Pos().Value(), ZcPoint(70, 80));
}

}  // namespace

// The zoom of a window's displayed image: the steps in and out with their
// stop at the pixel-for-pixel factor, the zoom onto a dragged rectangle with
// its scroll values, a factor set as given, and what each marks for redraw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/win/ZcWin.h"

namespace {

// Counts paints and scroll-bar updates; records the scroll switches each
// placement request sees, and can take the image away during one.
class ZoomProbe : public ZcWin {
 public:
  void Paint(bool) override { ++paints; }
  void UpdateScrollBars() override { ++scrollUpdates; }
  ZcRect ImageRectForSize(const ZcPoint& size) const override {
    switches.push_back(std::string(ShowHScroll().Value() ? "H" : "-") + (ShowVScroll().Value() ? "V" : "-"));
    if (dropImage) const_cast<ZoomProbe*>(this)->DisplayImage().Reset();
    return ZcWin::ImageRectForSize(size);
  }
  int paints = 0;
  int scrollUpdates = 0;
  bool dropImage = false;
  mutable std::vector<std::string> switches;
};

ZcPtr<ZcImage> ZoomPicture(int32_t width, int32_t height) {
  return ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
}

// A 100 x 100 window stretching (Fit 'F') an image `width` pixels wide, so
// that the image shows pixel for pixel at width / 100.
void ShowStretched(ZcWin& win, int32_t width) {
  win.Size().Value() = ZcPoint(100, 100);
  win.Fit().SetValue(ZcImageFitting::kFill);
  win.DisplayImage() = ZoomPicture(width, 10);
}

TEST(WinZoomTest, StepsFollowTheTablesAndStopAtThePixelForPixelFactor) {
  struct Case {
    const char* name;
    int32_t imageWidth;  // 10000: a pixel-for-pixel factor of 100, out of the way
    double start;
    bool in;
    std::vector<double> steps;
  };
  const Case cases[] = {
      {"in from 1.0", 10000, 1.0, true, {1.5, 2.0, 3.0, 4.0, 6.0, 9.0, 13.5}},
      {"in from 1.45", 10000, 1.45, true, {2.0}},
      {"in from below 0.25", 10000, 0.2, true, {0.4, 0.5, 1.0}},
      {"out from 9.0", 10000, 9.0, false, {4.5, 4.0, 3.0, 2.0, 1.5, 1.0, 0.5, 0.25, 0.125}},
      {"out from 1.55", 10000, 1.55, false, {1.0}},
      {"out from 0.3", 10000, 0.3, false, {0.25}},
      {"in stops at 1.8", 180, 1.5, true, {1.8, 2.0}},
      {"in stops short at 2.1", 210, 1.5, true, {2.1, 3.0}},
      {"in reaches 2.5 in two steps", 250, 1.5, true, {2.0, 2.5}},
      {"out stops at 1.2, then goes on", 120, 1.5, false, {1.2, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZoomProbe win;
    ShowStretched(win, c.imageWidth);
    win.Zoom() = c.start;
    std::vector<double> reached;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      if (c.in) {
        win.ZoomToRect(kEmptyRect, false);
      } else {
        win.UpdateZoom(false);
      }
      reached.push_back(win.Zoom());
    }
    EXPECT_EQ(reached, c.steps);
    // A step touches no scroll value and no scroll bar.
    EXPECT_EQ(win.HPos().Value(), 0.0);
    EXPECT_EQ(win.HExtent().Value(), 1000.0);
    EXPECT_EQ(win.scrollUpdates, 0);
    EXPECT_EQ(win.paints, 0);
  }
}

TEST(WinZoomTest, OnlyARectangleOfFivePixelsEachWayZoomsOntoIt) {
  struct Case {
    ZcRect rect;
    double zoom;
  };
  // A 1000 x 694 window; a step in from 1.0 gives 1.5.
  const Case cases[] = {
      {kEmptyRect, 1.5},
      {ZcRect(300, 200, 303, 249), 1.5},
      {ZcRect(300, 200, 399, 203), 1.5},
      {ZcRect(399, 249, 300, 200), 1.5},
      {ZcRect(300, 200, 304, 204), 138.8},
      {ZcRect(300, 200, 399, 249), 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RectNumbers(c.rect));
    ZoomProbe win;
    win.Size().Value() = ZcPoint(1000, 694);
    win.DisplayImage() = ZoomPicture(500, 347);
    win.ZoomToRect(c.rect, false);
    EXPECT_DOUBLE_EQ(win.Zoom(), c.zoom);
  }
}

TEST(WinZoomTest, ARectangleZoomScrollsToItsCentre) {
  ZoomProbe win;
  win.Size().Value() = ZcPoint(1000, 694);
  // Placed at (250,173)-(749,519).
  win.DisplayImage() = ZoomPicture(500, 347);
  win.ImageBounds() = ZcRect(250, 173, 749, 519);
  win.ShowVScroll().SetValue(true);
  win.ZoomToRect(ZcRect(300, 200, 399, 249), true);

  // The smaller of 10 and 13.88.
  EXPECT_DOUBLE_EQ(win.Zoom(), 10.0);
  EXPECT_EQ(win.HSpan().Value(), 1000.0);
  EXPECT_EQ(win.VSpan().Value(), 694.0);
  // The placement at zoom 10: (-1995,-1384)-(3003,2085).
  EXPECT_EQ(win.HExtent().Value(), 4999.0);
  EXPECT_EQ(win.VExtent().Value(), 3470.0);
  // Image pixels 50..149 and 27..76: centre (99, 51).
  EXPECT_DOUBLE_EQ(win.HPos().Value(), 3999.0 * 99 / 500);
  EXPECT_DOUBLE_EQ(win.VPos().Value(), 2776.0 * 51 / 347);
  EXPECT_EQ(win.scrollUpdates, 1);
  EXPECT_EQ(win.paints, 1);
  // Only the placement for the extents sees both switches on; they are put back.
  EXPECT_EQ(win.switches, (std::vector<std::string>{"-V", "-V", "-V", "HV", "-V"}));
  EXPECT_FALSE(win.ShowHScroll().Value());
  EXPECT_TRUE(win.ShowVScroll().Value());
  EXPECT_EQ(RectNumbers(win.DirtyRect()), RectNumbers(ZcRect(-1995, -1384, 3003, 2085)));
}

TEST(WinZoomTest, AZoomedImageNarrowerThanTheWindowScrollsToAnEnd) {
  struct Case {
    const char* name;
    ZcRect rect;
    bool atStart;
  };
  // A 10 x 10 image at (495,342)-(504,351) of a 1000 x 694 window: zoomed
  // onto a 10 x 10 rectangle it stays narrower than the window.
  const Case cases[] = {
      {"centre right of the image's left edge", ZcRect(495, 342, 504, 351), true},
      {"centre left of it", ZcRect(0, 342, 9, 351), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZoomProbe win;
    win.Size().Value() = ZcPoint(1000, 694);
    win.DisplayImage() = ZoomPicture(10, 10);
    win.ZoomToRect(c.rect, false);
    const double range = win.HExtent().Value() - win.HSpan().Value();
    ASSERT_LT(range, 0.0);
    EXPECT_EQ(win.HPos().Value(), c.atStart ? 0.0 : range);
  }
}

TEST(WinZoomTest, WithoutAnImageEveryZoomGoesBackToOneAndDrawsNothing) {
  for (int operation = 0; operation < 3; ++operation) {
    SCOPED_TRACE(operation);
    ZoomProbe win;
    win.Size().Value() = ZcPoint(100, 100);
    win.Zoom() = 3.0;
    win.DirtyRect() = ZcRect(1, 2, 3, 4);
    if (operation == 0) win.ZoomToRect(ZcRect(0, 0, 50, 50), true);
    if (operation == 1) win.UpdateZoom(true);
    if (operation == 2) win.SetZoom(2.0, true);
    EXPECT_EQ(win.Zoom(), 1.0);
    EXPECT_EQ(RectNumbers(win.DirtyRect()), RectNumbers(ZcRect(1, 2, 3, 4)));
    EXPECT_EQ(win.paints, 0);
    EXPECT_EQ(win.scrollUpdates, 0);
  }
}

TEST(WinZoomTest, AnImageTakenAwayDuringAZoomStopsItAtOne) {
  for (bool in : {true, false}) {
    SCOPED_TRACE(in ? "in" : "out");
    ZoomProbe win;
    ShowStretched(win, 10000);
    win.Zoom() = 3.0;
    win.dropImage = true;
    if (in) {
      win.ZoomToRect(kEmptyRect, true);
    } else {
      win.UpdateZoom(true);
    }
    EXPECT_EQ(win.Zoom(), 1.0);
    EXPECT_EQ(win.paints, 0);
  }
}

TEST(WinZoomTest, EachZoomMarksTheOldAndTheNewPlacement) {
  // A step out also grows the old mark by a pixel on every side.
  ZoomProbe out;
  ShowStretched(out, 10000);
  out.Zoom() = 0.5;
  out.ImageBounds() = ZcRect(10, 10, 20, 20);
  out.UpdateZoom(false);
  // The new placement at 0.25: (37,37)-(61,61).
  EXPECT_EQ(RectNumbers(out.DirtyRect()), RectNumbers(ZcRect(9, 9, 61, 61)));

  // A factor set as given: the whole window, even at the same factor, and
  // the scroll bars brought in line.
  ZoomProbe set;
  ShowStretched(set, 10000);
  set.Zoom() = 2.0;
  set.SetZoom(2.0, true);
  EXPECT_EQ(set.Zoom(), 2.0);
  EXPECT_EQ(RectNumbers(set.DirtyRect()), RectNumbers(ZcRect(-49, -49, 149, 149)));
  EXPECT_EQ(set.scrollUpdates, 1);
  EXPECT_EQ(set.paints, 1);
  set.SetZoom(-7.5, false);
  EXPECT_EQ(set.Zoom(), -7.5);
  EXPECT_EQ(set.paints, 1);
}

}  // namespace

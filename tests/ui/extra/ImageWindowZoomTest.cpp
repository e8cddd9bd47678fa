// The image window's zoom and scrolling on the product's main view: the
// zoom requests and the scroll bars that follow them, the image rectangle
// that follows the bars, the wheel and its bound, a new image, and the
// scroll requests.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/ui/extra/ImageWindowTestSupport.h"

namespace {

bool Covers(const ZcRect& outer, const ZcRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

class ImageWindowZoomTest : public ImageWindowTest {
 protected:
  // The main view showing a picture of the size.
  CountingImageWindow* MainView(int32_t width, int32_t height, const std::string& more = "") {
    auto* view = Place<CountingImageWindow>(kMainViewBlock + " " + more);
    ShowPicture("VWiM", Picture(width, height));
    view->renders.clear();
    return view;
  }

  void Wheel(ZcWin& view, int delta) {
    SetFocus(view.NativeWindow());
    driver.Wheel(view.NativeWindow(), 500, 300, delta);
    driver.RunUntilIdle();
  }

  // Which bars the view records as shown, and whether the native window
  // shows the same.
  static std::string Bars(ZcImageWindow& view) {
    std::string bars;
    if (view.ShowHScroll().Value()) bars += "H";
    if (view.ShowVScroll().Value()) bars += "V";
    EXPECT_EQ(ReadNativeBar(view.NativeWindow(), SB_HORZ).shown, view.ShowHScroll().Value());
    EXPECT_EQ(ReadNativeBar(view.NativeWindow(), SB_VERT).shown, view.ShowVScroll().Value());
    return bars.empty() ? "-" : bars;
  }
};

TEST_F(ImageWindowZoomTest, ZoomRequestsSetTheFactorAndTheBarsFollow) {
  struct Case {
    double value;
    double zoom;
    const char* bars;
  };
  // A 2000 x 1000 picture fits the 1000 x 694 view at (0,97)-(999,596).
  const Case cases[] = {{100, 5.0, "HV"}, {-99, 1.0, "-"}, {100, 5.0, "HV"}, {0, 1.0, "-"}, {-99, 1.0, "-"}};
  auto* view = MainView(2000, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SendZoom(c.value);
    EXPECT_EQ(view->Zoom(), c.zoom);
    EXPECT_EQ(Bars(*view), c.bars);
  }
  EXPECT_EQ(RectText(view->ImageRect()), "(0,97)-(999,596)");
}

TEST_F(ImageWindowZoomTest, AtExactlyOneNoBarIsShownAndTheImageIsNotShifted) {
  // Fit 'O' covers the view, so the picture overflows it at 1.0.
  auto* view = MainView(2000, 1000, "Fit(O)");
  view->ShowHScroll().SetValue(true);
  view->HPos().SetValue(100);
  EXPECT_EQ(RectText(view->ImageRect()), "(-193,0)-(1192,693)");
  SendZoom(-99);
  EXPECT_EQ(Bars(*view), "-");
  EXPECT_EQ(RectText(view->ImageRect()), "(-193,0)-(1192,693)");
}

TEST_F(ImageWindowZoomTest, TheFirstZoomPastAViewAsWideAsTheDefaultExtentCentresIt) {
  // The default extent, 1000, equals the view's client width: the kept
  // proportion would divide 0 by 0.
  auto* view = MainView(2000, 1000);
  SendZoom(25);
  EXPECT_EQ(view->Zoom(), 2.0);
  EXPECT_EQ(Bars(*view), "HV");
  // At 2.0 the picture covers (-499,-152)-(1499,846): 1999 x 999. The bars
  // start in the middle of the room the client area had before them.
  EXPECT_EQ(view->HPos().Value(), (1999 - 1000) * 0.5);
  EXPECT_EQ(view->VPos().Value(), (999 - 694) * 0.5);
  EXPECT_EQ(view->HExtent().Value(), 1999.0);
  EXPECT_EQ(view->VExtent().Value(), 999.0);
  // The bars take 16 pixels of the client area each.
  EXPECT_EQ(view->HSpan().Value(), 984.0);
  EXPECT_EQ(view->VSpan().Value(), 678.0);
  for (double value : {view->HPos().Value(), view->VPos().Value()}) EXPECT_TRUE(std::isfinite(value));
  EXPECT_EQ(ReadNativeBar(view->NativeWindow(), SB_HORZ).pos, 499);
  EXPECT_EQ(ReadNativeBar(view->NativeWindow(), SB_VERT).pos, 152);
  // Shifted by the position less the middle of the bar's range.
  EXPECT_EQ(RectText(view->ImageRect()), "(-491,-144)-(1507,854)");
}

TEST_F(ImageWindowZoomTest, AWideZoomShowsOnlyTheHorizontalBarAndKeepsItsRelativePlace) {
  // A 2000 x 500 picture fits at (0,222)-(999,471).
  auto* view = MainView(2000, 500);
  SendZoom(12.5);
  EXPECT_EQ(view->Zoom(), 1.5);
  EXPECT_EQ(Bars(*view), "H");
  // At 1.5 the picture covers (-249,159)-(1249,533): 1499 wide.
  EXPECT_EQ(view->HExtent().Value(), 1499.0);
  EXPECT_EQ(view->HPos().Value(), 249.5);
  EXPECT_EQ(RectText(view->ImageRect()), "(-249,159)-(1249,533)");

  // A fifth of the way along the range of 499 stays a fifth of the next one.
  view->HPos().SetValue(99.8);
  SendZoom(25);
  EXPECT_EQ(Bars(*view), "H");
  EXPECT_EQ(view->HExtent().Value(), 1999.0);
  EXPECT_DOUBLE_EQ(view->HPos().Value(), 999 * 0.2);
  EXPECT_EQ(ReadNativeBar(view->NativeWindow(), SB_HORZ).pos, 199);

  SendZoom(-99);
  EXPECT_EQ(Bars(*view), "-");
}

TEST_F(ImageWindowZoomTest, TheWheelMultipliesByNotchesAndNeverGoesBelowOneOnTheWayOut) {
  struct Case {
    const char* name;
    double start;
    int delta;
    double zoom;
    int renders;
  };
  const Case cases[] = {
      {"a notch in", 1.0, 120, 1.06f, 1},
      {"two notches in", 1.0, 240, 1.12f, 1},
      {"a notch out at 1.0", 1.0, -120, 1.0, 0},
      {"a notch out below 1.0", 0.5, -120, 1.0, 1},
      {"a notch out above 1.0", 2.0, -120, 1.88f, 1},
      {"no turn", 1.5, 0, 1.5, 0},
  };
  auto* view = MainView(2000, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->Zoom() = c.start;
    view->renders.clear();
    Wheel(*view, c.delta);
    EXPECT_EQ(view->Zoom(), c.zoom);
    // A zoom repaints once, the whole window.
    ASSERT_EQ(static_cast<int>(view->renders.size()), c.renders);
    if (c.renders > 0) {
      EXPECT_TRUE(Covers(view->renders[0], view->GetLocalRect())) << RectText(view->renders[0]);
    }
  }
  // Notches that arrive together, as a fast turn sends them, are drawn
  // once, at the last zoom.
  view->Zoom() = 1.0;
  view->UpdateScrollBars();
  view->renders.clear();
  SetFocus(view->NativeWindow());
  for (int notch = 0; notch < 3; ++notch) driver.Wheel(view->NativeWindow(), 500, 300, 120);
  driver.RunUntilIdle();
  EXPECT_NEAR(view->Zoom(), 1.06 * 1.06 * 1.06, 1e-5);
  EXPECT_EQ(view->renders.size(), 1u);
}

TEST_F(ImageWindowZoomTest, TheWheelStopsWhereTheZoomedImageWouldLeaveAnyRealSizeAndComesBack) {
  auto* view = MainView(2000, 1000);
  view->draw = false;
  for (int notch = 0; notch < 400; ++notch) view->OnMouseWheel(0, 120, ZcPoint(500, 300));
  // The picture fits 1000 pixels wide: the bound is 2^24 / 1000.
  EXPECT_DOUBLE_EQ(view->Zoom(), 16777216.0 / 1000);
  const ZcRect placed = view->ImageRect();
  const int64_t width = int64_t{placed.right} - placed.left + 1;
  EXPECT_LE(width, 16777216);
  EXPECT_GE(width, 16777216 - 2);
  EXPECT_EQ(Bars(*view), "HV");
  EXPECT_LE(view->HPos().Value(), view->HExtent().Value() - view->HSpan().Value());
  // A notch in at the bound changes and draws nothing.
  driver.RunUntilIdle();
  view->renders.clear();
  Wheel(*view, 120);
  EXPECT_DOUBLE_EQ(view->Zoom(), 16777216.0 / 1000);
  EXPECT_TRUE(view->renders.empty());

  // Drawn at the bound, a scroll position away from the middle.
  view->draw = true;
  view->HPos().SetValue(12345);
  view->Paint(true);
  EXPECT_EQ(view->ImageBounds(), view->ImageRect());

  view->draw = false;
  for (int notch = 0; notch < 400; ++notch) view->OnMouseWheel(0, -120, ZcPoint(500, 300));
  EXPECT_EQ(view->Zoom(), 1.0);
  EXPECT_EQ(Bars(*view), "-");
}

// A zoom marks the old and the new placement, far past the window; the
// host's composite buffer still holds only the host's window, at every zoom
// and back at 1.0.
TEST_F(ImageWindowZoomTest, TheHostsCompositeBufferStaysAtItsWindowAtAnyZoom) {
  auto* view = MainView(2000, 1000);
  ZcWin& host = *view->Parent();
  const ZcPoint most(ZcWin::BufferSide(host.Size().Value().x), ZcWin::BufferSide(host.Size().Value().y));
  for (const double zoom : {10.0, 20.0, 1.0}) {
    SCOPED_TRACE(zoom);
    view->SetZoom(zoom, true);
    ASSERT_TRUE(host.Buffer());
    const ZcPoint held = host.Buffer()->GetSizePoint();
    EXPECT_LE(held.x, most.x);
    EXPECT_LE(held.y, most.y);
  }
}

TEST_F(ImageWindowZoomTest, ANewImageKeepsTheZoomOnlyWhenItHasTheSameSize) {
  auto* view = MainView(2000, 1000);
  SendZoom(25);
  view->HPos().SetValue(300);
  view->VPos().SetValue(100);
  ShowPicture("VWiM", Picture(2000, 1000, Pixel(1, 2, 3, 255)));
  EXPECT_EQ(view->Zoom(), 2.0);
  EXPECT_EQ(Bars(*view), "HV");
  EXPECT_EQ(view->HPos().Value(), 300.0);
  EXPECT_EQ(view->VPos().Value(), 100.0);

  ShowPicture("VWiM", Picture(2000, 1001));
  EXPECT_EQ(view->Zoom(), 1.0);
  EXPECT_EQ(Bars(*view), "-");
}

TEST_F(ImageWindowZoomTest, ALineDownMovesByAShareOfTheSpanAndRepaintsTheWholeWindowOnce) {
  auto* view = MainView(2000, 1000);
  SendZoom(25);
  const double before = view->VPos().Value();
  view->renders.clear();
  SendMessageA(view->NativeWindow(), WM_VSCROLL, SB_LINEDOWN, 0);
  // The base takes the window's height as the span.
  EXPECT_DOUBLE_EQ(view->VPos().Value(), before + 0.05 * 694);
  ASSERT_EQ(view->renders.size(), 1u);
  EXPECT_EQ(RectText(view->renders[0]), "(0,0)-(999,693)");
}

}  // namespace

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
  // The default extent, 1000, equals the view's client width: a bar that
  // was not shown has no position to keep.
  auto* view = MainView(2000, 1000);
  SendZoom(25);
  EXPECT_EQ(view->Zoom(), 2.0);
  EXPECT_EQ(Bars(*view), "HV");
  // At 2.0 the picture covers (-499,-152)-(1499,846): 1999 x 999. The bars
  // take 16 pixels of the client area each and start in the middle of
  // their range: the picture's centre at the client area's.
  EXPECT_EQ(view->HPos().Value(), (1999 - 984) * 0.5);
  EXPECT_EQ(view->VPos().Value(), (999 - 678) * 0.5);
  EXPECT_EQ(view->HExtent().Value(), 1999.0);
  EXPECT_EQ(view->VExtent().Value(), 999.0);
  EXPECT_EQ(view->HSpan().Value(), 984.0);
  EXPECT_EQ(view->VSpan().Value(), 678.0);
  for (double value : {view->HPos().Value(), view->VPos().Value()}) EXPECT_TRUE(std::isfinite(value));
  EXPECT_EQ(ReadNativeBar(view->NativeWindow(), SB_HORZ).pos, 507);
  EXPECT_EQ(ReadNativeBar(view->NativeWindow(), SB_VERT).pos, 160);
  // Starting the whole position before the client area.
  EXPECT_EQ(RectText(view->ImageRect()), "(-507,-160)-(1491,838)");
}

TEST_F(ImageWindowZoomTest, AWideZoomShowsOnlyTheHorizontalBarAndKeepsThePointAtTheViewsCentre) {
  // A 2000 x 500 picture fits at (0,222)-(999,471).
  auto* view = MainView(2000, 500);
  SendZoom(12.5);
  EXPECT_EQ(view->Zoom(), 1.5);
  EXPECT_EQ(Bars(*view), "H");
  // At 1.5 the picture covers (-249,159)-(1249,533): 1499 wide, centred in
  // the 1000 x 678 client area (8 pixels higher than in the window).
  EXPECT_EQ(view->HExtent().Value(), 1499.0);
  EXPECT_EQ(view->HPos().Value(), 249.5);
  EXPECT_EQ(RectText(view->ImageRect()), "(-249,151)-(1249,525)");

  // Scrolled to 99.8, the view's centre shows 599.8 of 1499: the same
  // share of 1999 at 2.0.
  view->HPos().SetValue(99.8);
  SendZoom(25);
  EXPECT_EQ(Bars(*view), "H");
  EXPECT_EQ(view->HExtent().Value(), 1999.0);
  EXPECT_DOUBLE_EQ(view->HPos().Value(), 599.8 * 1999 / 1499 - 500);
  EXPECT_EQ(ReadNativeBar(view->NativeWindow(), SB_HORZ).pos, 299);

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

// A picture whose every pixel tells where it is: red and green the low bits
// of x and y, blue their high bits.
ZcPtr<ZcImage> PositionPicture(int32_t width, int32_t height) {
  ZcPtr<ZcImage> picture = Picture(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      picture->PutPixelRgba32(Pixel(static_cast<uint8_t>(x & 255), static_cast<uint8_t>(y & 255),
                                    static_cast<uint8_t>((x >> 8) << 4 | (y >> 8)), 255),
                              x, y);
    }
  }
  return picture;
}

ZcPoint PositionOf(const ZcRgba32Pixel& pixel) {
  return ZcPoint(pixel.red | (pixel.blue >> 4) << 8, pixel.green | (pixel.blue & 15) << 8);
}

// The picture point under the middle pixel of the view's client area, as
// the window maps it and as the window draws it (nearest pixel, so the
// drawing shows the mapped point's pixel), and how many picture pixels a
// view pixel spans there.
struct CentreSeen {
  ZcDPoint2d mapped;
  ZcPoint drawn;
  ZcDPoint2d perViewPixel;
};

CentreSeen SeenAtTheCentre(CountingImageWindow& view) {
  view.draw = true;
  view.Paint(true);
  view.draw = false;
  const ZcPoint client = view.GetClientSize();
  const ZcPoint middle((client.x - 1) / 2, (client.y - 1) / 2);
  CentreSeen seen;
  seen.mapped = view.WindowToImagePoint(middle);
  seen.drawn = PositionOf(view.GetSurface()->GetPixelRgba32(middle.x, middle.y));
  const ZcRect placed = view.ImageRect();
  const ZcPoint pixels = view.DisplayImage()->GetSizePoint();
  seen.perViewPixel = ZcDPoint2d((pixels.x - 1.0) / (int64_t{placed.right} - placed.left),
                                 (pixels.y - 1.0) / (int64_t{placed.bottom} - placed.top));
  return seen;
}

// The picture point under the view's centre stays there while the wheel
// zooms in and out, the view's centre being its client area's (the bars
// take their room from it), and the drawing shows the point the window
// maps there. Within a view pixel and a half: the middle pixel stands half
// a pixel off an even length's centre, and the placement is in whole pixels.
TEST_F(ImageWindowZoomTest, TheWheelKeepsThePicturePointAtTheViewsCentreThereAndTheDrawingShowsIt) {
  struct Case {
    const char* name;
    ZcPoint size;
  };
  // The view is 1000 x 694: 600 x 400 is wider than its shape, so it gets
  // its horizontal bar first; 320 x 240 is taller.
  const Case cases[] = {{"wider than the view", ZcPoint(600, 400)}, {"taller than the view", ZcPoint(320, 240)}};
  // Notches in, then out, from Fit: 5, 20 and 60 in all, then back.
  const int steps[] = {5, 15, 40, -40, -15, -5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = Place<CountingImageWindow>(kMainViewBlock + " Interp(0)");
    ShowPicture("VWiM", PositionPicture(c.size.x, c.size.y));
    view->draw = false;
    const ZcDPoint2d centre((c.size.x - 1) * 0.5, (c.size.y - 1) * 0.5);
    int notches = 0;
    const auto turn = [&](int step) {
      for (int notch = 0; notch < std::abs(step); ++notch) view->OnMouseWheel(0, step > 0 ? 120 : -120, ZcPoint());
      notches += step;
    };
    const auto expectTheCentre = [&](const ZcDPoint2d& wanted) {
      SCOPED_TRACE(std::to_string(notches) + " notches, zoom " + std::to_string(view->Zoom()));
      const CentreSeen seen = SeenAtTheCentre(*view);
      EXPECT_LE(std::abs(seen.mapped.x - wanted.x), 1.5 * seen.perViewPixel.x) << seen.mapped.x << " for " << wanted.x;
      EXPECT_LE(std::abs(seen.mapped.y - wanted.y), 1.5 * seen.perViewPixel.y) << seen.mapped.y << " for " << wanted.y;
      EXPECT_EQ(seen.drawn, ZcPoint(TruncToInt32(seen.mapped.x), TruncToInt32(seen.mapped.y)));
    };
    expectTheCentre(centre);
    for (const int step : steps) {
      turn(step);
      expectTheCentre(centre);
    }
    EXPECT_EQ(view->Zoom(), 1.0);

    // Scrolled off the picture's centre (by the bars or a drag), the view
    // keeps the point it was scrolled to at its centre.
    turn(20);
    view->HPos().SetValue(view->HPos().Value() - 300);
    view->VPos().SetValue(view->VPos().Value() + 200);
    const ZcDPoint2d moved = SeenAtTheCentre(*view).mapped;
    ASSERT_LT(moved.x, centre.x - 10);
    ASSERT_GT(moved.y, centre.y + 10);
    for (const int step : {10, -10, -5}) {
      turn(step);
      expectTheCentre(moved);
    }
    host->ChildWindows().List().clear();
  }
}

// A view resized while zoomed keeps the picture point at its centre: the
// wheel turned while the view is small (the Image View at its least size),
// then the view made large again, and the other way round.
TEST_F(ImageWindowZoomTest, AResizedZoomedViewKeepsThePicturePointAtItsCentre) {
  struct Case {
    const char* name;
    ZcPoint turnedAt;
    ZcPoint thenAt;
  };
  const Case cases[] = {{"small, then large", ZcPoint(1000, 100), ZcPoint(1000, 694)},
                        {"large, then small", ZcPoint(1000, 694), ZcPoint(400, 100)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = Place<CountingImageWindow>(kMainViewBlock + " Interp(0)");
    ShowPicture("VWiM", PositionPicture(1600, 1200));
    view->draw = false;
    const ZcDPoint2d centre(799.5, 599.5);
    view->SetSize(c.turnedAt.x, c.turnedAt.y, false);
    for (int notch = 0; notch < 5; ++notch) view->OnMouseWheel(0, 120, ZcPoint());
    ASSERT_GT(view->Zoom(), 1.2);
    for (const ZcPoint& size : {c.turnedAt, c.thenAt}) {
      view->SetSize(size.x, size.y, false);
      const CentreSeen seen = SeenAtTheCentre(*view);
      SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
      EXPECT_LE(std::abs(seen.mapped.x - centre.x), 1.5 * seen.perViewPixel.x) << seen.mapped.x;
      EXPECT_LE(std::abs(seen.mapped.y - centre.y), 1.5 * seen.perViewPixel.y) << seen.mapped.y;
    }
    host->ChildWindows().List().clear();
  }
}

// The wheel moves a zoomed picture where it has no zoom to take: turned with
// Shift, or tilted, across (a turn away from the user, or a tilt to the
// left, toward the picture's left edge); in a window that takes no zoom
// requests, down. Where the picture has no room to move that way, the turn
// is left to the display, which scrolls the window. The zoom stays.
TEST_F(ImageWindowZoomTest, TheWheelMovesAZoomedPictureWhereItHasNoZoomToTake) {
  struct Case {
    const char* name;
    double zoom;           // as the view was zoomed first
    bool takesZoom;        // the view takes the zoom requests (its ZoomEvent)
    uint32_t keys;
    int delta;
    bool across;           // the tilt
    int movedAcross;       // the sign of the change of HPos, and of VPos
    int movedDown;
    bool taken;
    int32_t height = 1000;  // the picture's, 2000 wide
  };
  const Case cases[] = {
      {"Shift, turned toward the user", 5.0, true, MK_SHIFT, -120, false, 1, 0, true},
      {"Shift, turned away", 5.0, true, MK_SHIFT, 120, false, -1, 0, true},
      {"tilted right", 5.0, true, 0, 120, true, 1, 0, true},
      {"tilted left", 5.0, true, 0, -120, true, -1, 0, true},
      {"no zoom taken, turned toward the user", 5.0, false, 0, -120, false, 0, 1, true},
      {"Shift, fitted", 1.0, true, MK_SHIFT, -120, false, 0, 0, false},
      {"tilted, fitted", 1.0, true, 0, 120, true, 0, 0, false},
      {"turned out at the fitted size", 1.0, true, 0, -120, false, 0, 0, false},
      // Zoomed, but with no bar down: the display scrolls instead.
      {"no zoom taken, wider than the view alone", 1.5, false, 0, -120, false, 0, 0, false, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = MainView(2000, c.height);
    view->draw = false;
    view->SetZoom(c.zoom, false);
    if (!c.takesZoom) view->ZoomEvent().SetValue(kNilID);
    view->UpdateScrollBars();
    const double across = view->HPos().Value(), down = view->VPos().Value();
    const double zoom = view->Zoom();
    bool taken = false;
    if (c.across) {
      taken = view->OnMouseWheelAcross(c.keys, c.delta, ZcPoint(500, 300));
    } else {
      taken = view->OnMouseWheel(c.keys, c.delta, ZcPoint(500, 300));
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(view->Zoom(), zoom);
    const auto sign = [](double change) { return change > 0 ? 1 : change < 0 ? -1 : 0; };
    EXPECT_EQ(sign(view->HPos().Value() - across), c.movedAcross);
    EXPECT_EQ(sign(view->VPos().Value() - down), c.movedDown);
    host->ChildWindows().List().clear();
  }
}

// The tilt reaches the image window under the pointer through the window
// layer, past the windows it lies in, and moves its zoomed picture across;
// over a window of the frame that has none, nothing of the layout takes it.
TEST_F(ImageWindowZoomTest, TheTiltOfTheWheelReachesTheImageWindowUnderThePointer) {
  auto* view = MainView(2000, 1000);
  view->draw = false;
  view->SetZoom(5.0, false);
  const double across = view->HPos().Value();
  driver.Wheel(view->NativeWindow(), 500, 300, 120, true);
  driver.RunUntilIdle();
  EXPECT_GT(view->HPos().Value(), across);
  EXPECT_FALSE(host->OnMouseWheelAcross(0, 120, ZcPoint(2, 2)));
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
  // A notch in at the bound, which has no zoom to take, changes no zoom: it
  // moves the picture up by a notch, drawn once.
  driver.RunUntilIdle();
  view->renders.clear();
  const double down = view->VPos().Value();
  ASSERT_GT(down, 0.0);
  Wheel(*view, 120);
  EXPECT_DOUBLE_EQ(view->Zoom(), 16777216.0 / 1000);
  EXPECT_LT(view->VPos().Value(), down);
  EXPECT_EQ(view->renders.size(), 1u);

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

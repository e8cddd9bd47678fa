// The 'GFad' wave and the 'GGrp' panel over the parent's pixels.

#include <gtest/gtest.h>

#include "tests/ui/RenderTestSupport.h"

namespace {

const ZcRgba32Pixel kBlack = Pixel(0, 0, 0, 255);
// The fade and panel pixels checked below have alpha 255, so a marker with alpha 4 that is still
// there after a render shows that the pixel was not written.
const ZcRgba32Pixel kMarker = Pixel(1, 2, 3, 4);

class WinStylesTest : public RenderTest {
 protected:
  // A window of the style, its whole area dirty.
  static ZcPtr<ZcWin> Styled(ZcID style, const ZcPoint& size, const ZcPoint& pos = ZcPoint(0, 0)) {
    ZcPtr<ZcWin> window = NewWin(size, pos);
    window->Style().SetValue(style);
    // Right and bottom are inclusive: a 120 x 110 window gets (0, 0, 119, 109).
    window->DirtyRect() = ZcRect(0, 0, size.x - 1, size.y - 1);
    return window;
  }
};

TEST_F(WinStylesTest, TheFadeIsAStillBlueWave) {
  ZcPtr<ZcWin> window = Styled(kFadeStyle, ZcPoint(120, 110));
  window->Render(false);
  ZcImage& picture = *window->OpaqueCanvas();
  // These four points pin the shape of the wave; the grid below only holds its blue within 200 to
  // 220.
  const std::pair<ZcPoint, int> blues[] = {{{0, 0}, 219}, {{100, 0}, 214}, {{0, 100}, 206}, {{50, 50}, 210}};
  for (const auto& [point, blue] : blues) {
    EXPECT_EQ(picture.GetPixelRgba32(point.x, point.y).blue, blue) << point.x << "," << point.y;
  }
  for (int32_t y = 0; y < 110; y += 7) {
    for (int32_t x = 0; x < 120; x += 7) {
      const ZcRgba32Pixel p = picture.GetPixelRgba32(x, y);
      // Blue is zeroed before comparing, so one text checks the three constant channels.
      ASSERT_EQ(PixelText(Pixel(p.red, p.green, 0, p.alpha)), "200,200,0,255") << x << "," << y;
      ASSERT_TRUE(p.blue >= 200 && p.blue <= 220);
    }
  }
  // The same pixels on every render, whatever is dirty.
  picture.PutPixelRgba32(kMarker, 0, 0);
  // The dirty area leaves out (0, 0), where the marker was just put, so blue 219 coming back there
  // shows that the fade repaints beyond it.
  window->DirtyRect() = ZcRect(60, 60, 61, 61);
  window->Render(false);
  EXPECT_EQ(window->OpaqueCanvas()->GetPixelRgba32(0, 0).blue, 219);
}

TEST_F(WinStylesTest, AWindowWithoutAreaGetsNoStylePixels) {
  for (const ZcID style : {kFadeStyle, kParentCopyStyle}) {
    for (const ZcPoint& size : {ZcPoint(0, 10), ZcPoint(10, -1)}) {
      ZcPtr<ZcWin> window = NewWin(size);
      window->Style().SetValue(style);
      FillImage(*window->GetWindowBuffer(), kMarker);
      // Inclusive bounds make this one dirty pixel, not an empty area, so the missing size is what
      // must stop the drawing.
      window->DirtyRect() = ZcRect(0, 0, 0, 0);
      window->Render(false);
      EXPECT_TRUE(SamePixel(window->OpaqueCanvas()->GetPixelRgba32(0, 0), kMarker));
    }
  }
}

class PanelTest : public WinStylesTest {
 protected:
  void SetUp() override {
    WinStylesTest::SetUp();
    parent = Configure(ZcPtr<CountingWin>::Adopt(new CountingWin()), ZcPoint(200, 120), ZcPoint(0, 0), false);
    // Over black, each channel of the result is just the white added by the panel, which lets the
    // probes read the coverage directly.
    FillImage(*parent->GetWindowBuffer(), kBlack);
    // With the panel at (5, 5), this is its pixel (55, 35). Full cover moves a channel 80/255 of
    // the way to white: 200 becomes 200 + 55 * 80 / 255 = 217, 0 becomes 80 and 255 stays.
    parent->GetWindowBuffer()->PutPixelRgba32(Pixel(200, 255, 0, 255), 60, 40);
    parent->DirtyRect() = kEmptyRect;
  }
  ZcWin& Panel(const ZcPoint& size) {
    return Adopt(*parent, Styled(kParentCopyStyle, size, ZcPoint(5, 5)));
  }
  ZcPtr<CountingWin> parent;
};

TEST_F(PanelTest, ThePanelLightensTheParentInsideItsRoundedCorners) {
  // A parent already marked as rendered is not rendered again by the panel, which reads the pixels
  // from SetUp as they are.
  parent->Rendered() = true;
  ZcWin& panel = Panel(ZcPoint(100, 60));
  panel.Render(false);
  EXPECT_EQ(parent->renders, 0);
  ZcImage& picture = *panel.OpaqueCanvas();
  struct Probe {
    ZcPoint at;
    int value;  // red, green and blue
  };
  // (0, 0) is outside the corner (coverage -3.64); (3, 3) and (9, 0) lie on
  // its soft edge (0.6005 and 0.4501); the rest is fully covered.
  const Probe probes[] = {{{0, 0}, 0},   {{3, 3}, 48},  {{9, 0}, 36},   {{10, 0}, 80},
                          {{5, 5}, 80},  {{50, 30}, 80}, {{99, 59}, 0},  {{96, 56}, 48}};
  // The corner coverage matches 10.5 minus the distance to the centre (10, 10), limited to 0 to 1,
  // times 80. For (3, 3) the distance is 9.8995, so 0.6005 * 80 gives 48. Column 10 is already
  // past the corner, hence the full 80 at (10, 0). (96, 56) mirrors (3, 3) about the centre (89,
  // 49).
  for (const Probe& probe : probes) {
    EXPECT_EQ(PixelText(picture.GetPixelRgba32(probe.at.x, probe.at.y)),
              PixelText(Pixel(probe.value, probe.value, probe.value, 255)))
        << probe.at.x << "," << probe.at.y;
  }
  // The parent's (200, 255, 0) under full cover.
  EXPECT_EQ(PixelText(picture.GetPixelRgba32(55, 35)), "217,255,80,255");
}

TEST_F(PanelTest, APanelOutsideItsDirtyRectangleKeepsItsPixelsAndRendersTheParentOnce) {
  ZcWin& panel = Panel(ZcPoint(40, 30));
  FillImage(*panel.GetWindowBuffer(), kMarker);
  // The probes sit on both sides of this border: column 19 and row 9 are just outside, (20, 10) is
  // the first pixel inside.
  panel.DirtyRect() = ZcRect(20, 10, 39, 29);
  panel.Render(false);
  EXPECT_EQ(parent->renders, 1);
  ZcImage& picture = *panel.OpaqueCanvas();
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(19, 15), kMarker));
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(25, 9), kMarker));
  EXPECT_EQ(PixelText(picture.GetPixelRgba32(20, 10)), "80,80,80,255");
  // With nothing dirty, a second render must neither lighten the panel again nor render the parent
  // again.
  panel.DirtyRect() = kEmptyRect;
  panel.Render(false);
  EXPECT_EQ(parent->renders, 1);
  EXPECT_EQ(PixelText(picture.GetPixelRgba32(20, 10)), "80,80,80,255");
}

TEST_F(PanelTest, InANarrowPanelTheLeftAndTopCornersWin) {
  parent->Rendered() = true;
  ZcWin& panel = Panel(ZcPoint(15, 15));
  panel.Render(false);
  ZcImage& picture = *panel.OpaqueCanvas();
  // Columns 0 to 9 measure from the left centre line x = 10 and rows 0 to 9
  // from the top one y = 10, although they also lie past the right and
  // bottom lines (x = y = 4): (0, 5) and (5, 0) stay outside the panel.
  EXPECT_EQ(PixelText(picture.GetPixelRgba32(0, 5)), "0,0,0,255");
  EXPECT_EQ(PixelText(picture.GetPixelRgba32(5, 0)), "0,0,0,255");
  EXPECT_EQ(PixelText(picture.GetPixelRgba32(14, 14)), "0,0,0,255");
  // Column and row 10 measure from the far centre (4, 4): the distance 8.49 is within the radius,
  // so the cover is full.
  EXPECT_EQ(PixelText(picture.GetPixelRgba32(10, 10)), "80,80,80,255");
}

TEST_F(PanelTest, WithoutAParentThePanelGoesOverTheBuffersOwnPixels) {
  ZcPtr<ZcWin> panel = Styled(kParentCopyStyle, ZcPoint(40, 30));
  FillImage(*panel->GetWindowBuffer(), Pixel(200, 200, 200, 255));
  panel->Render(false);
  EXPECT_EQ(PixelText(panel->OpaqueCanvas()->GetPixelRgba32(20, 15)), "217,217,217,255");
}

}  // namespace

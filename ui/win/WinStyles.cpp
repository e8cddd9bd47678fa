// The two drawing styles a layout may choose instead of the standard one:
// 'GFad', a still blue-grey wave over the whole window, and 'GGrp', a
// translucent white panel with rounded corners over the parent's pixels.
// Both draw into the window buffer and no skin, image or text.

#include <algorithm>
#include <cmath>

#include "ui/win/ZcWin.h"

namespace {

constexpr uint8_t kFadeGreyLevel = 200;
constexpr double kFadeBlueMean = 210.0;
constexpr double kFadeBlueSwing = 10.0;

constexpr double kPanelRadius = 10.0;
constexpr uint8_t kPanelAlpha = 80;

// The wave's blue at (x, y): from 200 to 220, truncated toward zero.
uint8_t FadeBlue(int32_t x, int32_t y) {
  return static_cast<uint8_t>(kFadeBlueMean + kFadeBlueSwing * std::sin(2.0 + 0.015 * y + 0.007 * x));
}

// How much of the panel covers (x, y): 1 away from the corners; in a corner
// the distance from its centre, with a one-pixel soft edge. Left columns
// and top rows are tested first, so in a window too small for both corners
// of a side those win.
double PanelCoverage(int32_t x, int32_t y, int32_t width, int32_t height) {
  const double right = (width - 1) - kPanelRadius;
  const double bottom = (height - 1) - kPanelRadius;
  double centreX = 0.0;
  if (x < kPanelRadius) {
    centreX = kPanelRadius;
  } else if (x > right) {
    centreX = right;
  } else {
    return 1.0;
  }
  double centreY = 0.0;
  if (y < kPanelRadius) {
    centreY = kPanelRadius;
  } else if (y > bottom) {
    centreY = bottom;
  } else {
    return 1.0;
  }
  const double distance = std::hypot(x - centreX, y - centreY);
  return kPanelRadius + 0.5 - distance;
}

}  // namespace

void ZcWin::RenderFade() {
  const ZcPtr<ZcImage> buffer = GetWindowBuffer();
  if (!buffer) return;
  const ZcPoint size = m_Size.Value();
  ZcRgba32Pixel pixel;
  pixel.green = kFadeGreyLevel;
  pixel.red = kFadeGreyLevel;
  pixel.alpha = 255;
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      pixel.blue = FadeBlue(x, y);
      buffer->PutPixelRgba32(pixel, x, y);
    }
  }
}

void ZcWin::RenderFromParent() {
  const ZcPtr<ZcImage> buffer = GetWindowBuffer();
  if (!buffer) return;
  const ZcPoint size = m_Size.Value();
  CopyParentPixels(*buffer);

  ZcRgba32Pixel overlay;
  overlay.FromRgbaFloatsTruncated(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
  overlay.alpha = kPanelAlpha;
  ZcRect area(0, 0, size.x - 1, size.y - 1);
  area.IntersectWith(m_DirtyRect);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    for (int32_t x = area.left; x <= area.right; ++x) {
      const double coverage = PanelCoverage(x, y, size.x, size.y);
      if (coverage <= 0.0) continue;
      ZcRgba32Pixel pixel = buffer->GetPixelRgba32(x, y);
      if (coverage >= 1.0) {
        pixel.CompositeOver(overlay);
      } else {
        pixel.CompositeOverOpacity(overlay, static_cast<float>(coverage));
      }
      buffer->PutPixelRgba32(pixel, x, y);
    }
  }
}

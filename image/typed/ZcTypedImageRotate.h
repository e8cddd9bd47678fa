#pragma once
// The turn by an angle over the storage seam (ZcPixelAccess.h), written once
// for every pixel type and storage, and ZcTypedImage<P>::RotateByAngle.

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "foundation/ZcDPoint2d.h"
#include "image/core/ZcNamedColors.h"
#include "image/typed/ZcPixelAccess.h"
#include "image/typed/ZcTypedImage.h"

namespace zc_rotate {

// Turns the image behind `self` about its centre, clockwise as displayed for
// a positive angle; `grow` first enlarges the image (Resize, content not
// kept, mode 9) to the turned picture's bounding box. Every pixel of the
// extent is written: uncovered ones take `fill`. Without its working copy or
// its enlargement the image stays as it was.
template <typename Access>
void RotateByAngle(const Access& self, double angle, bool interpolate, bool grow, const ZcRgbaFloats& fill) {
  using P = typename Access::Pixel;
  using Image = std::remove_reference_t<decltype(self.Image())>;
  if ((angle >= -1e-7 && angle <= 1e-7) || !self.HasPixels()) return;
  Image& image = self.Image();
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const int32_t w = self.Width();
  const int32_t h = self.Height();
  // Every pixel is read from a copy of the picture; without it (the clone
  // has said why) the image stays as it was.
  ZcPtr<ZcImage> held = ZcPtr<ZcImage>::Adopt(image.CloneImage(true, 0, 0));
  if (held == nullptr) return;
  auto& copyImage = static_cast<Image&>(*held);
  const Access copy(&copyImage);

  if (grow) {
    double largestX = 0.0;
    double largestY = 0.0;
    for (const double cornerX : {w * 0.5, -w * 0.5}) {
      for (const double cornerY : {h * 0.5, -h * 0.5}) {
        ZcDPoint2d corner(cornerX, cornerY);
        corner.Rotate(-angle);
        largestX = std::max(largestX, std::fabs(corner.x));
        largestY = std::max(largestY, std::fabs(corner.y));
      }
    }
    const auto side = [](double half) {
      const double extent = 2.0 * half + 1.0;
      return extent >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(extent);
    };
    const int32_t newWidth = side(largestX);
    const int32_t newHeight = side(largestY);
    image.Resize(newWidth, newHeight, false, 9, ColorClearWhite);
    // A refused enlargement leaves the image as it was.
    if (self.Width() != std::max(newWidth, 1) || self.Height() != std::max(newHeight, 1)) return;
  }
  ZcString message;
  if (!image.CheckValid(message)) return;

  const zc_typed::ColourSteps<P> steps(image);
  P background;
  steps.FromRgbaFloats(background, fill);
  const int32_t width = self.Width();
  const int32_t height = self.Height();
  const double halfW = width * 0.5;
  const double halfH = height * 0.5;
  const double sourceHalfW = w * 0.5;
  const double sourceHalfH = h * 0.5;
  for (int32_t y = 0; y < height; ++y) {
    const double dy = y - halfH;
    const double rowX = s * dy;
    const double rowY = c * dy + sourceHalfH;
    const auto out = self.RowAt(y);
    for (int32_t x = 0; x < width; ++x) {
      const double dx = x - halfW;
      const double sx = c * dx + rowX + sourceHalfW;
      const double sy = rowY - s * dx;
      P p = background;
      if (!interpolate) {
        // Truncation toward zero: a position between -1 and 0 reads column 0.
        if (sx > -1.0 && sy > -1.0 && sx < w && sy < h) {
          p = copy.Load(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        }
      } else if (sx >= 0.0 && sy >= 0.0 && sx <= w - 1 && sy <= h - 1) {
        copyImage.SampleBilinear(p, static_cast<float>(sx), static_cast<float>(sy));
      }
      out.Store(x, p);
    }
  }
  self.Changed();
}

}  // namespace zc_rotate

template <typename P>
void ZcTypedImage<P>::RotateByAngle(double angle, bool interpolate, bool grow, const ZcRgbaFloats& fill) {
  zc_rotate::RotateByAngle(zc_typed::BlockAccess<P>(this), angle, interpolate, grow, fill);
}

#pragma once
// ZcTypedImage<P>::RotateByAngle, written once for every pixel type.
// Included through ZcTypedImageDefinitions.h only.

#include <algorithm>
#include <cmath>

#include "foundation/ZcDPoint2d.h"
#include "image/typed/ZcTypedImage.h"

template <typename P>
void ZcTypedImage<P>::RotateByAngle(double angle, bool interpolate, bool grow, const ZcRgbaFloats& fill) {
  if ((angle >= -1e-7 && angle <= 1e-7) || pixels == nullptr) return;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const int32_t w = m_Width;
  const int32_t h = m_Height;
  // Every pixel is read from a copy of the picture; without it (the clone
  // has said why) the image stays as it was.
  ZcPtr<ZcImage> held = ZcPtr<ZcImage>::Adopt(CloneImage(true, 0, 0));
  if (held == nullptr) return;
  const auto& copy = static_cast<const ZcTypedImage<P>&>(*held);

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
    Resize(newWidth, newHeight, false, 9, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f));
    // A refused enlargement leaves the image as it was.
    if (m_Width != std::max(newWidth, 1) || m_Height != std::max(newHeight, 1)) return;
  }
  ZcString message;
  if (!CheckValid(message)) return;

  const zc_typed::ColourSteps<P> steps(*this);
  P background;
  steps.FromRgbaFloats(background, fill);
  const int32_t width = m_Width;
  const int32_t height = m_Height;
  const double halfW = width * 0.5;
  const double halfH = height * 0.5;
  const double sourceHalfW = w * 0.5;
  const double sourceHalfH = h * 0.5;
  for (int32_t y = 0; y < height; ++y) {
    const double dy = y - halfH;
    const double rowX = s * dy;
    const double rowY = c * dy + sourceHalfH;
    uint8_t* const out = Row(y);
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
        copy.SampleBilinear(p, static_cast<float>(sx), static_cast<float>(sy));
      }
      Traits::Store(out, x, p);
    }
  }
  MarkPixelsChanged();
}

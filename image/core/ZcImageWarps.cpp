// The geometric placements of ZcImage, written once for every image class:
// rotated and scaled placement of another image's rectangle, horizontal
// shear, and the quadrilateral warps. Each works backwards: for every
// destination pixel it finds the source position and fetches the source
// there, nearest or through the bilinear SampleRgba32, in the 8-bit
// exchange form.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/ZcNumeric.h"
#include "image/core/ZcDQuad.h"
#include "image/core/ZcImage.h"

namespace {

// How a rotated placement writes a fetched source pixel.
struct RotatedWrite {
  // When false, the fetched pixel replaces the target's, alpha included, and the other two fields
  // are not read.
  bool blend = false;
  bool opaqueDestination = false;
  double opacity = 1.0;
};

// Scales, rotates and moves the rectangle's corners to find the target box they span, then undoes
// those steps for each pixel in the box to find its source position. Pixels that map outside the
// source rectangle are left untouched.
void PlaceRotated(ZcImage& target, ZcImage& source, double angle, const ZcRect& rect, const ZcDPoint2d& position,
                  const ZcDPoint2d& scale, bool bilinear, const RotatedWrite& write) {
  // A scale of 0 would make the inverse infinite: nothing is placed.
  if (scale.x == 0.0 || scale.y == 0.0) return;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // The sum is taken in 64 bits so that large edges cannot overflow. The division drops the half:
  // edges 0 and 9 give centre 4, while halfWidth is 5.
  const int64_t cx = (static_cast<int64_t>(rect.left) + rect.right) / 2;
  const int64_t cy = (static_cast<int64_t>(rect.top) + rect.bottom) / 2;
  const double halfWidth = static_cast<double>(static_cast<int64_t>(rect.right) - rect.left + 1) * 0.5;
  const double halfHeight = static_cast<double>(static_cast<int64_t>(rect.bottom) - rect.top + 1) * 0.5;
  double lowX = 0.0;
  double lowY = 0.0;
  double highX = 0.0;
  double highY = 0.0;
  // Bit 0 of k picks the left or right side and bit 1 the top or bottom, so the four passes visit
  // each corner once. The first pass seeds the box.
  for (int32_t k = 0; k < 4; ++k) {
    ZcDPoint2d corner(k % 2 == 0 ? -halfWidth : halfWidth, k < 2 ? -halfHeight : halfHeight);
    corner.ScaleBy(scale);
    corner.Rotate(-angle);
    corner.x += position.x;
    corner.y += position.y;
    lowX = k == 0 ? corner.x : std::min(lowX, corner.x);
    lowY = k == 0 ? corner.y : std::min(lowY, corner.y);
    highX = k == 0 ? corner.x : std::max(highX, corner.x);
    highY = k == 0 ? corner.y : std::max(highY, corner.y);
  }
  int32_t width = 0;
  int32_t height = 0;
  target.GetSize(width, height);
  // The box is cut to the target here, so the loops need no bounds test for writing.
  const int32_t x0 = TruncToInt32(std::max(0.0, lowX));
  const int32_t y0 = TruncToInt32(std::max(0.0, lowY));
  const int32_t x1 = TruncToInt32(std::min(width - 1.0, highX));
  const int32_t y1 = TruncToInt32(std::min(height - 1.0, highY));
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source.GetSize(sourceWidth, sourceHeight);
  // Only the fetch limits are cut to the source. The centre above comes from the uncut rectangle,
  // so cutting does not shift the picture.
  const int32_t sL = std::max(0, rect.left);
  const int32_t sT = std::max(0, rect.top);
  const int32_t sR = std::min(rect.right, sourceWidth - 1);
  const int32_t sB = std::min(rect.bottom, sourceHeight - 1);
  const double isx = 1.0 / scale.x;
  const double isy = 1.0 / scale.y;
  // The plain composite serves nearest fetches at an opacity of about 1; bilinear ones go through
  // the opacity form even at 1.
  const bool over = !bilinear && write.opacity >= 0.9999999 && write.opacity <= 1.0000001;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const double dx = x - position.x;
      const double dy = y - position.y;
      // With angle 0, scale 2 and cx 4, a pixel 6 to the right of position reads source x 6 / 2 +
      // 4 = 7.
      const double fx = (c * dx + s * dy) * isx + static_cast<double>(cx);
      const double fy = (c * dy - s * dx) * isy + static_cast<double>(cy);
      ZcRgba32Pixel p;
      if (bilinear) {
        // Written as a negated test so that a NaN position, which fails every comparison, is
        // skipped too.
        if (!(fx >= sL && fx <= sR && fy >= sT && fy <= sB)) continue;
        p = source.SampleRgba32(static_cast<float>(fx), static_cast<float>(fy));
      } else {
        const int32_t u = TruncToInt32(fx);
        const int32_t v = TruncToInt32(fy);
        if (u < sL || u > sR || v < sT || v > sB) continue;
        p = source.GetPixelRgba32(u, v);
      }
      if (!write.blend) {
        target.PutPixelRgba32(p, x, y);
        continue;
      }
      ZcRgba32Pixel d = target.GetPixelRgba32(x, y);
      // Changes the local copy before blending, so the target's stored alpha has no influence on
      // the result.
      if (write.opaqueDestination) d.alpha = 255;
      if (over) {
        d.CompositeOver(p);
      } else {
        d.CompositeOverOpacity(p, static_cast<float>(write.opacity));
      }
      target.PutPixelRgba32(d, x, y);
    }
  }
}

// A fraction of a span that may be empty: 0 / 0 takes the first end.
double Fraction(double offset, double span) { return span != 0.0 ? offset / span : 0.0; }

// The warp of one pixel: the bilinear blend of the corners at (u, t),
// limited to the source, sampled, optionally negated, written.
void WarpPixel(ZcImage& target, ZcImage& source, const ZcDQuad& quad, double t, double u, bool invert, int32_t x,
               int32_t y) {
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source.GetSize(sourceWidth, sourceHeight);
  // t runs down the sides, c0 to c3 on the left and c1 to c2 on the right; u then runs across
  // between the two points found.
  const ZcDPoint2d left((1.0 - t) * quad.c0.x + t * quad.c3.x, (1.0 - t) * quad.c0.y + t * quad.c3.y);
  const ZcDPoint2d right((1.0 - t) * quad.c1.x + t * quad.c2.x, (1.0 - t) * quad.c1.y + t * quad.c2.y);
  // With left.x 10, right.x 50 and u 0.25, sx is 12.5 + 7.5 = 20. Corners outside the source are
  // allowed: the clamp repeats its edge pixels.
  const double sx = ClampDouble(u * right.x + (1.0 - u) * left.x, 0.0, sourceWidth - 1.0);
  const double sy = ClampDouble(u * right.y + (1.0 - u) * left.y, 0.0, sourceHeight - 1.0);
  ZcRgba32Pixel p = source.SampleRgba32(static_cast<float>(sx), static_cast<float>(sy));
  // Alpha is not negated, so transparency carries over unchanged.
  if (invert) {
    p.blue = static_cast<uint8_t>(255 - p.blue);
    p.green = static_cast<uint8_t>(255 - p.green);
    p.red = static_cast<uint8_t>(255 - p.red);
  }
  target.PutPixelRgba32(p, x, y);
}

}  // namespace

void ZcImage::ComposeRotated(ZcImage& source, double angle, const ZcRect& sourceRect, const ZcDPoint2d& position,
                             const ZcDPoint2d& scale, bool bilinear) {
  PlaceRotated(*this, source, angle, sourceRect, position, scale, bilinear, RotatedWrite{});
}

void ZcImage::ComposeRotatedScaled(ZcImage& source, double angle, const ZcRect& sourceRect,
                                   const ZcDPoint2d& position, const ZcDPoint2d& scale, bool bilinear,
                                   double opacity, bool opaqueDestination) {
  // The values follow the field order of RotatedWrite: blend, opaqueDestination, opacity.
  PlaceRotated(*this, source, angle, sourceRect, position, scale, bilinear,
               RotatedWrite{true, opaqueDestination, opacity});
}

void ZcImage::ShearHorizontal(double factor, ZcRgbaFloats background) {
  // The rows are read from this copy because the resize and the writes below change the image's
  // own pixels. It is a raw counted pointer, so each later return must release it.
  ZcImage* copy = CloneImage(true, 0, 0);
  if (copy == nullptr) return;
  const int32_t w = m_Width;
  const int32_t h = m_Height;
  // Adding 0.95 before truncating rounds most fractions up: h 101, factor 0.5 and w 200 need 250.5
  // columns and get 251.
  const int32_t newWidth = std::max(1, TruncToInt32(h * factor + w + 0.95));
  Resize(newWidth, h, true, 9, background);
  // A size that could not be had leaves the image as it was.
  if (m_Width != newWidth || m_Height != h) {
    copy->Release();
    return;
  }
  ZcRgba32Pixel fill;
  fill.FromRgbaFloatsTruncated(background);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < newWidth; ++x) {
      // The terms in h cancel, leaving x - y * factor: row 0 stays in place and, at factor 0.5,
      // row 10 moves 5 pixels right.
      const double sx = x - (h * 0.5) * factor - (y - h * 0.5) * factor;
      // The upper limit keeps the right-hand neighbour of a bilinear sample inside the copy.
      const ZcRgba32Pixel p =
          sx >= 0.0 && sx < w - 1.0 ? copy->SampleRgba32(static_cast<float>(sx), static_cast<float>(y)) : fill;
      PutPixelRgba32(p, x, y);
    }
  }
  copy->Release();
}

// Fills the full width of the given rows, both ends included, after cutting them to the image.
void ZcImage::QuadWarp(ZcImage& source, const ZcDQuad& quad, int32_t firstRow, int32_t lastRow, bool invert) {
  const int32_t first = std::max(firstRow, 0);
  const int32_t last = std::min(lastRow, m_Height - 1);
  for (int32_t y = first; y <= last; ++y) {
    // Measured over the whole height, not the requested rows, so a picture warped in several bands
    // joins up. The last row gets exactly 1, and an image one row high gets 0.
    const double t = Fraction(y, m_Height - 1.0);
    for (int32_t x = 0; x < m_Width; ++x) WarpPixel(*this, source, quad, t, Fraction(x, m_Width - 1.0), invert, x, y);
  }
}

void ZcImage::QuadWarpRect(ZcImage& source, const ZcDQuad& quad, const ZcRect& target, bool invert) {
  // Spans come from the uncut target, so a target partly off the image shows the matching part of
  // the warp: with left -10 and right 30, column 0 gets u = 10 / 40 = 0.25. Subtracting as doubles
  // avoids integer overflow.
  const double rows = static_cast<double>(target.bottom) - target.top;
  const double columns = static_cast<double>(target.right) - target.left;
  for (int32_t y = std::max(0, target.top); y <= target.bottom && y < m_Height; ++y) {
    const double t = Fraction(static_cast<double>(y) - target.top, rows);
    for (int32_t x = std::max(0, target.left); x <= target.right && x < m_Width; ++x) {
      WarpPixel(*this, source, quad, t, Fraction(static_cast<double>(x) - target.left, columns), invert, x, y);
    }
  }
}

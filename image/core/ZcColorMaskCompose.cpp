// The colour-mask compositions of ZcImage: a solid colour painted through a
// mask drawn at a finer resolution (white on black, or coverage in alpha),
// placed at a point (the plain forms) or through a ZcTransform (the
// transformed forms, with an optional soft-edged clip outline), and the
// image form that draws a source's own pixels through the transform.
//
// Written once for every image class through the pixel interface. The plain
// forms take a direct path over the rows when the mask is a 24-bit typed
// image and the target a 32-bit colour typed image (known by their codes and
// row pointers): the text drawing's case.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcNumeric.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPolyPolygon.h"
#include "image/core/ZcTransform.h"

namespace {

// Where the coverage of a mask pixel comes from on the general path.
enum class Coverage { kAlpha, kRed };

// The smallest softness of a soft clip: the single-precision 0.00001.
constexpr float kMinSoftness = 0.00001f;

// The coverage a transformed form takes from a mask: its alpha where it has
// an alpha channel, else its grey level (the mean of its colour), so that a
// white-on-black mask covers where it is white; at a pixel, and bilinear
// between pixels.
uint8_t GreyLevel(const ZcRgb24Pixel& pixel) {
  return static_cast<uint8_t>((uint32_t{pixel.blue} + pixel.green + pixel.red) / 3u);
}
uint8_t CoverageAt(ZcImage& mask, int32_t x, int32_t y) {
  return mask.HasAlphaChannel() ? mask.GetPixelAlpha8(x, y) : GreyLevel(mask.GetPixelRgb24(x, y));
}
uint8_t CoverageBetween(ZcImage& mask, float x, float y) {
  return mask.HasAlphaChannel() ? mask.SampleAlpha8(x, y) : GreyLevel(mask.SampleRgb24(x, y));
}

ZcRgba32Pixel ColourPixel(const ZcRgbaFloats& colour) {
  ZcRgba32Pixel pixel;
  pixel.FromRgbaFloats(colour);
  return pixel;
}

// An image whose rows can be addressed: a typed image of the given code and
// bytes per pixel.
bool RowsOf(ZcImage& image, uint32_t code, int32_t bytesPerPixel) {
  return image.GetPixelType() == code && image.GetBytesPerPixel() == bytesPerPixel && image.GetRowBytes() > 0 &&
         image.GetRowPointer(0) != nullptr;
}

// The rules of one plain form: the factor, the coverage source and whether
// the direct path rounds its alpha.
struct PlainForm {
  int32_t factor;
  Coverage coverage;
  bool roundDirect;
};

// Target pixel (x, y) covers mask columns f x - ox .. f x - ox + f - 1 and
// rows likewise; only mask pixels before the mask's last column and row
// count (the last column and row never contribute), and the sum is divided
// by f * f whatever the count. Mask positions before the mask's first
// column or row count nothing either.
void ComposePlain(ZcImage& target, const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                  const ZcPoint& point, float opacity, const ZcRect* clip, const PlainForm& form) {
  const int64_t f = form.factor;
  if (mask == nullptr || f < 1) return;
  int32_t width = 0;
  int32_t height = 0;
  target.GetSize(width, height);
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask->GetSize(maskWidth, maskHeight);

  int64_t x0 = std::max<int64_t>(point.x, 0);
  int64_t y0 = std::max<int64_t>(point.y, 0);
  int64_t x1 = std::min<int64_t>(point.x + (static_cast<int64_t>(maskRect.right) - maskRect.left + f - 1) / f,
                                 int64_t{width} - 1);
  int64_t y1 = std::min<int64_t>(point.y + (static_cast<int64_t>(maskRect.bottom) - maskRect.top + f - 1) / f,
                                 int64_t{height} - 1);
  if (clip != nullptr) {
    x0 = std::max<int64_t>(x0, clip->left);
    y0 = std::max<int64_t>(y0, clip->top);
    x1 = std::min<int64_t>(x1, clip->right);
    y1 = std::min<int64_t>(y1, clip->bottom);
  }
  if (x1 < x0 || y1 < y0) return;
  const int64_t ox = f * point.x - maskRect.left;
  const int64_t oy = f * point.y - maskRect.top;
  const int64_t lastColumn = int64_t{maskWidth} - 1;
  const int64_t lastRow = int64_t{maskHeight} - 1;
  const int64_t cells = f * f;
  ZcRgba32Pixel pixel = ColourPixel(colour);

  // A 24-bit mask is summed straight from its rows: it is f * f times the
  // target's area, so the block sums are nearly all of the work. The rows
  // under target row y (null outside the mask's counted rows) are looked up
  // once per target row.
  const bool maskHasRows = RowsOf(*mask, ZcFourCC("RG24"), 3);
  std::vector<const uint8_t*> maskRows(static_cast<size_t>(f));
  const auto loadMaskRows = [&](int64_t y) {
    for (int64_t j = 0; j < f; ++j) {
      const int64_t row = f * y - oy + j;
      maskRows[static_cast<size_t>(j)] =
          row >= 0 && row < lastRow ? static_cast<const uint8_t*>(mask->GetRowPointer(static_cast<int32_t>(row)))
                                    : nullptr;
    }
  };
  const auto sumRowsBlock = [&](int64_t x, size_t channel) {
    const int64_t first = std::max<int64_t>(f * x - ox, 0);
    const int64_t end = std::min<int64_t>(f * x - ox + f, lastColumn);
    int64_t sum = 0;
    for (const uint8_t* row : maskRows) {
      if (row == nullptr) continue;
      for (int64_t column = first; column < end; ++column) sum += row[column * 3 + channel];
    }
    return sum;
  };

  if (maskHasRows && RowsOf(target, ZcFourCC("Rgba"), 4)) {
    const float ratio = 1.0f / 255.0f;
    for (int64_t y = y0; y <= y1; ++y) {
      loadMaskRows(y);
      auto* out = static_cast<uint8_t*>(target.GetRowPointer(static_cast<int32_t>(y)));
      for (int64_t x = x0; x <= x1; ++x) {
        const int64_t c = sumRowsBlock(x, 0) / cells;
        if (c == 0) continue;
        const double scaled = static_cast<double>(c) * static_cast<double>(opacity);
        const int32_t a = TruncToInt32(form.roundDirect ? scaled + 0.5 : scaled);
        ZcRgba32Pixel d;
        std::memcpy(&d, out + x * 4, 4);
        if (a == 255) {
          d = pixel;
        } else {
          d.CompositeOverOpacity(pixel, static_cast<float>(a) * ratio);
        }
        std::memcpy(out + x * 4, &d, 4);
      }
    }
    target.MarkPixelsChanged();
    return;
  }

  const bool redRows = form.coverage == Coverage::kRed && maskHasRows;
  for (int64_t y = y0; y <= y1; ++y) {
    if (redRows) loadMaskRows(y);
    for (int64_t x = x0; x <= x1; ++x) {
      int64_t sum = 0;
      if (redRows) {
        sum = sumRowsBlock(x, offsetof(ZcRgb24Pixel, red));
      } else {
        for (int64_t j = 0; j < f; ++j) {
          const int64_t row = f * y - oy + j;
          if (row < 0 || row >= lastRow) continue;
          for (int64_t i = 0; i < f; ++i) {
            const int64_t column = f * x - ox + i;
            if (column < 0 || column >= lastColumn) continue;
            const int32_t cx = static_cast<int32_t>(column);
            const int32_t cy = static_cast<int32_t>(row);
            sum += form.coverage == Coverage::kRed ? mask->GetPixelRgb24(cx, cy).red : mask->GetPixelAlpha8(cx, cy);
          }
        }
      }
      const uint32_t a = zc_pixel::ScaledAlpha(static_cast<uint32_t>(sum / cells), opacity, 255);
      if (a == 0) continue;
      pixel.alpha = static_cast<uint8_t>(a);
      ZcRgba32Pixel d = target.GetPixelRgba32(static_cast<int32_t>(x), static_cast<int32_t>(y));
      d.CompositeOver(pixel);
      target.PutPixelRgba32(d, static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  }
}

// The scan of the transformed forms: the area the mapped rectangle covers,
// the soft clip's fading and the inverse mapping; `paint` gets each pixel
// with its opacity and its mask position (u, v).
template <typename Paint>
void ScanTransformed(ZcImage& target, const ZcRect& rect, ZcTransform& transform, float opacity, const ZcRect* clip,
                     ZcPolyPolygon* softClip, float softness, Paint paint) {
  transform.Update();
  if (!transform.HasArea()) return;
  // The corners' bounds start as the empty rectangle (0, 0, -1, -1), so they
  // always reach the origin; the scan is cut to the image below.
  ZcRect bounds = kEmptyRect;
  const ZcDPoint2d corners[4] = {{static_cast<double>(rect.left), static_cast<double>(rect.top)},
                                 {static_cast<double>(rect.right), static_cast<double>(rect.top)},
                                 {static_cast<double>(rect.left), static_cast<double>(rect.bottom)},
                                 {static_cast<double>(rect.right), static_cast<double>(rect.bottom)}};
  for (ZcDPoint2d corner : corners) {
    transform.MapPoint(corner);
    bounds.IncludePoint(ZcPoint(TruncToInt32(corner.x), TruncToInt32(corner.y)));
  }
  int32_t width = 0;
  int32_t height = 0;
  target.GetSize(width, height);
  int64_t left = std::max<int32_t>(bounds.left, 0);
  int64_t top = std::max<int32_t>(bounds.top, 0);
  int64_t right = std::min<int64_t>(int64_t{bounds.right} + 1, int64_t{width} - 1);
  int64_t bottom = std::min<int64_t>(int64_t{bounds.bottom} + 1, int64_t{height} - 1);
  if (clip != nullptr) {
    left = std::max<int64_t>(left, clip->left);
    top = std::max<int64_t>(top, clip->top);
    right = std::min<int64_t>(right, clip->right);
    bottom = std::min<int64_t>(bottom, clip->bottom);
  }
  if (right < left || bottom < top) return;
  if (softClip != nullptr) {
    if (softness < kMinSoftness) softness = kMinSoftness;
    softClip->BuildSegments();
  }
  const double* inverse = transform.inverse;
  const ZcDPoint2d center = transform.center;
  const ZcDPoint2d anchor = transform.anchor;
  for (int64_t y = top; y <= bottom; ++y) {
    if (softClip != nullptr) softClip->SelectBand(static_cast<double>(y), softness);
    for (int64_t x = left; x <= right; ++x) {
      float op = opacity;
      if (softClip != nullptr) {
        double distance = 0.0;
        if (!softClip->DistanceAndInside(ZcDPoint2d(static_cast<double>(x), static_cast<double>(y)), distance)) {
          continue;
        }
        if (distance < softness) op = static_cast<float>(distance / softness) * opacity;
      }
      if (!(op > 0.0f)) continue;
      const double dx = static_cast<double>(x) - center.x;
      const double dy = static_cast<double>(y) - center.y;
      const double u = inverse[0] * dx + anchor.x + inverse[1] * dy;
      const double v = inverse[2] * dy + anchor.y + inverse[3] * dx;
      paint(static_cast<int32_t>(x), static_cast<int32_t>(y), op, u, v);
    }
  }
}

// The block forms B, C and D: the mean alpha of the f x f block at (f u, f v)
// over the block's pixels that lie on the mask.
void ComposeBlockTransformed(ZcImage& target, const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                             ZcTransform* transform, float opacity, const ZcRect* clip, ZcPolyPolygon* softClip,
                             float softness, int32_t factor) {
  if (mask == nullptr || transform == nullptr || factor < 1) return;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask->GetSize(maskWidth, maskHeight);
  ZcRgba32Pixel pixel = ColourPixel(colour);
  const double f = factor;
  ScanTransformed(target, maskRect, *transform, opacity, clip, softClip, softness,
                  [&](int32_t x, int32_t y, float op, double u, double v) {
                    const double mu = f * u;
                    const double mv = f * v;
                    int64_t count = 0;
                    int64_t sum = 0;
                    for (int32_t j = 0; j < factor; ++j) {
                      const int32_t row = TruncToInt32(j + mv);
                      if (row < 0 || row > maskHeight - 1) continue;
                      for (int32_t i = 0; i < factor; ++i) {
                        const int32_t column = TruncToInt32(i + mu);
                        if (column < 0 || column > maskWidth - 1) continue;
                        ++count;
                        sum += CoverageAt(*mask, column, row);
                      }
                    }
                    if (count == 0) return;
                    const uint32_t a = zc_pixel::ScaledAlpha(static_cast<uint32_t>(sum / count), op, 255);
                    if (a == 0) return;
                    pixel.alpha = static_cast<uint8_t>(a);
                    ZcRgba32Pixel d = target.GetPixelRgba32(x, y);
                    d.CompositeOver(pixel);
                    target.PutPixelRgba32(d, x, y);
                  });
}

}  // namespace

void ZcImage::ComposeColorMask4x(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                 const ZcPoint& point, float opacity, const ZcRect* clip) {
  ComposePlain(*this, colour, mask, maskRect, point, opacity, clip, PlainForm{4, Coverage::kAlpha, true});
}

void ZcImage::ComposeColorMask4xAlt(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                    const ZcPoint& point, float opacity, const ZcRect* clip) {
  ComposePlain(*this, colour, mask, maskRect, point, opacity, clip, PlainForm{4, Coverage::kRed, true});
}

void ZcImage::ComposeColorMask2x(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                 const ZcPoint& point, float opacity, const ZcRect* clip) {
  ComposePlain(*this, colour, mask, maskRect, point, opacity, clip, PlainForm{2, Coverage::kAlpha, true});
}

void ZcImage::ComposeColorMaskMode(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                   const ZcPoint& point, float opacity, const ZcRect* clip, int16_t factor) {
  ComposePlain(*this, colour, mask, maskRect, point, opacity, clip, PlainForm{factor, Coverage::kAlpha, false});
}

void ZcImage::ComposeColorMaskTransformed(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                          ZcTransform* transform, float opacity, const ZcRect* clip,
                                          ZcPolyPolygon* softClip, float softness) {
  if (mask == nullptr || transform == nullptr) return;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask->GetSize(maskWidth, maskHeight);
  const ZcRgba32Pixel pixel = ColourPixel(colour);
  ScanTransformed(*this, maskRect, *transform, opacity, clip, softClip, softness,
                  [&](int32_t x, int32_t y, float op, double u, double v) {
                    if (!(v >= 0.0 && v <= maskHeight - 1.0 && u >= 0.0 && u <= maskWidth - 1.0)) return;
                    const uint8_t c = CoverageBetween(*mask, static_cast<float>(u), static_cast<float>(v));
                    const uint32_t a = zc_pixel::ScaledAlpha(c, op, 255);
                    if (a == 0) return;
                    ZcRgba32Pixel d = GetPixelRgba32(x, y);
                    d.CompositeOverOpacity8(pixel, static_cast<uint8_t>(a));
                    PutPixelRgba32(d, x, y);
                  });
}

void ZcImage::ComposeImageTransformed(ZcImage* source, const ZcRect& sourceRect, ZcTransform* transform,
                                      float opacity, const ZcRect* clip, ZcPolyPolygon* softClip, float softness) {
  if (source == nullptr || transform == nullptr) return;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  ScanTransformed(*this, sourceRect, *transform, opacity, clip, softClip, softness,
                  [&](int32_t x, int32_t y, float op, double u, double v) {
                    if (!(v >= 0.0 && v <= sourceHeight - 1.0 && u >= 0.0 && u <= sourceWidth - 1.0)) return;
                    const ZcRgba32Pixel s = source->GetPixelRgba32(TruncToInt32(u), TruncToInt32(v));
                    if (s.alpha == 0) return;
                    ZcRgba32Pixel d = GetPixelRgba32(x, y);
                    d.CompositeOverOpacity(s, op);
                    PutPixelRgba32(d, x, y);
                  });
}

void ZcImage::ComposeColorMaskTransformedB(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                           ZcTransform* transform, float opacity, const ZcRect* clip,
                                           ZcPolyPolygon* softClip, float softness) {
  ComposeBlockTransformed(*this, colour, mask, maskRect, transform, opacity, clip, softClip, softness, 4);
}

void ZcImage::ComposeColorMaskTransformedC(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                           ZcTransform* transform, float opacity, const ZcRect* clip,
                                           ZcPolyPolygon* softClip, float softness) {
  ComposeBlockTransformed(*this, colour, mask, maskRect, transform, opacity, clip, softClip, softness, 2);
}

void ZcImage::ComposeColorMaskTransformedD(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                           ZcTransform* transform, float opacity, const ZcRect* clip,
                                           ZcPolyPolygon* softClip, float softness, int16_t factor) {
  ComposeBlockTransformed(*this, colour, mask, maskRect, transform, opacity, clip, softClip, softness, factor);
}

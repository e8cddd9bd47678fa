#pragma once
// Painting one colour into a typed image through a coverage mask:
// BlendAtPoint, BlendAtSubpixel and BlendRectOpacity, one algorithm for every
// pixel type. The files that instantiate the template include it through
// ZcTypedImageDefinitions.h.
//
// The mask's rectangle lands with its top-left pixel on the point; the area
// painted is that rectangle cut to this image, to the mask image and to the
// clip. The path is chosen once per call:
//   a. an Rgba32 image and an 'AlpB' mask: the mask's alpha is the coverage,
//      unscaled from opacity 0.99 on; the pixels are composed in the buffer;
//   b. an Rgba32 image and an 'RG24' mask: BlendAtPoint and BlendAtSubpixel
//      do not read the mask and compose the colour at the opacity over the
//      whole area; BlendRectOpacity takes the mask's colour bytes as coverage
//      (the text path);
//   c. other images of up to 8 bits per channel compose through their Rgba32
//      form with coverage times opacity;
//   d. deeper images compose through their float form.
// In a, c and the deep path of BlendRectOpacity the coverage replaces the
// colour's alpha; in b and the deep path of the point forms the colour's own
// alpha counts too. A pixel of coverage 0 is neither read nor written.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcNumeric.h"
#include "image/typed/ZcPixelAccess.h"
#include "image/typed/ZcTypedImage.h"

namespace zc_masks {

// At or above this opacity an 'AlpB' mask's coverage is used unscaled.
constexpr float kFullOpacity = 0.99f;
// BlendRectOpacity reads a typed 24-bit mask's bytes unscaled only within
// this window around 1.
constexpr float kUnitLow = 0.99999f;
constexpr float kUnitHigh = 1.00001f;

// The destination pixels painted (inclusive) and the offset from a
// destination position back to the mask: mask x = x - offX, mask y = y - offY.
struct MaskArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;
  bool Empty() const { return right < left || bottom < top; }
};

// Narrows 64-bit edges to the image's 32-bit range after the clip.
inline MaskArea Narrow(int64_t left, int64_t top, int64_t right, int64_t bottom, const ZcRect* clip) {
  MaskArea area;
  if (clip != nullptr) {
    left = std::max<int64_t>(left, clip->left);
    top = std::max<int64_t>(top, clip->top);
    right = std::min<int64_t>(right, clip->right);
    bottom = std::min<int64_t>(bottom, clip->bottom);
  }
  if (right < left || bottom < top) return area;
  area.left = static_cast<int32_t>(left);
  area.top = static_cast<int32_t>(top);
  area.right = static_cast<int32_t>(right);
  area.bottom = static_cast<int32_t>(bottom);
  return area;
}

// The integer placement: from max(point, 0, offset) to the least of the mask
// rectangle's far edge placed at the point, the image's last pixel and the
// mask image's last pixel. Formed in 64 bits, so no rectangle overflows.
inline MaskArea PlaceAtPoint(const ZcPoint& point, const ZcRect& maskRect, int32_t width, int32_t height,
                             int32_t maskWidth, int32_t maskHeight, const ZcRect* clip, int64_t& offX,
                             int64_t& offY) {
  offX = static_cast<int64_t>(point.x) - maskRect.left;
  offY = static_cast<int64_t>(point.y) - maskRect.top;
  const int64_t left = std::max<int64_t>({point.x, 0, offX});
  const int64_t top = std::max<int64_t>({point.y, 0, offY});
  const int64_t right = std::min<int64_t>({static_cast<int64_t>(maskRect.right) + offX, int64_t{width} - 1,
                                           int64_t{maskWidth} - 1 + offX});
  const int64_t bottom = std::min<int64_t>({static_cast<int64_t>(maskRect.bottom) + offY, int64_t{height} - 1,
                                            int64_t{maskHeight} - 1 + offY});
  return Narrow(left, top, right, bottom, clip);
}

// The fractional placement: the point and its offsets truncated for the
// near edges; the far edge on the mask is its last pixel plus the offset
// plus 0.999 rounded down, so every sample position stays above -1 and below
// the mask's size.
inline MaskArea PlaceAtSubpixel(const ZcDPoint2d& point, const ZcRect& maskRect, int32_t width, int32_t height,
                                int32_t maskWidth, int32_t maskHeight, const ZcRect* clip, double& offX,
                                double& offY) {
  offX = point.x - maskRect.left;
  offY = point.y - maskRect.top;
  const int64_t px = TruncToInt32(point.x);
  const int64_t py = TruncToInt32(point.y);
  const int64_t left = std::max<int64_t>({px, 0, TruncToInt32(offX)});
  const int64_t top = std::max<int64_t>({py, 0, TruncToInt32(offY)});
  const int64_t right =
      std::min<int64_t>({static_cast<int64_t>(maskRect.right) - maskRect.left + px, int64_t{width} - 1,
                         int64_t{maskWidth} - 1 + TruncToInt32(std::floor(offX + 0.999))});
  const int64_t bottom =
      std::min<int64_t>({static_cast<int64_t>(maskRect.bottom) - maskRect.top + py, int64_t{height} - 1,
                         int64_t{maskHeight} - 1 + TruncToInt32(std::floor(offY + 0.999))});
  return Narrow(left, top, right, bottom, clip);
}

// Whether a sample position lies on the mask (0 .. size - 1 on both axes).
inline bool OnMask(double x, double y, int32_t maskWidth, int32_t maskHeight) {
  return x >= 0.0 && x <= maskWidth - 1.0 && y >= 0.0 && y <= maskHeight - 1.0;
}

// The colour as the 8-bit pixel of every 8-bit path (rounded, limited).
inline ZcRgba32Pixel ColorPixel(const ZcRgbaFloats& color) {
  ZcRgba32Pixel pixel;
  pixel.FromRgbaFloats(color);
  return pixel;
}

// How a mask is read at a destination position. The integer forms read
// pixels, the fractional form samples bilinearly and gives positions off the
// mask no coverage.
struct PointReader {
  ZcImage& mask;
  int64_t offX;
  int64_t offY;
  uint8_t Alpha8(int32_t x, int32_t y) const {
    return mask.GetPixelAlpha8(static_cast<int32_t>(x - offX), static_cast<int32_t>(y - offY));
  }
  uint16_t Alpha16(int32_t x, int32_t y) const {
    return mask.GetPixelAlpha16(static_cast<int32_t>(x - offX), static_cast<int32_t>(y - offY));
  }
};

struct SubpixelReader {
  ZcImage& mask;
  double offX;
  double offY;
  int32_t maskWidth;
  int32_t maskHeight;
  uint8_t Alpha8(int32_t x, int32_t y) const {
    const double fx = x - offX;
    const double fy = y - offY;
    if (!OnMask(fx, fy, maskWidth, maskHeight)) return 0;
    return mask.SampleAlpha8(static_cast<float>(fx), static_cast<float>(fy));
  }
  uint16_t Alpha16(int32_t x, int32_t y) const {
    const double fx = x - offX;
    const double fy = y - offY;
    if (!OnMask(fx, fy, maskWidth, maskHeight)) return 0;
    return mask.SampleAlpha16(static_cast<float>(fx), static_cast<float>(fy));
  }
};

// The exact typed Alpha8 class, whose rows hold the coverage bytes that its
// GetPixelAlpha8 answers; a derived class may answer otherwise and is read
// through the interface.
inline ZcTypedImage<ZcAlpha8Pixel>* PlainAlpha8(ZcImage& mask) {
  if (typeid(mask) != typeid(ZcTypedImage<ZcAlpha8Pixel>)) return nullptr;
  auto* typed = static_cast<ZcTypedImage<ZcAlpha8Pixel>*>(&mask);
  return typed->pixels != nullptr ? typed : nullptr;
}

// Path b of BlendRectOpacity: the mask's colour is the coverage. A typed
// 24-bit mask at unit opacity is read from its rows (its first, blue byte);
// otherwise its red channel times the opacity. Full coverage stores the
// colour opaque.
template <typename Access>
void BlendRgb24Coverage(const Access& target, ZcRgba32Pixel c, ZcImage& mask, const MaskArea& area, int64_t offX,
                        int64_t offY, float opacity) {
  auto* typed = dynamic_cast<ZcTypedImage<ZcRgb24Pixel>*>(&mask);
  const bool direct = typed != nullptr && typed->pixels != nullptr && opacity >= kUnitLow &&
                      opacity <= kUnitHigh;
  ZcRgba32Pixel full = c;
  full.alpha = 255;
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const auto row = target.RowAt(y);
    const int32_t maskY = static_cast<int32_t>(y - offY);
    const uint8_t* maskPixel = direct ? typed->pixels + static_cast<int64_t>(maskY) * typed->rowBytes +
                                            (area.left - offX) * 3
                                      : nullptr;
    for (int32_t x = area.left; x <= area.right; ++x) {
      uint32_t k;
      if (direct) {
        k = *maskPixel;
        maskPixel += 3;
      } else {
        k = zc_pixel::ScaledAlpha(mask.GetPixelRgb24(static_cast<int32_t>(x - offX), maskY).red, opacity, 255);
      }
      if (k == 0) continue;
      if (k == 255) {
        row.Store(x, full);
        continue;
      }
      c.alpha = static_cast<uint8_t>(k);
      ZcRgba32Pixel d = row.Load(x);
      d.CompositeOver(c);
      row.Store(x, d);
    }
  }
}

// The three operations share the placement and paths a, c and d; they differ
// in how the mask is read, in path b and in the deep path. `Form` says which:
// 0 BlendAtPoint, 1 BlendAtSubpixel, 2 BlendRectOpacity.
template <int Form, typename Access, typename Reader>
void BlendThroughMask(const Access& self, const ZcRgbaFloats& color, ZcImage& mask, const MaskArea& area,
                      const Reader& reader, float opacity) {
  using P = typename Access::Pixel;
  using Traits = typename Access::Traits;
  if (area.Empty() || !self.HasPixels()) return;
  opacity = zc_pixel::UnitWeight(opacity);
  const uint32_t maskType = mask.GetPixelType();
  ZcRgba32Pixel c = ColorPixel(color);
  const zc_typed::ColourSteps<P> steps(self.Image());
  if constexpr (std::is_same<P, ZcRgba32Pixel>::value) {
    if (maskType == ZcFourCC("AlpB")) {
      const bool scale = !(opacity >= kFullOpacity);
      ZcTypedImage<ZcAlpha8Pixel>* bytes = Form == 0 ? PlainAlpha8(mask) : nullptr;
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        const auto row = self.RowAt(y);
        // The mask byte under the area's first column.
        const uint8_t* maskRow = nullptr;
        if constexpr (Form == 0) {
          if (bytes != nullptr) {
            maskRow = bytes->pixels + (y - reader.offY) * bytes->rowBytes + (area.left - reader.offX);
          }
        }
        for (int32_t x = area.left; x <= area.right; ++x) {
          const uint32_t m = maskRow != nullptr ? maskRow[x - area.left] : reader.Alpha8(x, y);
          const uint32_t k = scale ? zc_pixel::ScaledAlpha(m, opacity, 255) : m;
          if (k == 0) continue;
          c.alpha = static_cast<uint8_t>(k);
          ZcRgba32Pixel d = row.Load(x);
          d.CompositeOver(c);
          row.Store(x, d);
        }
      }
      self.Changed();
      return;
    }
    if (maskType == ZcFourCC("RG24")) {
      if constexpr (Form != 2) {
        for (int32_t y = area.top; y <= area.bottom; ++y) {
          const auto row = self.RowAt(y);
          for (int32_t x = area.left; x <= area.right; ++x) {
            ZcRgba32Pixel d = row.Load(x);
            d.CompositeOverOpacity(c, opacity);
            row.Store(x, d);
          }
        }
      } else {
        BlendRgb24Coverage(self, c, mask, area, reader.offX, reader.offY, opacity);
      }
      self.Changed();
      return;
    }
  }
  if (Traits::kBitsPerChannel <= 8) {
    bool changed = false;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const auto row = self.RowAt(y);
      for (int32_t x = area.left; x <= area.right; ++x) {
        const uint32_t k = zc_pixel::ScaledAlpha(reader.Alpha8(x, y), opacity, 255);
        if (k == 0) continue;
        c.alpha = static_cast<uint8_t>(k);
        P p = row.Load(x);
        ZcRgba32Pixel d = steps.ToRgba32(p);
        d.CompositeOver(c);
        steps.FromRgba32(p, d);
        row.Store(x, p);
        changed = true;
      }
    }
    if (changed) self.Changed();
    return;
  }
  bool changed = false;
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const auto row = self.RowAt(y);
    for (int32_t x = area.left; x <= area.right; ++x) {
      ZcRgbaFloats weighted = color;
      float weight = 0.0f;
      if constexpr (Form == 2) {
        const uint32_t k = zc_pixel::ScaledAlpha(reader.Alpha8(x, y), opacity, 255);
        if (k == 0) continue;
        weighted.alpha = static_cast<float>(k) / 255.0f;
      } else {
        const uint32_t m = reader.Alpha16(x, y);
        if (m == 0) continue;
        weight = static_cast<float>(m * static_cast<double>(opacity) * static_cast<double>(kInv65535));
      }
      P p = row.Load(x);
      ZcRgbaFloats d = steps.ToRgbaFloats(p);
      bool laid = false;
      if constexpr (Form == 2) {
        laid = RgbaFloatsCompositeOver(d, weighted);
      } else {
        laid = RgbaFloatsCompositeOverOpacity(d, weighted, weight);
      }
      // Nothing laid over: the stored pixel stays as it was, unconverted.
      if (!laid) continue;
      steps.FromRgbaFloats(p, d);
      row.Store(x, p);
      changed = true;
    }
  }
  if (changed) self.Changed();
}

template <typename Access>
void BlendAtPoint(const Access& self, const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                  const ZcPoint& point, float opacity, const ZcRect* clip) {
  if (mask == nullptr) return;
  const ZcPoint maskSize = mask->GetSizePoint();
  int64_t offX = 0;
  int64_t offY = 0;
  const MaskArea area =
      PlaceAtPoint(point, maskRect, self.Width(), self.Height(), maskSize.x, maskSize.y, clip, offX, offY);
  BlendThroughMask<0>(self, color, *mask, area, PointReader{*mask, offX, offY}, opacity);
}

template <typename Access>
void BlendAtSubpixel(const Access& self, const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                     const ZcDPoint2d& point, float opacity, const ZcRect* clip) {
  if (mask == nullptr) return;
  const ZcPoint maskSize = mask->GetSizePoint();
  double offX = 0.0;
  double offY = 0.0;
  const MaskArea area =
      PlaceAtSubpixel(point, maskRect, self.Width(), self.Height(), maskSize.x, maskSize.y, clip, offX, offY);
  BlendThroughMask<1>(self, color, *mask, area, SubpixelReader{*mask, offX, offY, maskSize.x, maskSize.y},
                      opacity);
}

template <typename Access>
void BlendRectOpacity(const Access& self, const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                      const ZcPoint& point, float opacity, const ZcRect* clip) {
  if (mask == nullptr) return;
  const ZcPoint maskSize = mask->GetSizePoint();
  int64_t offX = 0;
  int64_t offY = 0;
  const MaskArea area =
      PlaceAtPoint(point, maskRect, self.Width(), self.Height(), maskSize.x, maskSize.y, clip, offX, offY);
  BlendThroughMask<2>(self, color, *mask, area, PointReader{*mask, offX, offY}, opacity);
}

}  // namespace zc_masks

template <typename P>
void ZcTypedImage<P>::BlendAtPoint(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                                   const ZcPoint& point, float opacity, const ZcRect* clip) {
  zc_masks::BlendAtPoint(zc_typed::BlockAccess<P>(this), color, mask, maskRect, point, opacity, clip);
}

template <typename P>
void ZcTypedImage<P>::BlendAtSubpixel(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                                      const ZcDPoint2d& point, float opacity, const ZcRect* clip) {
  zc_masks::BlendAtSubpixel(zc_typed::BlockAccess<P>(this), color, mask, maskRect, point, opacity, clip);
}

template <typename P>
void ZcTypedImage<P>::BlendRectOpacity(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                                       const ZcPoint& point, float opacity, const ZcRect* clip) {
  zc_masks::BlendRectOpacity(zc_typed::BlockAccess<P>(this), color, mask, maskRect, point, opacity, clip);
}

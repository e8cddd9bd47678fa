#pragma once
// The composition operations of ZcTypedImage<P>: CompositeRect,
// CompositeImage, CompositeImageMasked and BlendRect, one algorithm for every
// pixel type. The files that instantiate the template include it through
// ZcTypedImageDefinitions.h.
//
// A source of this image's own class is read straight from its buffer with
// this image's layout; any other source travels through the exchange forms
// of the image interface (Rgba32 up to 8 bits per channel, floats beyond).
// Paths are chosen once per call by the pixel-type codes, never per pixel.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcBoxMean.h"
#include "image/typed/ZcPixelAccess.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageAliased.h"
#include "image/typed/ZcTypedImageRects.h"

namespace zc_compose {

// At or above this opacity the same-class paths ignore the opacity.
constexpr float kFullOpacity = 0.99f;

inline bool IsFull(float opacity) { return opacity >= kFullOpacity; }

// Whether the type's opacity composite weighs the opacity, so that opacity 0
// leaves a pixel as it was. The grey and index types take a source pixel of
// their class whatever the opacity, the 1-bit type ORs it and the depth
// type keeps the nearer depth.
template <typename P>
constexpr bool kWeighsOpacity = zc_aliased::HasCompositeOverOpacity<P>::value &&
                                !std::is_same<P, ZcGray1Pixel>::value && !std::is_same<P, ZcDepthFloat>::value;

// Whether an operation changed a pixel's stored bytes. The masked
// composite writes back only such pixels, so that a tiled image makes a
// tile only where a pixel changes (not under a mask of zeros, nor at
// opacity 0, nor over absent tiles a mix leaves at their background).
template <typename P>
inline bool Differs(const P& before, const P& after) {
  return std::memcmp(&before, &after, sizeof(P)) != 0;
}

// s over d by the pixel type's own rule (the alpha-only union included); a
// grey type takes the source pixel.
template <typename P>
inline void Over(P& d, const P& s) {
  if constexpr (zc_aliased::HasCompositeOver<P>::value) {
    zc_typed::CompositeOver(d, s);
  } else {
    d = s;
  }
}
template <typename P>
inline void OverOpacity(P& d, const P& s, float opacity) {
  if constexpr (zc_aliased::HasCompositeOverOpacity<P>::value) {
    zc_typed::CompositeOverOpacity(d, s, opacity);
  } else {
    d = s;
  }
}

// The 8-bit composite of a sample over an Rgba32 view of the destination:
// the sample's alpha scaled by the opacity (truncated), then the adding
// CompositeOver. Answers false when the scaled alpha is 0 and the
// destination therefore stays as it was.
inline bool Over8(ZcRgba32Pixel& d, ZcRgba32Pixel s, float opacity) {
  s.alpha = static_cast<uint8_t>(zc_pixel::ScaledAlpha(s.alpha, opacity, 255));
  if (s.alpha == 0) return false;
  d.CompositeOver(s);
  return true;
}

// The float composite: alpha times the opacity, then the float over rule.
// Answers false when the scaled alpha is 0: the destination is then not
// written back, since its way through floats need not return the stored
// value (a 48-bit word or a CMYK ink would move).
inline bool OverFloat(ZcRgbaFloats& d, ZcRgbaFloats s, float opacity) {
  s.alpha = static_cast<float>(static_cast<double>(s.alpha) * static_cast<double>(opacity));
  return RgbaFloatsCompositeOver(d, s);
}

// An int64 position brought back into 32 bits.
inline int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

inline int64_t NonZero64(int64_t v) { return v == 0 ? 1 : v; }

// a * b / d truncated toward zero, the product in 128 bits so that spans and
// offsets near the 32-bit limits cannot overflow; the result limited to 64
// bits and then to +-2^62 (such positions lie far outside any image, and a
// 32-bit edge can still be added).
inline int64_t SafeQuotient(int64_t a, int64_t b, int64_t d) {
  constexpr int64_t kLimit = int64_t{1} << 62;
  const __int128 q = static_cast<__int128>(a) * b / d;
  if (q > kLimit) return kLimit;
  if (q < -kLimit) return -kLimit;
  return static_cast<int64_t>(q);
}

// The box of the box-mean mode along one axis for destination coordinate c:
// a quarter of a destination pixel either side of the mapped position, at
// least one source pixel, held inside 0 .. last. first > last_ when empty.
struct BoxSpan {
  int32_t first = 0;
  int32_t last = -1;
};
inline BoxSpan BoxAlong(int32_t c, int32_t destinationStart, float span, float step, int32_t sourceStart,
                        int32_t sourceLast) {
  constexpr double q = 0.5 * 0.5;
  const float near = static_cast<float>((c - q) - destinationStart);
  const float far = static_cast<float>((c + q) - destinationStart);
  float low = span * near * step + static_cast<float>(sourceStart);
  if (low < 0.0f) low = 0.0f;
  float high = span * far * step + static_cast<float>(sourceStart);
  if (high <= low + 1.0f) high = low + 1.0f;
  if (high > static_cast<float>(sourceLast)) high = static_cast<float>(sourceLast);
  BoxSpan box;
  box.first = TruncToInt32(low);
  box.last = TruncToInt32(static_cast<double>(high) + 0.5);
  return box;
}


template <typename Access>
void CompositeRect(const Access& self, ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                   const ZcRect* clip) {
  using P = typename Access::Pixel;
  const zc_typed::Placement place =
      zc_typed::PlaceCopy(source, sourceRect, destination, self.Width(), self.Height(), clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty() || !self.HasPixels()) return;
  const int32_t ox = static_cast<int32_t>(place.dx);
  const int32_t oy = static_cast<int32_t>(place.dy);
  if constexpr (std::is_same<P, ZcRgba32Pixel>::value) {
    if (const Access same = self.Same(source)) {
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        const auto from = same.RowAt(y - oy);
        const auto to = self.RowAt(y);
        for (int32_t x = area.left; x <= area.right; ++x) {
          const P s = from.Load(x - ox);
          if (s.alpha != 0) to.Store(x, s);
        }
      }
      self.Changed();
      return;
    }
  }
  const zc_typed::ColourSteps<P> steps(self.Image());
  // Any other source: its Rgba32 form, stored by this type's conversion
  // where its alpha is not 0 (a grey keeps (r + g + b) / 3).
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const auto to = self.RowAt(y);
    for (int32_t x = area.left; x <= area.right; ++x) {
      const ZcRgba32Pixel s = source.GetPixelRgba32(x - ox, y - oy);
      if (s.alpha == 0) continue;
      P p = to.Load(x);
      steps.FromRgba32(p, s);
      to.Store(x, p);
    }
  }
  self.Changed();
}

template <typename Access>
void CompositeImage(const Access& self, ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination,
                    float opacity, const ZcRect* clip) {
  using P = typename Access::Pixel;
  using Traits = typename Access::Traits;
  if (source == nullptr || !self.HasPixels()) return;
  // Opacities count within 0..1 on every path (not a number as 0): above 1
  // the 16-bit weights wrapped and the float mixes overshot.
  opacity = zc_pixel::UnitWeight(opacity);
  const zc_typed::Placement place =
      zc_typed::PlaceCopy(*source, sourceRect, destination, self.Width(), self.Height(), clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty()) return;
  const Access same = self.Same(*source);
  // Opacity 0 lays nothing over the pixels but where the type takes a
  // source of its class whatever the opacity: nothing is read or written
  // then, so a tiled image makes no tile, as under an empty mask.
  if (opacity == 0.0f && (!same || zc_compose::kWeighsOpacity<P>)) return;
  const int32_t ox = static_cast<int32_t>(place.dx);
  const int32_t oy = static_cast<int32_t>(place.dy);
  const zc_typed::ColourSteps<P> steps(self.Image());
  const bool full = zc_compose::IsFull(opacity);
  // Applies `change(d, x, y)` to every destination pixel of the area; a
  // pixel is stored back only where the change answers true (something was
  // laid over it), so an invisible source writes nothing.
  auto each = [&](auto change) {
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const auto to = self.RowAt(y);
      for (int32_t x = area.left; x <= area.right; ++x) {
        P d = to.Load(x);
        if (change(d, x, y)) to.Update(x, d);
      }
    }
    self.Changed();
  };

  if (same) {
    // Rows of the source are read in the same forward order as the
    // destination's, so a source that is this image sees earlier writes.
    // The rows are walked in runs that lie together in memory on both
    // sides, so the per-pixel loop sees plain memory on every storage.
    const auto over = [](const auto& d, const auto& s, int32_t count) {
      for (int32_t i = 0; i < count; ++i) {
        P p = d.Load(i);
        zc_compose::Over(p, s.Load(i));
        d.Store(i, p);
      }
    };
    const auto overOpacity = [opacity](const auto& d, const auto& s, int32_t count) {
      for (int32_t i = 0; i < count; ++i) {
        P p = d.Load(i);
        zc_compose::OverOpacity(p, s.Load(i), opacity);
        d.Store(i, p);
      }
    };
    self.PrepareUpdate(ZcRect(area.left, area.top, area.right, area.bottom));
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const auto from = same.RowAt(y - oy);
      const auto to = self.RowAt(y);
      if (full) {
        zc_typed::ForRunPairs(to, from, area.left, area.right, ox, over);
      } else {
        zc_typed::ForRunPairs(to, from, area.left, area.right, ox, overOpacity);
      }
    }
    self.Changed();
    return;
  }
  const uint32_t sourceType = source->GetPixelType();
  if constexpr (std::is_same<P, ZcRgba32Pixel>::value) {
    if (sourceType == ZcFourCC("RG24")) {
      if (full) {
        each([&](P& d, int32_t x, int32_t y) {
          d.FromRgb24(source->GetPixelRgb24(x - ox, y - oy));
          return true;
        });
      } else {
        each([&](P& d, int32_t x, int32_t y) {
          d.CompositeOverOpacity(source->GetPixelRgba32(x - ox, y - oy), opacity);
          return true;
        });
      }
      return;
    }
  }
  if constexpr (std::is_same<P, ZcRgb24Pixel>::value) {
    if (sourceType == ZcFourCC("Rgba")) {
      each([&](P& d, int32_t x, int32_t y) {
        const ZcRgba32Pixel s = source->GetPixelRgba32(x - ox, y - oy);
        const uint32_t a = full ? s.alpha : zc_pixel::ScaledAlpha(s.alpha, opacity, 255);
        d.blue = static_cast<uint8_t>((s.blue * a + d.blue * (255u - a)) / 255u);
        d.green = static_cast<uint8_t>((s.green * a + d.green * (255u - a)) / 255u);
        d.red = static_cast<uint8_t>((s.red * a + d.red * (255u - a)) / 255u);
        return true;
      });
      return;
    }
  }
  if constexpr (Traits::kBitsPerChannel <= 8) {
    each([&](P& d, int32_t x, int32_t y) {
      ZcRgba32Pixel view = steps.ToRgba32(d);
      if (!zc_compose::Over8(view, source->GetPixelRgba32(x - ox, y - oy), opacity)) return false;
      steps.FromRgba32(d, view);
      return true;
    });
  } else {
    each([&](P& d, int32_t x, int32_t y) {
      ZcRgbaFloats view = steps.ToRgbaFloats(d);
      if (!zc_compose::OverFloat(view, source->GetPixelRgbaFloats(x - ox, y - oy), opacity)) return false;
      steps.FromRgbaFloats(d, view);
      return true;
    });
  }
}

template <typename Access>
void CompositeImageMasked(const Access& self, ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                          const ZcPoint& destination, float opacity, const ZcRect* clip) {
  using P = typename Access::Pixel;
  using Traits = typename Access::Traits;
  if (mask == nullptr) {
    self.Image().CompositeImage(source, sourceRect, destination, opacity, clip);
    return;
  }
  if (source == nullptr || !self.HasPixels()) return;
  opacity = zc_pixel::UnitWeight(opacity);
  const zc_typed::Placement place =
      zc_typed::PlaceCopy(*source, sourceRect, destination, self.Width(), self.Height(), clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty()) return;
  const int32_t ox = static_cast<int32_t>(place.dx);
  const int32_t oy = static_cast<int32_t>(place.dy);
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask->GetSize(maskWidth, maskHeight);
  // Source positions the mask does not cover keep their destination pixel.
  auto covered = [&](int32_t sx, int32_t sy) { return sx >= 0 && sx < maskWidth && sy >= 0 && sy < maskHeight; };

  if constexpr (std::is_same<P, ZcRgb24Pixel>::value) {
    const Access same = self.Same(*source);
    if (same && mask->GetPixelType() == ZcFourCC("AlpB") && !mask->IsTiled()) {
      // The weight divides by 256, not 255: a full mask under an opacity
      // below the threshold does not quite reach the source.
      const bool full = zc_compose::IsFull(opacity);
      auto mix = [](uint8_t s, uint8_t d, uint32_t m) { return static_cast<uint8_t>((s * m + d * (255u - m)) >> 8); };
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        const auto from = same.RowAt(y - oy);
        const auto to = self.RowAt(y);
        for (int32_t x = area.left; x <= area.right; ++x) {
          const int32_t sx = x - ox;
          const int32_t sy = y - oy;
          if (!covered(sx, sy)) continue;
          uint32_t m = mask->GetPixelAlpha8(sx, sy);
          const P s = from.Load(sx);
          const P before = to.Load(x);
          P d = before;
          if (full && m == 255) {
            d = s;
          } else {
            if (!full) m = zc_pixel::ScaledAlpha(m, opacity, 255);
            d.blue = mix(s.blue, d.blue, m);
            d.green = mix(s.green, d.green, m);
            d.red = mix(s.red, d.red, m);
          }
          if (zc_compose::Differs(before, d)) to.Update(x, d);
        }
      }
      self.Changed();
      return;
    }
  }
  const zc_typed::ColourSteps<P> steps(self.Image());
  const float k = kInv255 * opacity;
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const auto to = self.RowAt(y);
    for (int32_t x = area.left; x <= area.right; ++x) {
      const int32_t sx = x - ox;
      const int32_t sy = y - oy;
      if (!covered(sx, sy)) continue;
      const float w = static_cast<float>(mask->GetPixelAlpha8(sx, sy)) * k;
      P s = Traits::ClearValue();
      steps.FromRgbaFloats(s, source->GetPixelRgbaFloats(sx, sy));
      const P before = to.Load(x);
      P d = before;
      zc_typed::Lerp(d, s, w);
      if (zc_compose::Differs(before, d)) to.Update(x, d);
    }
  }
  self.Changed();
}

template <typename Access>
void BlendRect(const Access& self, ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect,
               float opacity, uint8_t mode, const ZcRect* clip) {
  using P = typename Access::Pixel;
  using Traits = typename Access::Traits;
  if (source == nullptr || !self.HasPixels()) return;
  opacity = zc_pixel::UnitWeight(opacity);
  // Spans without the + 1, as the mapping uses them; 64 bits so that no
  // rectangle overflows.
  const int64_t sw64 = static_cast<int64_t>(sourceRect.right) - sourceRect.left;
  const int64_t sh64 = static_cast<int64_t>(sourceRect.bottom) - sourceRect.top;
  const int64_t dw64 = static_cast<int64_t>(destinationRect.right) - destinationRect.left;
  const int64_t dh64 = static_cast<int64_t>(destinationRect.bottom) - destinationRect.top;
  if ((sw64 == dw64 && sh64 == dh64) || mode == 9) {
    const ZcRect part(sourceRect.left, sourceRect.top,
                      zc_compose::Clamp32(sourceRect.left + std::min(sw64, dw64)),
                      zc_compose::Clamp32(sourceRect.top + std::min(sh64, dh64)));
    self.Image().CompositeImage(source, part, ZcPoint(destinationRect.left, destinationRect.top), opacity, clip);
    return;
  }
  // The other modes produce no sample: nothing is read or written.
  if (!zc_typed::ProducesSample(mode)) return;
  int32_t left = std::max(destinationRect.left, 0);
  int32_t top = std::max(destinationRect.top, 0);
  int32_t right = std::min(destinationRect.right, self.Width() - 1);
  int32_t bottom = std::min(destinationRect.bottom, self.Height() - 1);
  if (clip != nullptr) clip->ClampEdges(left, top, right, bottom);
  if (right < left || bottom < top) return;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  const zc_typed::ColourSteps<P> steps(self.Image());
  const int32_t sourceLastX = sourceWidth - 1;
  const int32_t sourceLastY = sourceHeight - 1;

  // The compose steps on this image's pixel (x, y). The destination's view
  // is its own type's Rgba32 or float form; a sample whose scaled alpha is
  // 0 leaves the pixel unwritten.
  auto compose8 = [&](int32_t x, int32_t y, const ZcRgba32Pixel& s) {
    const auto row = self.RowAt(y);
    ZcRgba32Pixel view = steps.ToRgba32(row.Load(x));
    if (!zc_compose::Over8(view, s, opacity)) return;
    P d = row.Load(x);
    steps.FromRgba32(d, view);
    row.Update(x, d);
  };
  auto composeFloat = [&](int32_t x, int32_t y, const ZcRgbaFloats& s) {
    const auto row = self.RowAt(y);
    P d = row.Load(x);
    ZcRgbaFloats view = steps.ToRgbaFloats(d);
    if (!zc_compose::OverFloat(view, s, opacity)) return;
    steps.FromRgbaFloats(d, view);
    row.Update(x, d);
  };

  if (mode == 0) {
    // Nearest: sx = sl + sw (x - dl) / dw, truncating; the product in 64
    // bits. Positions outside the source leave their pixel.
    const int64_t dw = zc_compose::NonZero64(dw64);
    const int64_t dh = zc_compose::NonZero64(dh64);
    const int32_t columns = right - left + 1;
    if (!ZcCheckAllocation(ZcSizeProduct(columns, sizeof(int32_t)), kZcUnknownInput, ZcAllocationKind::kMemory)) {
      return;
    }
    std::unique_ptr<int32_t[]> table(new (std::nothrow) int32_t[static_cast<size_t>(columns)]);
    if (table == nullptr) {
      ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kMemory), ZcString(), 1);
      return;
    }
    for (int32_t c = 0; c < columns; ++c) {
      const int64_t sx = sourceRect.left + zc_compose::SafeQuotient(sw64, static_cast<int64_t>(left + c) - destinationRect.left, dw);
      table[c] = sx >= 0 && sx <= sourceLastX ? static_cast<int32_t>(sx) : -1;
    }
    const Access same = zc_compose::IsFull(opacity) ? self.Same(*source) : Access(nullptr);
    for (int32_t y = top; y <= bottom; ++y) {
      const int64_t sy64 = sourceRect.top + zc_compose::SafeQuotient(sh64, static_cast<int64_t>(y) - destinationRect.top, dh);
      if (sy64 < 0 || sy64 > sourceLastY) continue;
      const int32_t sy = static_cast<int32_t>(sy64);
      if (same) {
        const auto from = same.RowAt(sy);
        const auto to = self.RowAt(y);
        for (int32_t c = 0; c < columns; ++c) {
          if (table[c] < 0) continue;
          P d = to.Load(left + c);
          zc_compose::Over(d, from.Load(table[c]));
          to.Update(left + c, d);
        }
      } else if (Traits::kBitsPerChannel <= 8) {
        for (int32_t c = 0; c < columns; ++c) {
          if (table[c] >= 0) compose8(left + c, y, source->GetPixelRgba32(table[c], sy));
        }
      } else {
        for (int32_t c = 0; c < columns; ++c) {
          if (table[c] >= 0) composeFloat(left + c, y, source->GetPixelRgbaFloats(table[c], sy));
        }
      }
    }
    self.Changed();
    return;
  }

  // The float mapping: the reciprocals of the destination spans once, in
  // single precision.
  const float stepX = 1.0f / static_cast<float>(zc_compose::NonZero64(dw64));
  const float stepY = 1.0f / static_cast<float>(zc_compose::NonZero64(dh64));
  const float spanX = static_cast<float>(sw64);
  const float spanY = static_cast<float>(sh64);

  if (mode == 5) {
    for (int32_t y = top; y <= bottom; ++y) {
      const zc_compose::BoxSpan rows =
          zc_compose::BoxAlong(y, destinationRect.top, spanY, stepY, sourceRect.top, sourceLastY);
      if (rows.last < rows.first) continue;
      for (int32_t x = left; x <= right; ++x) {
        const zc_compose::BoxSpan columns =
            zc_compose::BoxAlong(x, destinationRect.left, spanX, stepX, sourceRect.left, sourceLastX);
        if (columns.last < columns.first) continue;
        compose8(x, y, BoxMeanRgba32(*source, columns.first, columns.last + 1, rows.first, rows.last + 1));
      }
    }
    self.Changed();
    return;
  }

  // Bilinear and kernel positions; a row or pixel outside the source is
  // skipped unread and unwritten. The bilinear row is held in single
  // precision before it is tested, its column is tested before it is
  // rounded: enlarging 10 pixels to 21 puts the last row exactly on the
  // source (drawn) and the last column a hair past it (left alone).
  auto rowAt = [&](int32_t y) {
    return static_cast<float>(static_cast<double>(sh64) * (static_cast<int64_t>(y) - destinationRect.top)) * stepY +
           static_cast<float>(sourceRect.top);
  };
  auto columnAt = [&](int32_t x) {
    return static_cast<double>(sw64) * static_cast<double>(static_cast<int64_t>(x) - destinationRect.left) * stepX +
           sourceRect.left;
  };
  auto inside = [](double v, int32_t last) { return v >= 0.0 && v <= static_cast<double>(last); };

  if (mode == 1) {
    auto* rgba = zc_typed::Readable<ZcRgba32Pixel>(source);
    // The alpha-only and 1-bit images take the source's coverage, not its
    // colour: a 1-bit pixel is set once the coverage passes half.
    const bool coverage =
        Traits::kBitsPerPixel <= 8 && (Traits::kFamily == ZcFourCC("AlpB") || Traits::kBitsPerPixel == 1);
    for (int32_t y = top; y <= bottom; ++y) {
      const float fy = rowAt(y);
      if (!inside(fy, sourceLastY)) continue;
      for (int32_t x = left; x <= right; ++x) {
        const double column = columnAt(x);
        if (!inside(column, sourceLastX)) continue;
        const float fx = static_cast<float>(column);
        if (coverage) {
          // The alpha accumulates coverage and never decreases.
          const uint32_t a = zc_pixel::ScaledAlpha(source->SampleAlpha8(fx, fy), opacity, 255);
          const auto row = self.RowAt(y);
          P d = row.Load(x);
          const uint32_t c = steps.ToAlpha8(d);
          steps.FromAlpha8(d, static_cast<uint8_t>(c + a * (255u - c) / 255u));
          row.Update(x, d);
        } else if (Traits::kBitsPerPixel <= 32) {
          ZcRgba32Pixel s;
          if (rgba != nullptr) {
            rgba->SampleBilinear(s, fx, fy);
          } else {
            s = source->SampleRgba32(fx, fy);
          }
          compose8(x, y, s);
        } else {
          composeFloat(x, y, source->SampleRgbaFloats(fx, fy));
        }
      }
    }
    self.Changed();
    return;
  }

  // The kernels of the interpolating sampler, positions in double.
  for (int32_t y = top; y <= bottom; ++y) {
    const double fy = static_cast<double>(sh64) * static_cast<double>(static_cast<int64_t>(y) - destinationRect.top) * stepY +
                      sourceRect.top;
    if (!inside(fy, sourceLastY)) continue;
    for (int32_t x = left; x <= right; ++x) {
      const double fx = columnAt(x);
      if (!inside(fx, sourceLastX)) continue;
      if (Traits::kBitsPerPixel <= 32) {
        ZcRgba32Pixel s;
        source->SampleInterpolated(s, fx, fy, mode);
        compose8(x, y, s);
      } else {
        ZcRgbaFloats s;
        source->SampleInterpolatedFloat(s, fx, fy, mode);
        composeFloat(x, y, s);
      }
    }
  }
  self.Changed();
}

}  // namespace zc_compose

template <typename P>
void ZcTypedImage<P>::CompositeRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                                    const ZcRect* clip) {
  zc_compose::CompositeRect(zc_typed::BlockAccess<P>(this), source, sourceRect, destination, clip);
}

template <typename P>
void ZcTypedImage<P>::CompositeImage(ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination,
                                     float opacity, const ZcRect* clip) {
  zc_compose::CompositeImage(zc_typed::BlockAccess<P>(this), source, sourceRect, destination, opacity, clip);
}

template <typename P>
void ZcTypedImage<P>::CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                                           const ZcPoint& destination, float opacity, const ZcRect* clip) {
  zc_compose::CompositeImageMasked(zc_typed::BlockAccess<P>(this), source, mask, sourceRect, destination, opacity,
                                   clip);
}

template <typename P>
void ZcTypedImage<P>::BlendRect(ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                                float opacity, uint8_t mode, const ZcRect* clip) {
  zc_compose::BlendRect(zc_typed::BlockAccess<P>(this), source, sourceRect, destinationRect, opacity, mode, clip);
}

#pragma once
// The palette images' own operations, written once over the storage seam
// (image/typed/ZcPixelAccess.h, image/tiled/ZcTiledAccess.h), and the
// members of ZcPaletteImageOn that call them: the one-block palette image
// (ZcIndexedImage) and the tiled one (ZcTiledIndexedImage) instantiate them
// with their own access.
//
// A source of the same storage that holds indices (plain or palette; the
// access's Same) gives its index numbers, unchanged: the palettes are
// neither compared nor remapped. Every other source gives its colours, which
// become nearest entries. Colour reads of this image are its entries.

#include <algorithm>
#include <cstdint>

#include "foundation/ZcDebug.h"
#include "foundation/ZcNumeric.h"
#include "image/core/ZcBoxMean.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPixelMath.h"
#include "image/tiled/ZcIndexed8Pixel.h"
#include "image/tiled/ZcPaletteImageOn.h"
#include "image/typed/ZcTypedImageCompose.h"
#include "image/typed/ZcTypedImageRects.h"

namespace zc_palette {

// The exchange-form conversions of the entries.
using EntryForms = ZcPixelTraits<ZcRgba32Pixel>;

// The index of the entry nearest to a colour, by the image's colour steps,
// which remember the last colour asked for.
class NearestEntry {
 public:
  explicit NearestEntry(ZcImage& image) : m_Steps(image) {}
  uint8_t operator()(const ZcRgba32Pixel& colour) const {
    ZcIndexed8Pixel pixel;
    m_Steps.FromRgba32(pixel, colour);
    return pixel.index;
  }

 private:
  zc_typed::ColourSteps<ZcIndexed8Pixel> m_Steps;
};

// The columns (or rows) [first, end) of the source box of destination index
// c in the box-mean modes: from sl + sw (c - dl) / dw to the same at c + 1,
// at least one pixel wide, cut to 0 .. limit.
inline void BoxRange(int64_t span, int32_t c, int32_t destinationEdge, float reciprocal, int32_t sourceEdge,
                     int32_t limit, int32_t& first, int32_t& end) {
  const float from =
      static_cast<float>(span) * static_cast<float>(static_cast<int64_t>(c) - destinationEdge) * reciprocal +
      static_cast<float>(sourceEdge);
  float to = static_cast<float>(span) * static_cast<float>(static_cast<int64_t>(c) + 1 - destinationEdge) * reciprocal +
             static_cast<float>(sourceEdge);
  if (to <= from) to = from + 1.0f;
  if (to > static_cast<float>(limit)) to = static_cast<float>(limit);
  first = std::max(0, TruncToInt32(from));
  end = TruncToInt32(to);
}

// The destination rectangle cut to an image of width x height and to the
// clip; false when nothing is left.
inline bool CutDestination(const ZcRect& rect, int32_t width, int32_t height, const ZcRect* clip, ZcRect& out) {
  out = ZcRect(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width - 1),
               std::min(rect.bottom, height - 1));
  if (clip != nullptr) clip->ClampEdges(out.left, out.top, out.right, out.bottom);
  return !out.IsEmpty();
}

template <typename Access>
uint8_t IndexAt(const Access& image, int32_t x, int32_t y) {
  return image.Load(x, y).index;
}
template <typename Access>
void SetIndex(const Access& image, int32_t x, int32_t y, int32_t index) {
  image.Store(x, y, ZcIndexed8Pixel{static_cast<uint8_t>(index)});
}
template <typename Access>
const ZcPalette& PaletteOf(const Access& image) {
  return *image.Image().GetPalette();
}
template <typename Access>
const ZcRgba32Pixel& Entry(const Access& image, int32_t x, int32_t y) {
  return PaletteOf(image).entries[IndexAt(image, x, y)];
}

// The colour samplers mix the entries of the four neighbours.
template <typename Access>
ZcRgba32Pixel SampleRgba32(const Access& self, float x, float y) {
  return zc_pixel::MixNeighbours<ZcRgba32Pixel>(
      self.Width(), self.Height(), x, y, [&](int32_t u, int32_t v) { return Entry(self, u, v); },
      [](ZcRgba32Pixel& a, const ZcRgba32Pixel& b, float t) { a.Lerp(b, t); });
}
template <typename Access>
ZcRgbaFloats SampleRgbaFloats(const Access& self, float x, float y) {
  return zc_pixel::MixNeighbours<ZcRgbaFloats>(
      self.Width(), self.Height(), x, y,
      [&](int32_t u, int32_t v) { return EntryForms::ToRgbaFloats(Entry(self, u, v)); },
      [](ZcRgbaFloats& a, const ZcRgbaFloats& b, float t) { RgbaFloatsLerp(a, b, t); });
}
template <typename Access>
ZcRgb24Pixel SampleRgb24(const Access& self, float x, float y) {
  return zc_pixel::MixNeighbours<ZcRgb24Pixel>(
      self.Width(), self.Height(), x, y, [&](int32_t u, int32_t v) { return EntryForms::ToRgb24(Entry(self, u, v)); },
      [](ZcRgb24Pixel& a, const ZcRgb24Pixel& b, float t) { a.Lerp(b, t); });
}
template <typename Access>
ZcRgba64Pixel SampleRgba64(const Access& self, float x, float y) {
  const ZcPalette& palette = PaletteOf(self);
  return zc_pixel::MixNeighbours<ZcRgba64Pixel>(
      self.Width(), self.Height(), x, y,
      [&](int32_t u, int32_t v) { return palette.IndexToColor(IndexAt(self, u, v)); },
      [](ZcRgba64Pixel& a, const ZcRgba64Pixel& b, float t) { a.Lerp(b, t); });
}
// The alpha and grey samplers mix the index numbers first (the image's
// SampleBilinear) and read the entry at the mixed index.
template <typename Access>
const ZcRgba32Pixel& MixedEntry(const Access& self, float x, float y) {
  ZcIndexed8Pixel mixed;
  self.Image().SampleBilinear(mixed, x, y);
  return PaletteOf(self).entries[mixed.index];
}
// (b + g + r) / 3 of the entry at the mixed index, / 255.
template <typename Access>
float SampleGrayFloat(const Access& self, float x, float y) {
  const ZcRgba32Pixel& entry = MixedEntry(self, x, y);
  return zc_pixel::Scaled(zc_typed::Mean3(entry.blue, entry.green, entry.red), kInv255);
}

// Copies the area's rows from an image of the same storage, index by index.
// Within one image a copy downwards runs from the bottom row up; the rows
// take care of an overlap within a row.
template <typename Access>
void CopyIndices(const Access& self, const Access& from, const zc_typed::CopyArea& area, int64_t dx, int64_t dy) {
  const bool upwards = from.Is(self) && dy > 0;
  const int32_t columns = area.right - area.left + 1;
  for (int32_t i = 0; i <= area.bottom - area.top; ++i) {
    const int32_t y = upwards ? area.bottom - i : area.top + i;
    self.RowAt(y).MoveFrom(from.RowAt(static_cast<int32_t>(y - dy)), static_cast<int32_t>(area.left - dx),
                           area.left, columns);
  }
}

template <typename Access>
void CopyRect(const Access& self, ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
              const ZcRect* clip) {
  const zc_typed::Placement place =
      zc_typed::PlaceCopy(source, sourceRect, destination, self.Width(), self.Height(), clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty() || !self.HasPixels()) return;
  if (const Access indexed = self.Same(source)) {
    CopyIndices(self, indexed, area, place.dx, place.dy);
  } else {
    const NearestEntry nearest(self.Image());
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const int32_t sy = static_cast<int32_t>(y - place.dy);
      for (int32_t x = area.left; x <= area.right; ++x) {
        SetIndex(self, x, y, nearest(source.GetPixelRgba32(static_cast<int32_t>(x - place.dx), sy)));
      }
    }
  }
  self.Changed();
}

// Modes 0 nearest, 1 bilinear colour, 2, 3, 7 the interpolating kernels,
// 5 box mean, 9 (or equal sizes) CopyRect; the others change nothing.
template <typename Access>
void ResampleRect(const Access& self, ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                  uint8_t mode, const ZcRect* clip) {
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source.GetSize(sourceWidth, sourceHeight);
  ZcCheck(sourceRect.bottom != sourceHeight);
  const int64_t sw = static_cast<int64_t>(sourceRect.right) - sourceRect.left;
  const int64_t sh = static_cast<int64_t>(sourceRect.bottom) - sourceRect.top;
  const int64_t dw = static_cast<int64_t>(destinationRect.right) - destinationRect.left;
  const int64_t dh = static_cast<int64_t>(destinationRect.bottom) - destinationRect.top;
  if ((sw == dw && sh == dh) || mode == 9) {
    const ZcRect part(sourceRect.left, sourceRect.top, zc_compose::Clamp32(sourceRect.left + std::min(sw, dw)),
                      zc_compose::Clamp32(sourceRect.top + std::min(sh, dh)));
    self.Image().CopyRect(source, part, ZcPoint(destinationRect.left, destinationRect.top), clip);
    return;
  }
  ZcRect area;
  if (!self.HasPixels() || !CutDestination(destinationRect, self.Width(), self.Height(), clip, area)) return;
  const int64_t gw = zc_compose::NonZero64(dw);
  const int64_t gh = zc_compose::NonZero64(dh);
  const float rx = 1.0f / static_cast<float>(gw);
  const float ry = 1.0f / static_cast<float>(gh);
  auto columnAt = [&](int32_t x) {
    return static_cast<float>(sw) * static_cast<float>(static_cast<int64_t>(x) - destinationRect.left) * rx +
           static_cast<float>(sourceRect.left);
  };
  auto rowAt = [&](int32_t y) {
    return static_cast<float>(sh) * static_cast<float>(static_cast<int64_t>(y) - destinationRect.top) * ry +
           static_cast<float>(sourceRect.top);
  };
  const ZcPalette& palette = PaletteOf(self);
  const NearestEntry nearest(self.Image());

  switch (mode) {
    case 0: {
      // Integer positions, kept inside the source.
      const Access indexed = self.Same(source);
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        const int32_t sy = zc_typed::LimitIndex(
            sourceRect.top + zc_compose::SafeQuotient(sh, static_cast<int64_t>(y) - destinationRect.top, gh),
            sourceHeight - 1);
        for (int32_t x = area.left; x <= area.right; ++x) {
          const int32_t sx = zc_typed::LimitIndex(
              sourceRect.left + zc_compose::SafeQuotient(sw, static_cast<int64_t>(x) - destinationRect.left, gw),
              sourceWidth - 1);
          SetIndex(self, x, y,
                   indexed ? IndexAt(indexed, sx, sy) : palette.ColorToIndex(source.GetPixelRgba64(sx, sy)));
        }
      }
      break;
    }
    case 1:
      // Colours sampled between the source pixels, stored as their nearest
      // entries (the alpha form belongs to alpha-only images).
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        const float fy = rowAt(y);
        for (int32_t x = area.left; x <= area.right; ++x) {
          SetIndex(self, x, y, nearest(ZcRgba32Pixel(source.SampleRgb24(columnAt(x), fy))));
        }
      }
      break;
    case 2:
    case 3:
    case 7:
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        const double fy = zc_pixel::LimitPosition(rowAt(y), sourceHeight - 1);
        for (int32_t x = area.left; x <= area.right; ++x) {
          ZcRgba32Pixel sample;
          source.SampleInterpolated(sample, zc_pixel::LimitPosition(columnAt(x), sourceWidth - 1), fy, mode);
          SetIndex(self, x, y, nearest(sample));
        }
      }
      break;
    case 5:
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        int32_t y0 = 0;
        int32_t y1 = 0;
        BoxRange(sh, y, destinationRect.top, ry, sourceRect.top, sourceHeight, y0, y1);
        for (int32_t x = area.left; x <= area.right; ++x) {
          int32_t x0 = 0;
          int32_t x1 = 0;
          BoxRange(sw, x, destinationRect.left, rx, sourceRect.left, sourceWidth, x0, x1);
          SetIndex(self, x, y, nearest(BoxMeanRgba32(source, x0, x1, y0, y1)));
        }
      }
      break;
    default:
      return;
  }
  self.Changed();
}

template <typename Access>
void SwapRect(const Access& self, ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) {
  const ZcPalette& palette = PaletteOf(self);
  zc_typed::SwapPairs(self, other, otherPoint, rect, [&](int32_t x, int32_t y, int32_t u, int32_t v) {
    const ZcIndexed8Pixel mine = self.Load(x, y);
    SetIndex(self, x, y, palette.ColorToIndex(other.GetPixelRgba64(u, v)));
    other.PutPixelRgba64(palette.IndexToColor(mine.index), u, v);
  });
}

// Each index moves toward the source colour's nearest index by the mask's
// alpha times opacity / 255, as index numbers; the opacity held to 0..1.
// Only an index that moves is stored: a tiled image makes no tile for a
// mask of zeros or opacity 0.
template <typename Access>
void CompositeImageMasked(const Access& self, ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                          const ZcPoint& destination, float opacity, const ZcRect* clip) {
  if (mask == nullptr) {
    self.Image().CompositeImage(source, sourceRect, destination, opacity, clip);
    return;
  }
  if (source == nullptr || !self.HasPixels()) return;
  // Beyond 1 the index weight would wrap: 10 toward 200 at 1.5 gives 39.
  opacity = zc_pixel::UnitWeight(opacity);
  const zc_typed::Placement place =
      zc_typed::PlaceCopy(*source, sourceRect, destination, self.Width(), self.Height(), clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty()) return;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask->GetSize(maskWidth, maskHeight);
  const ZcPalette& palette = PaletteOf(self);
  const float k = opacity / 255.0f;
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const int32_t sy = static_cast<int32_t>(y - place.dy);
    if (sy >= maskHeight) continue;
    for (int32_t x = area.left; x <= area.right; ++x) {
      const int32_t sx = static_cast<int32_t>(x - place.dx);
      // Source positions the mask does not cover keep their pixel.
      if (sx >= maskWidth) continue;
      const float w = static_cast<float>(mask->GetPixelAlpha8(sx, sy)) * k;
      const ZcIndexed8Pixel target{static_cast<uint8_t>(palette.ColorToIndex(source->GetPixelRgba64(sx, sy)))};
      ZcIndexed8Pixel pixel = self.Load(x, y);
      const uint8_t before = pixel.index;
      pixel.Lerp(target, w);
      if (pixel.index != before) self.Store(x, y, pixel);
    }
  }
  self.Changed();
}

// An indexed source of the same storage is copied by index whatever the
// opacity; any other is composited over the entries in 16 bits.
template <typename Access>
void CompositeImage(const Access& self, ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination,
                    float opacity, const ZcRect* clip) {
  if (source == nullptr || !self.HasPixels()) return;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  ZcCheck(sourceRect.bottom != sourceHeight);
  const zc_typed::Placement place =
      zc_typed::PlaceCopy(*source, sourceRect, destination, self.Width(), self.Height(), clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty()) return;
  if (const Access indexed = self.Same(*source)) {
    CopyIndices(self, indexed, area, place.dx, place.dy);
  } else {
    const ZcPalette& palette = PaletteOf(self);
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const int32_t sy = static_cast<int32_t>(y - place.dy);
      for (int32_t x = area.left; x <= area.right; ++x) {
        ZcRgba64Pixel s = source->GetPixelRgba64(static_cast<int32_t>(x - place.dx), sy);
        s.alpha = static_cast<uint16_t>(zc_pixel::ScaledAlpha(s.alpha, opacity, 65535));
        ZcRgba64Pixel d = palette.IndexToColor(IndexAt(self, x, y));
        d.CompositeOver(s);
        SetIndex(self, x, y, palette.ColorToIndex(d));
      }
    }
  }
  self.Changed();
}

// Modes 0 nearest, 1 bilinear colour, 5 box mean, 9 (or equal sizes)
// CompositeImage; the others change nothing.
template <typename Access>
void BlendRect(const Access& self, ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect,
               float opacity, uint8_t mode, const ZcRect* clip) {
  if (source == nullptr || !self.HasPixels()) return;
  const int64_t sw = static_cast<int64_t>(sourceRect.right) - sourceRect.left;
  const int64_t sh = static_cast<int64_t>(sourceRect.bottom) - sourceRect.top;
  const int64_t dw = static_cast<int64_t>(destinationRect.right) - destinationRect.left;
  const int64_t dh = static_cast<int64_t>(destinationRect.bottom) - destinationRect.top;
  if ((sw == dw && sh == dh) || mode == 9) {
    const ZcRect part(sourceRect.left, sourceRect.top, zc_compose::Clamp32(sourceRect.left + std::min(sw, dw)),
                      zc_compose::Clamp32(sourceRect.top + std::min(sh, dh)));
    self.Image().CompositeImage(source, part, ZcPoint(destinationRect.left, destinationRect.top), opacity, clip);
    return;
  }
  if (mode != 0 && mode != 1 && mode != 5) return;
  ZcRect area;
  if (!CutDestination(destinationRect, self.Width(), self.Height(), clip, area)) return;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  const int64_t gw = zc_compose::NonZero64(dw);
  const int64_t gh = zc_compose::NonZero64(dh);
  const float rx = 1.0f / static_cast<float>(gw);
  const float ry = 1.0f / static_cast<float>(gh);
  const ZcPalette& palette = PaletteOf(self);
  const NearestEntry nearest(self.Image());
  // The 8-bit composite of a sample over the pixel's entry.
  auto compose8 = [&](int32_t x, int32_t y, const ZcRgba32Pixel& sample) {
    ZcRgba32Pixel view = Entry(self, x, y);
    if (zc_compose::Over8(view, sample, opacity)) SetIndex(self, x, y, nearest(view));
  };

  if (mode == 0) {
    // Positions outside the source leave their pixel.
    const Access indexed = zc_compose::IsFull(opacity) ? self.Same(*source) : Access(nullptr);
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const int64_t sy =
          sourceRect.top + zc_compose::SafeQuotient(sh, static_cast<int64_t>(y) - destinationRect.top, gh);
      if (sy < 0 || sy >= sourceHeight) continue;
      for (int32_t x = area.left; x <= area.right; ++x) {
        const int64_t sx =
            sourceRect.left + zc_compose::SafeQuotient(sw, static_cast<int64_t>(x) - destinationRect.left, gw);
        if (sx < 0 || sx >= sourceWidth) continue;
        if (indexed) {
          SetIndex(self, x, y, IndexAt(indexed, static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
          continue;
        }
        ZcRgba64Pixel s = source->GetPixelRgba64(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        s.alpha = static_cast<uint16_t>(zc_pixel::ScaledAlpha(s.alpha, opacity, 65535));
        ZcRgba64Pixel d = palette.IndexToColor(IndexAt(self, x, y));
        d.CompositeOver(s);
        SetIndex(self, x, y, palette.ColorToIndex(d));
      }
    }
  } else if (mode == 1) {
    // Colours sampled and composited over the entries, stored as their
    // nearest entries; positions outside the source leave their pixel.
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const float fy = static_cast<float>(sh) * static_cast<float>(static_cast<int64_t>(y) - destinationRect.top) * ry +
                       static_cast<float>(sourceRect.top);
      if (!(fy >= 0.0f && fy <= static_cast<float>(sourceHeight - 1))) continue;
      for (int32_t x = area.left; x <= area.right; ++x) {
        const float fx =
            static_cast<float>(sw) * static_cast<float>(static_cast<int64_t>(x) - destinationRect.left) * rx +
            static_cast<float>(sourceRect.left);
        if (!(fx >= 0.0f && fx <= static_cast<float>(sourceWidth - 1))) continue;
        compose8(x, y, source->SampleRgba32(fx, fy));
      }
    }
  } else {
    // The box mean, its box cut at the source's last column and row.
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      int32_t y0 = 0;
      int32_t y1 = 0;
      BoxRange(sh, y, destinationRect.top, ry, sourceRect.top, sourceHeight - 1, y0, y1);
      for (int32_t x = area.left; x <= area.right; ++x) {
        int32_t x0 = 0;
        int32_t x1 = 0;
        BoxRange(sw, x, destinationRect.left, rx, sourceRect.left, sourceWidth - 1, x0, x1);
        compose8(x, y, BoxMeanRgba32(*source, x0, x1, y0, y1));
      }
    }
  }
  self.Changed();
}

template <typename Access>
void CopyPixelsFrom(const Access& self, ZcImage& from, float amount) {
  if (!self.HasPixels()) return;
  int32_t fromWidth = 0;
  int32_t fromHeight = 0;
  from.GetSize(fromWidth, fromHeight);
  const int32_t width = std::min(self.Width(), fromWidth);
  const int32_t height = std::min(self.Height(), fromHeight);
  const Access indexed = self.Same(from);
  const NearestEntry nearest(self.Image());
  const float weight = zc_pixel::UnitWeight(amount);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcIndexed8Pixel target{
          static_cast<uint8_t>(indexed ? IndexAt(indexed, x, y) : nearest(from.GetPixelRgba32(x, y)))};
      ZcIndexed8Pixel pixel = self.Load(x, y);
      pixel.Lerp(target, weight);
      self.Store(x, y, pixel);
    }
  }
  self.Changed();
}

// The colour composited through the mask's alpha times the opacity.
template <typename Access>
void ComposeColorThroughAlpha(const Access& self, const ZcRgba64Pixel& color, ZcImage& mask, const ZcRect& sourceRect,
                              const ZcPoint& destination, float opacity, const ZcRect* clip) {
  const zc_typed::Placement place =
      zc_typed::PlaceCopy(mask, sourceRect, destination, self.Width(), self.Height(), clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty() || !self.HasPixels()) return;
  ZcRgba32Pixel narrow;
  narrow.FromRgba64(color);
  const NearestEntry nearest(self.Image());
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const int32_t sy = static_cast<int32_t>(y - place.dy);
    for (int32_t x = area.left; x <= area.right; ++x) {
      const uint32_t a =
          zc_pixel::ScaledAlpha(mask.GetPixelAlpha8(static_cast<int32_t>(x - place.dx), sy), opacity, 255);
      if (a == 0) continue;
      ZcRgba32Pixel s = narrow;
      s.alpha = static_cast<uint8_t>(a);
      ZcRgba32Pixel d = Entry(self, x, y);
      d.CompositeOver(s);
      SetIndex(self, x, y, nearest(d));
    }
  }
  self.Changed();
}

// Every index becomes the nearest entry to its entry's negative (alpha
// kept). Every pixel of the image is written.
template <typename Access>
void Invert(const Access& self) {
  if (!self.HasPixels()) return;
  const ZcPalette& palette = PaletteOf(self);
  // The answer depends on the index alone: one table for the whole image.
  uint8_t negative[ZcPalette::kEntries];
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    ZcRgba32Pixel entry = palette.entries[i];
    zc_typed::InvertColor(entry);
    negative[i] = static_cast<uint8_t>(palette.NearestIndex(entry));
  }
  for (int32_t y = 0; y < self.Height(); ++y) {
    const typename Access::Row row = self.RowAt(y);
    for (int32_t x = 0; x < self.Width(); ++x) row.Store(x, ZcIndexed8Pixel{negative[row.Load(x).index]});
  }
  self.Changed();
}

// The region (cut to the image) filled with the colour's nearest index; the
// zero colour over the whole image is the image's Clear.
template <typename Access>
void FillRegionRgba64(const Access& self, const ZcRgba64Pixel& color) {
  ZcRect area = self.Region();
  area.IntersectWith(self.Image().GetBounds());
  if (area.IsEmpty() || !self.HasPixels()) return;
  const bool zero = color.red == 0 && color.green == 0 && color.blue == 0 && color.alpha == 0;
  if (zero && area.left == 0 && area.top == 0 && area.right == self.Width() - 1 && area.bottom == self.Height() - 1) {
    self.Image().Clear();
    return;
  }
  const ZcIndexed8Pixel index{static_cast<uint8_t>(PaletteOf(self).ColorToIndex(color))};
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const typename Access::Row row = self.RowAt(y);
    for (int32_t x = area.left; x <= area.right; ++x) row.Store(x, index);
  }
  self.Changed();
}

}  // namespace zc_palette

template <typename S, typename A>
bool ZcPaletteImageOn<S, A>::HasAlphaChannel() const {
  return m_Palette.UsesAlpha();
}
template <typename S, typename A>
ZcRgba32Pixel ZcPaletteImageOn<S, A>::SampleRgba32(float x, float y) {
  return zc_palette::SampleRgba32(Pixels(), x, y);
}
template <typename S, typename A>
ZcRgbaFloats ZcPaletteImageOn<S, A>::SampleRgbaFloats(float x, float y) {
  return zc_palette::SampleRgbaFloats(Pixels(), x, y);
}
template <typename S, typename A>
ZcRgb24Pixel ZcPaletteImageOn<S, A>::SampleRgb24(float x, float y) {
  return zc_palette::SampleRgb24(Pixels(), x, y);
}
template <typename S, typename A>
ZcRgba64Pixel ZcPaletteImageOn<S, A>::SampleRgba64(float x, float y) {
  return zc_palette::SampleRgba64(Pixels(), x, y);
}
template <typename S, typename A>
uint8_t ZcPaletteImageOn<S, A>::SampleAlpha8(float x, float y) {
  return zc_palette::MixedEntry(Pixels(), x, y).alpha;
}
template <typename S, typename A>
uint16_t ZcPaletteImageOn<S, A>::SampleAlpha16(float x, float y) {
  return zc_pixel::Widen(zc_palette::MixedEntry(Pixels(), x, y).alpha);
}
template <typename S, typename A>
float ZcPaletteImageOn<S, A>::SampleGrayFloat(float x, float y) {
  return zc_palette::SampleGrayFloat(Pixels(), x, y);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                                      const ZcRect* clip) {
  zc_palette::CopyRect(Pixels(), source, sourceRect, destination, clip);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::ResampleRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                                          uint8_t mode, const ZcRect* clip) {
  zc_palette::ResampleRect(Pixels(), source, sourceRect, destinationRect, mode, clip);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) {
  zc_palette::SwapRect(Pixels(), other, otherPoint, rect);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                                                  const ZcPoint& destination, float opacity, const ZcRect* clip) {
  zc_palette::CompositeImageMasked(Pixels(), source, mask, sourceRect, destination, opacity, clip);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::CompositeImage(ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination,
                                            float opacity, const ZcRect* clip) {
  zc_palette::CompositeImage(Pixels(), source, sourceRect, destination, opacity, clip);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::BlendRect(ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                                       float opacity, uint8_t mode, const ZcRect* clip) {
  zc_palette::BlendRect(Pixels(), source, sourceRect, destinationRect, opacity, mode, clip);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::CopyPixelsFrom(ZcImage& from, float amount) {
  zc_palette::CopyPixelsFrom(Pixels(), from, amount);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::ComposeColorThroughAlpha(const ZcRgba64Pixel& color, ZcImage& mask,
                                                      const ZcRect& sourceRect, const ZcPoint& destination,
                                                      float opacity, const ZcRect* clip) {
  zc_palette::ComposeColorThroughAlpha(Pixels(), color, mask, sourceRect, destination, opacity, clip);
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::Invert() {
  zc_palette::Invert(Pixels());
}
template <typename S, typename A>
void ZcPaletteImageOn<S, A>::FillRegionRgba64(const ZcRgba64Pixel& color) {
  zc_palette::FillRegionRgba64(Pixels(), color);
}

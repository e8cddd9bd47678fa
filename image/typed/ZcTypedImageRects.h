#pragma once
// The rectangle operations of ZcTypedImage<P>: CopyRect, the two forms of
// rectangle resampling, SwapRect and CopyPixelsFrom, one algorithm for every
// pixel type. The files that instantiate the template include it through
// ZcTypedImageDefinitions.h.
//
// Images of this class are moved as raw pixels; any other image is reached
// through the exchange forms of the image interface: Rgba32 for images of at
// most 8 bits per channel, floats for deeper ones. The path is chosen once per
// call, never per pixel.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <typeinfo>

#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcBoxMean.h"
#include "image/typed/ZcPixelAccess.h"
#include "image/typed/ZcPixelRelease.h"
#include "image/typed/ZcTypedImage.h"

namespace zc_typed {

// The pixels a copy with the offset (dx, dy) (destination minus source)
// writes: the rectangle (in destination coordinates) cut to this image of
// `width` x `height`, to the source image moved by the offset and to the
// clip. Empty when right < left or bottom < top. Computed in 64 bits, so no
// offset overflows.
struct CopyArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;
  bool IsEmpty() const { return right < left || bottom < top; }
};

inline CopyArea ClipCopyArea(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t dx, int64_t dy,
                             int32_t width, int32_t height, int32_t sourceWidth, int32_t sourceHeight,
                             const ZcRect* clip) {
  left = std::max<int64_t>({left, 0, dx});
  top = std::max<int64_t>({top, 0, dy});
  right = std::min<int64_t>({right, width - 1, sourceWidth - 1 + dx});
  bottom = std::min<int64_t>({bottom, height - 1, sourceHeight - 1 + dy});
  if (clip != nullptr) {
    left = std::max<int64_t>(left, clip->left);
    top = std::max<int64_t>(top, clip->top);
    right = std::min<int64_t>(right, clip->right);
    bottom = std::min<int64_t>(bottom, clip->bottom);
  }
  CopyArea area;
  if (right < left || bottom < top) return area;
  // Inside this image now: every edge fits in 32 bits.
  area.left = static_cast<int32_t>(left);
  area.top = static_cast<int32_t>(top);
  area.right = static_cast<int32_t>(right);
  area.bottom = static_cast<int32_t>(bottom);
  return area;
}

// Where `sourceRect` of `source`, placed with its top-left corner at
// `destination`, lands in an image of `width` x `height`: the area cut as
// ClipCopyArea cuts it, the offset (destination minus source) and the
// source's size.
struct Placement {
  CopyArea area;
  int64_t dx = 0;
  int64_t dy = 0;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
};

inline Placement PlaceCopy(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination, int32_t width,
                           int32_t height, const ZcRect* clip) {
  Placement place;
  place.dx = static_cast<int64_t>(destination.x) - sourceRect.left;
  place.dy = static_cast<int64_t>(destination.y) - sourceRect.top;
  source.GetSize(place.sourceWidth, place.sourceHeight);
  place.area = ClipCopyArea(destination.x, destination.y, sourceRect.right + place.dx, sourceRect.bottom + place.dy,
                            place.dx, place.dy, width, height, place.sourceWidth, place.sourceHeight, clip);
  return place;
}

// An integer position limited to 0 .. last.
inline int32_t LimitIndex(int64_t value, int32_t last) {
  return static_cast<int32_t>(value < 0 ? 0 : (value > last ? last : value));
}

// The methods that produce a sample; every other value leaves the
// destination unchanged (9 copies before this is asked).
inline bool ProducesSample(uint8_t mode) { return mode <= 5 || mode == 7; }

// The conversion of a copy from an image of another class, chosen once per
// call as every storage chooses it: the alpha of alpha-only images, Rgb24
// from a one-block Rgb24 source into Rgba32, floats beyond 8 bits a channel,
// Rgba32 otherwise (read straight from a one-block Rgba32 source).
// `each(convert)` runs `convert(pixel, u, v)` over its area, which turns the
// destination pixel into the form of source pixel (u, v); a form without
// some channel keeps what the pixel had.
template <typename P, typename Each>
void CopyThroughForm(ZcImage& source, const ColourSteps<P>& steps, Each each) {
  using Traits = ZcPixelTraits<P>;
  if (Traits::kPixelType == ZcFourCC("AlpB")) {
    each([&](P& p, int32_t u, int32_t v) { steps.FromAlpha8(p, source.GetPixelAlpha8(u, v)); });
  } else if (Traits::kPixelType == ZcFourCC("Rgba") && source.GetPixelType() == ZcFourCC("RG24") &&
             !source.IsTiled()) {
    each([&](P& p, int32_t u, int32_t v) { steps.FromRgb24(p, source.GetPixelRgb24(u, v)); });
  } else if (Traits::kBitsPerChannel > 8) {
    each([&](P& p, int32_t u, int32_t v) { steps.FromRgbaFloats(p, source.GetPixelRgbaFloats(u, v)); });
  } else if (auto* rgba = Readable<ZcRgba32Pixel>(&source)) {
    each([&](P& p, int32_t u, int32_t v) { steps.FromRgba32(p, rgba->Load(u, v)); });
  } else {
    each([&](P& p, int32_t u, int32_t v) { steps.FromRgba32(p, source.GetPixelRgba32(u, v)); });
  }
}

}  // namespace zc_typed

template <typename P>
ZcTypedImage<P>* ZcTypedImage<P>::SameType(ZcImage& source) {
  // Equal type names mean one class; the cast guards against an image of
  // another class that answers this name. A source without pixels is read
  // through the interface, which answers zeros.
  if (!source.GetTypeName().Equals(GetTypeName())) return nullptr;
  return zc_typed::Readable<P>(&source);
}

template <typename P>
void ZcTypedImage<P>::CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                               const ZcRect* clip) {
  const zc_typed::Placement place = zc_typed::PlaceCopy(source, sourceRect, destination, m_Width, m_Height, clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty() || pixels == nullptr) return;
  const int64_t dx = place.dx;
  const int64_t dy = place.dy;
  const int32_t sourceWidth = place.sourceWidth;
  const int32_t sourceHeight = place.sourceHeight;
  // Source column and row of the area's first pixel.
  const int32_t sx0 = static_cast<int32_t>(area.left - dx);
  const int32_t sy0 = static_cast<int32_t>(area.top - dy);
  const int32_t columns = area.right - area.left + 1;
  const int32_t rows = area.bottom - area.top + 1;

  if (ZcTypedImage<P>* same = SameType(source)) {
    const bool self = same == this;
    if (area.left == 0 && area.top == 0 && area.right == sourceWidth - 1 && area.bottom == sourceHeight - 1 &&
        sourceWidth == m_Width && sourceHeight == m_Height && destination.x == 0 && destination.y == 0 &&
        same->rowBytes == rowBytes) {
      // The whole buffer, row padding included.
      if (!self) std::memcpy(pixels, same->pixels, static_cast<size_t>(ZcSizeProduct(rowBytes, m_Height)));
      MarkPixelsChanged();
      return;
    }
    // Within one image, a copy downwards runs from the bottom row up and a
    // copy to the right within a row from its right end, so that no pixel is
    // read after it was overwritten.
    const bool upwards = self && dy > 0;
    const bool leftwards = self && dx > 0;
    if (Traits::kBitsPerPixel % 8 == 0 && m_Width >= 4) {
      const size_t bytes = RowOffset(columns);
      for (int32_t i = 0; i < rows; ++i) {
        const int32_t r = upwards ? rows - 1 - i : i;
        uint8_t* to = Row(area.top + r) + RowOffset(area.left);
        const uint8_t* from = same->Row(sy0 + r) + RowOffset(sx0);
        if (self) {
          std::memmove(to, from, bytes);
        } else {
          std::memcpy(to, from, bytes);
        }
      }
    } else {
      for (int32_t i = 0; i < rows; ++i) {
        const int32_t r = upwards ? rows - 1 - i : i;
        for (int32_t j = 0; j < columns; ++j) {
          const int32_t c = leftwards ? columns - 1 - j : j;
          Store(area.left + c, area.top + r, same->Load(sx0 + c, sy0 + r));
        }
      }
    }
    MarkPixelsChanged();
    return;
  }

  // Different types: converted through one exchange form.
  const zc_typed::ColourSteps<P> steps(*this);
  zc_typed::CopyThroughForm<P>(source, steps, [&](auto convert) {
    for (int32_t r = 0; r < rows; ++r) {
      uint8_t* row = Row(area.top + r);
      for (int32_t c = 0; c < columns; ++c) {
        P pixel = Traits::Load(row, area.left + c);
        convert(pixel, sx0 + c, sy0 + r);
        Traits::Store(row, area.left + c, pixel);
      }
    }
  });
  MarkPixelsChanged();
}

namespace zc_typed {

// The box means of an Rgb24 source read row by row: for each destination
// row the source rows of its box are summed column by column once, and each
// destination box adds its columns' sums instead of reading its pixels. The
// sums are whole numbers; BoxMeanOfPixels keeps them in single precision,
// which holds every whole number up to 2^24 exactly, so a box of at most
// kExactBoxPixels pixels (of at most 255 each) gives the same bits here.
constexpr int64_t kExactBoxPixels = (int64_t{1} << 24) / 255;

// The source rows [y0, y1) summed over the columns [low, high): blue, green
// and red of each column in turn.
inline void SumRgb24Rows(const ZcTypedImage<ZcRgb24Pixel>& source, int32_t low, int32_t high, int32_t y0, int32_t y1,
                         uint32_t* sums) {
  const size_t count = static_cast<size_t>(high - low) * 3;
  std::fill(sums, sums + count, 0u);
  for (int32_t v = y0; v < y1; ++v) {
    const uint8_t* row = source.pixels + static_cast<int64_t>(v) * source.rowBytes + static_cast<int64_t>(low) * 3;
    for (size_t i = 0; i < count; ++i) sums[i] += row[i];
  }
}

// The mean of the columns [x0, x1) of those sums over `rows` rows, truncated
// as BoxMeanOfPixels truncates it (alpha 255 a pixel).
inline ZcRgba32Pixel MeanOfRgb24Sums(const uint32_t* sums, int32_t low, int32_t x0, int32_t x1, int32_t rows) {
  uint32_t blue = 0;
  uint32_t green = 0;
  uint32_t red = 0;
  const uint32_t* at = sums + static_cast<size_t>(x0 - low) * 3;
  for (int32_t u = x0; u < x1; ++u, at += 3) {
    blue += at[0];
    green += at[1];
    red += at[2];
  }
  const int32_t count = (x1 - x0) * rows;
  const double reciprocal = 1.0 / count;
  // Each quotient lies in [0, 256), where truncation needs no guard.
  const auto level = [reciprocal](double sum) { return zc_pixel::Low8(static_cast<int32_t>(sum * reciprocal)); };
  ZcRgba32Pixel mean;
  mean.blue = level(blue);
  mean.green = level(green);
  mean.red = level(red);
  mean.alpha = level(static_cast<double>(255 * count));
  return mean;
}

// Stores the box mean of every destination pixel of [left, right] x
// [top, bottom] whose box holds source pixels, rows outer: `columnBox(x,
// first, end)` and `rowBox(y, first, end)` give the boxes, `mean` the mean
// of a box too large for the sums, `store(x, y, mean)` keeps one. False,
// with nothing stored, when the tables cannot be had.
template <typename ColumnBox, typename RowBox, typename Mean, typename Store>
bool BoxMeansOfRgb24Rows(const ZcTypedImage<ZcRgb24Pixel>& source, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, const ColumnBox& columnBox, const RowBox& rowBox, const Mean& mean,
                         const Store& store) {
  const auto columns = static_cast<size_t>(right - left + 1);
  PixelWork<int32_t> boxes(static_cast<int64_t>(columns) * 2);
  if (boxes.Data() == nullptr) return false;
  int32_t low = std::numeric_limits<int32_t>::max();
  int32_t high = 0;
  for (size_t c = 0; c < columns; ++c) {
    int32_t& first = boxes[c * 2];
    int32_t& end = boxes[c * 2 + 1];
    columnBox(left + static_cast<int32_t>(c), first, end);
    if (first < end) {
      low = std::min(low, first);
      high = std::max(high, end);
    }
  }
  if (high <= low) return true;
  // The sums are the picture's pixels added up: cleared like its pixels.
  PixelWork<uint32_t> sums(static_cast<int64_t>(high - low) * 3);
  if (sums.Data() == nullptr) return false;
  // The rows the sums hold; an enlarged image's rows share them.
  int32_t summedFirst = 0;
  int32_t summedEnd = 0;
  for (int32_t y = top; y <= bottom; ++y) {
    int32_t y0 = 0;
    int32_t y1 = 0;
    rowBox(y, y0, y1);
    if (y0 >= y1) continue;
    if (y0 != summedFirst || y1 != summedEnd) {
      SumRgb24Rows(source, low, high, y0, y1, sums.Data());
      summedFirst = y0;
      summedEnd = y1;
    }
    for (size_t c = 0; c < columns; ++c) {
      const int32_t x0 = boxes[c * 2];
      const int32_t x1 = boxes[c * 2 + 1];
      if (x0 >= x1) continue;
      const int64_t pixels = static_cast<int64_t>(x1 - x0) * (y1 - y0);
      store(left + static_cast<int32_t>(c), y,
            pixels <= kExactBoxPixels ? MeanOfRgb24Sums(sums.Data(), low, x0, x1, y1 - y0) : mean(x0, x1, y0, y1));
    }
  }
  return true;
}

// The two forms share every step; `precise` carries what differs:
//   - the working rectangle's right and bottom edges (rounded up by 0.9999999);
//   - the divisor guard (NonZero, or AwayFromZero with 0.0001 as a float);
//   - method 0's positions (64-bit integer quotients, or doubles truncated);
//   - the reciprocals of method 1 and the kernels (single or double);
//   - the rows of method 1 (rows outside the source skipped on the float
//     path, or the row limited to the source) and its 'IndC' path (integer
//     form only); the negative-column skip of two Rgb24 images (precise only);
//   - the column handed to the kernels (double, or rounded to single).
// The integer form's rectangles arrive as doubles; every step on them is
// exact, so its integer rules hold.

template <typename Access>
void Resample(const Access& self, ZcImage& source, const ZcDRect& s, const ZcDRect& d, uint8_t mode,
              const ZcRect* clip, bool precise) {
  using P = typename Access::Pixel;
  using Traits = typename Access::Traits;
  if (!self.HasPixels()) return;
  const double sw = s.right - s.left;
  const double sh = s.bottom - s.top;
  const double dw = d.right - d.left;
  const double dh = d.bottom - d.top;
  if ((sw == dw && sh == dh) || mode == 9) {
    const ZcRect rect(TruncToInt32(s.left), TruncToInt32(s.top), TruncToInt32(s.left + std::min(sw, dw)),
                      TruncToInt32(s.top + std::min(sh, dh)));
    self.Image().CopyRect(source, rect, ZcPoint(TruncToInt32(d.left), TruncToInt32(d.top)), clip);
    return;
  }
  int32_t left = TruncToInt32(std::max(d.left, 0.0));
  int32_t top = TruncToInt32(std::max(d.top, 0.0));
  int32_t right = std::min(self.Width() - 1, TruncToInt32(precise ? d.right + 0.9999999 : d.right));
  int32_t bottom = std::min(self.Height() - 1, TruncToInt32(precise ? d.bottom + 0.9999999 : d.bottom));
  if (clip != nullptr) clip->ClampEdges(left, top, right, bottom);
  if (right < left || bottom < top || !zc_typed::ProducesSample(mode)) return;

  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source.GetSize(sourceWidth, sourceHeight);
  const double limit = static_cast<double>(0.0001f);
  const double gw = precise ? AwayFromZero(dw, limit) : (dw == 0.0 ? 1.0 : dw);
  const double gh = precise ? AwayFromZero(dh, limit) : (dh == 0.0 ? 1.0 : dh);
  const ColourSteps<P> steps(self.Image());
  // Each destination pixel is converted and stored natively; the change is
  // counted once at the end.
  auto put = [&self](int32_t x, int32_t y, auto convert) {
    const auto row = self.RowAt(y);
    P pixel = row.Load(x);
    convert(pixel);
    row.Store(x, pixel);
  };

  if (mode == 0) {
    // Source columns and rows, kept inside the source.
    auto position = [precise](double span, int32_t index, double destinationEdge, double guard, double sourceEdge,
                              int32_t last) {
      int64_t at;
      int64_t product = 0;
      if (precise) {
        at = TruncToInt32(span * (index - destinationEdge) / guard + sourceEdge);
      } else if (__builtin_mul_overflow(static_cast<int64_t>(span), index - static_cast<int64_t>(destinationEdge),
                                        &product)) {
        // Only rectangles of edges near the 32-bit limits get here: the
        // position lies far outside the source and is limited below.
        at = TruncToInt32(span * (index - destinationEdge) / guard + sourceEdge);
      } else {
        at = static_cast<int64_t>(sourceEdge) + product / static_cast<int64_t>(guard);
      }
      return zc_typed::LimitIndex(at, last);
    };
    const int32_t columns = right - left + 1;
    if (!ZcCheckAllocation(ZcSizeProduct(columns, sizeof(int32_t)), kZcUnknownInput, ZcAllocationKind::kMemory)) {
      return;
    }
    std::unique_ptr<int32_t[]> table(new (std::nothrow) int32_t[static_cast<size_t>(columns)]);
    if (table == nullptr) {
      ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kMemory), ZcString(), 1);
      return;
    }
    for (int32_t c = 0; c < columns; ++c) table[c] = position(sw, left + c, d.left, gw, s.left, sourceWidth - 1);
    const Access same = self.Same(source);
    auto* rgb24 = same ? nullptr : zc_typed::Readable<ZcRgb24Pixel>(&source);
    for (int32_t y = top; y <= bottom; ++y) {
      const int32_t sy = position(sh, y, d.top, gh, s.top, sourceHeight - 1);
      if (same) {
        const auto row = self.RowAt(y);
        const auto from = same.RowAt(sy);
        for (int32_t c = 0; c < columns; ++c) row.Store(left + c, from.Load(table[c]));
      } else if (rgb24 != nullptr) {
        for (int32_t c = 0; c < columns; ++c) {
          put(left + c, y, [&](P& p) { steps.FromRgb24(p, rgb24->Load(table[c], sy)); });
        }
      } else {
        for (int32_t c = 0; c < columns; ++c) {
          put(left + c, y, [&](P& p) { steps.FromRgbaFloats(p, source.GetPixelRgbaFloats(table[c], sy)); });
        }
      }
    }
    self.Changed();
    return;
  }

  if (mode == 5) {
    const double rx = 1.0 / gw;
    const double ry = 1.0 / gh;
    // [first, end) of the source pixels a destination index covers: at least
    // one, cut to the source.
    auto box = [](double span, int32_t index, double destinationEdge, double reciprocal, double sourceEdge,
                  int32_t size, int32_t& first, int32_t& end) {
      const int64_t from = TruncToInt32(span * (index - destinationEdge) * reciprocal + sourceEdge);
      int64_t to = TruncToInt32(span * (index + 1 - destinationEdge) * reciprocal + sourceEdge);
      if (to <= from) to = from + 1;
      first = static_cast<int32_t>(from < 0 ? 0 : from);
      end = static_cast<int32_t>(to > size ? size : to);
    };
    // Exactly an Rgb24 image (a decoded photograph): its own pixel reader
    // called directly, the same sums without a virtual call a pixel.
    auto* rgb24 = typeid(source) == typeid(ZcTypedImage<ZcRgb24Pixel>)
                      ? static_cast<ZcTypedImage<ZcRgb24Pixel>*>(&source)
                      : nullptr;
    const auto mean = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
      if (rgb24 == nullptr) return BoxMeanRgba32(source, x0, x1, y0, y1);
      return BoxMeanOfPixels(
          [rgb24](int32_t u, int32_t v) { return rgb24->ZcTypedImage<ZcRgb24Pixel>::GetPixelRgba32(u, v); }, x0, x1,
          y0, y1);
    };
    if (rgb24 != nullptr && rgb24->pixels != nullptr &&
        BoxMeansOfRgb24Rows(
            *rgb24, left, top, right, bottom,
            [&](int32_t x, int32_t& first, int32_t& end) { box(sw, x, d.left, rx, s.left, sourceWidth, first, end); },
            [&](int32_t y, int32_t& first, int32_t& end) { box(sh, y, d.top, ry, s.top, sourceHeight, first, end); },
            mean,
            [&](int32_t x, int32_t y, const ZcRgba32Pixel& average) {
              put(x, y, [&](P& p) { steps.FromRgba32(p, average); });
            })) {
      self.Changed();
      return;
    }
    for (int32_t y = top; y <= bottom; ++y) {
      int32_t y0 = 0;
      int32_t y1 = 0;
      box(sh, y, d.top, ry, s.top, sourceHeight, y0, y1);
      for (int32_t x = left; x <= right; ++x) {
        int32_t x0 = 0;
        int32_t x1 = 0;
        box(sw, x, d.left, rx, s.left, sourceWidth, x0, x1);
        // A box that holds no source pixel (past the source's edge) leaves
        // the pixel as it is.
        if (x0 >= x1 || y0 >= y1) continue;
        const ZcRgba32Pixel average = mean(x0, x1, y0, y1);
        put(x, y, [&](P& p) { steps.FromRgba32(p, average); });
      }
    }
    self.Changed();
    return;
  }

  // Method 1 and the kernels: real positions. The integer form holds the
  // reciprocals in single precision.
  const double rx = precise ? 1.0 / gw : static_cast<double>(1.0f / static_cast<float>(gw));
  const double ry = precise ? 1.0 / gh : static_cast<double>(1.0f / static_cast<float>(gh));
  auto columnAt = [&](int32_t x) { return sw * (x - d.left) * rx + s.left; };
  auto rowAt = [&](int32_t y) {
    const double fy = sh * (y - d.top) * ry + s.top;
    return precise ? zc_pixel::LimitPosition(fy, sourceHeight - 1) : fy;
  };

  if (mode == 1) {
    auto* rgb24 = zc_typed::Readable<ZcRgb24Pixel>(&source);
    const bool bothRgb24 = rgb24 != nullptr && Traits::kPixelType == ZcFourCC("RG24");
    const bool alphaOnly = Traits::kBitsPerPixel <= 8 && Traits::kFamily == ZcFourCC("AlpB");
    const bool indexed = !precise && source.GetPixelType() == ZcFourCC("IndC");
    // Exactly an Rgba32 image (not a class derived from it, which may sample
    // in its own way).
    auto* rgba = typeid(source) == typeid(ZcTypedImage<ZcRgba32Pixel>)
                     ? static_cast<ZcTypedImage<ZcRgba32Pixel>*>(&source)
                     : nullptr;
    for (int32_t y = top; y <= bottom; ++y) {
      const float fy = static_cast<float>(rowAt(y));
      if (rgb24 != nullptr) {
        for (int32_t x = left; x <= right; ++x) {
          const float fx = static_cast<float>(columnAt(x));
          if (bothRgb24 && precise && fx < 0.0f) continue;
          ZcRgb24Pixel sample;
          rgb24->SampleBilinear(sample, fx, fy);
          put(x, y, [&](P& p) { steps.FromRgb24(p, sample); });
        }
      } else if (alphaOnly) {
        for (int32_t x = left; x <= right; ++x) {
          const uint8_t sample = source.SampleAlpha8(static_cast<float>(columnAt(x)), fy);
          put(x, y, [&](P& p) { steps.FromAlpha8(p, sample); });
        }
      } else if (Traits::kBitsPerPixel <= 24) {
        for (int32_t x = left; x <= right; ++x) {
          const ZcRgb24Pixel sample = source.SampleRgb24(static_cast<float>(columnAt(x)), fy);
          put(x, y, [&](P& p) { steps.FromRgb24(p, sample); });
        }
      } else if (indexed) {
        for (int32_t x = left; x <= right; ++x) {
          const ZcRgba32Pixel sample = source.SampleRgba32(static_cast<float>(columnAt(x)), fy);
          put(x, y, [&](P& p) { steps.FromRgba32(p, sample); });
        }
      } else {
        if (!precise && (fy < 0.0f || fy > static_cast<float>(sourceHeight - 1))) continue;
        if (rgba != nullptr) {
          // An Rgba32 source (the viewer's zoom): its own sampler called
          // directly, the same arithmetic without a virtual call per pixel.
          for (int32_t x = left; x <= right; ++x) {
            const ZcRgbaFloats sample =
                rgba->ZcTypedImage<ZcRgba32Pixel>::SampleRgbaFloats(static_cast<float>(columnAt(x)), fy);
            put(x, y, [&](P& p) { steps.FromRgbaFloats(p, sample); });
          }
        } else {
          for (int32_t x = left; x <= right; ++x) {
            const ZcRgbaFloats sample = source.SampleRgbaFloats(static_cast<float>(columnAt(x)), fy);
            put(x, y, [&](P& p) { steps.FromRgbaFloats(p, sample); });
          }
        }
      }
    }
    self.Changed();
    return;
  }

  // The kernels of SampleInterpolated, at positions kept inside the source.
  for (int32_t y = top; y <= bottom; ++y) {
    const double fy = zc_pixel::LimitPosition(rowAt(y), sourceHeight - 1);
    for (int32_t x = left; x <= right; ++x) {
      double fx = columnAt(x);
      if (precise) fx = static_cast<float>(fx);
      ZcRgba32Pixel sample;
      source.SampleInterpolated(sample, zc_pixel::LimitPosition(fx, sourceWidth - 1), fy, mode);
      put(x, y, [&](P& p) { steps.FromRgba32(p, sample); });
    }
  }
  self.Changed();
}

// The pairing walk of SwapRect, for every storage and pixel type: pixel
// (x, y) of this image pairs with (x + ox, y + oy) of the other, the
// rectangle cut to both images as a copy with the offset (-ox, -oy). Images
// of the same class trade their pixels as they are; with another class,
// `swapForeign(x, y, u, v)` trades the pair through an exchange form.
template <typename Access, typename SwapForeign>
void SwapPairs(const Access& self, ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect,
               SwapForeign swapForeign) {
  const int64_t ox = static_cast<int64_t>(otherPoint.x) - rect.left;
  const int64_t oy = static_cast<int64_t>(otherPoint.y) - rect.top;
  int32_t otherWidth = 0;
  int32_t otherHeight = 0;
  other.GetSize(otherWidth, otherHeight);
  const zc_typed::CopyArea area = zc_typed::ClipCopyArea(rect.left, rect.top, rect.right, rect.bottom, -ox, -oy,
                                                         self.Width(), self.Height(), otherWidth, otherHeight, nullptr);
  if (area.IsEmpty() || !self.HasPixels()) return;
  const Access same = self.Same(other);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const int32_t v = static_cast<int32_t>(y + oy);
    for (int32_t x = area.left; x <= area.right; ++x) {
      const int32_t u = static_cast<int32_t>(x + ox);
      if (same) {
        const auto mine = self.Load(x, y);
        self.Store(x, y, same.Load(u, v));
        same.Store(u, v, mine);
      } else {
        swapForeign(x, y, u, v);
      }
    }
  }
  self.Changed();
  if (same) same.Changed();
}

template <typename Access>
void SwapRect(const Access& self, ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) {
  using P = typename Access::Pixel;
  const ColourSteps<P> steps(self.Image());
  SwapPairs(self, other, otherPoint, rect, [&](int32_t x, int32_t y, int32_t u, int32_t v) {
    const P mine = self.Load(x, y);
    const ZcRgbaFloats theirs = other.GetPixelRgbaFloats(u, v);
    P pixel = mine;
    steps.FromRgbaFloats(pixel, theirs);
    self.Store(x, y, pixel);
    other.PutPixelRgbaFloats(steps.ToRgbaFloats(mine), u, v);
  });
}

template <typename Access>
void CopyPixelsFrom(const Access& self, ZcImage& from, float amount) {
  using P = typename Access::Pixel;
  if (!self.HasPixels()) return;
  int32_t fromWidth = 0;
  int32_t fromHeight = 0;
  from.GetSize(fromWidth, fromHeight);
  const int32_t width = std::min(self.Width(), fromWidth);
  const int32_t height = std::min(self.Height(), fromHeight);
  const Access same = self.Same(from);
  const ColourSteps<P> steps(self.Image());
  const float weight = zc_pixel::UnitWeight(amount);
  for (int32_t y = 0; y < height; ++y) {
    const auto row = self.RowAt(y);
    for (int32_t x = 0; x < width; ++x) {
      P pixel = row.Load(x);
      P mix;
      if (same) {
        mix = same.Load(x, y);
      } else {
        mix = pixel;
        steps.FromRgba32(mix, from.GetPixelRgba32(x, y));
      }
      Lerp(pixel, mix, weight);
      row.Store(x, pixel);
    }
  }
  self.Changed();
}

}  // namespace zc_typed

template <typename P>
void ZcTypedImage<P>::ResampleRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                                   uint8_t mode, const ZcRect* clip) {
  ZcDRect s;
  ZcDRect d;
  s.FromRect(sourceRect);
  d.FromRect(destinationRect);
  zc_typed::Resample(zc_typed::BlockAccess<P>(this), source, s, d, mode, clip, false);
}

template <typename P>
void ZcTypedImage<P>::ResampleRectPrecise(ZcImage& source, const ZcDRect& sourceRect,
                                          const ZcDRect& destinationRect, uint8_t mode, const ZcRect* clip) {
  zc_typed::Resample(zc_typed::BlockAccess<P>(this), source, sourceRect, destinationRect, mode, clip, true);
}

template <typename P>
void ZcTypedImage<P>::SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) {
  zc_typed::SwapRect(zc_typed::BlockAccess<P>(this), other, otherPoint, rect);
}

template <typename P>
void ZcTypedImage<P>::CopyPixelsFrom(ZcImage& from, float amount) {
  zc_typed::CopyPixelsFrom(zc_typed::BlockAccess<P>(this), from, amount);
}

// The palette image's operations that read another image: copies,
// resampling, swapping, composition, blending and the pixel mix. A source
// that is a contiguous indexed image (plain or palette) gives its index
// numbers; any other gives its colours, which become nearest entries.

#include <algorithm>
#include <cstring>

#include "foundation/ZcDebug.h"
#include "foundation/ZcNumeric.h"
#include "image/core/ZcBoxMean.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/typed/ZcTypedImageCompose.h"
#include "image/typed/ZcTypedImageRects.h"

namespace {

// The other image as a contiguous indexed image, or null. A tiled indexed
// image keeps its indices in tiles, not in one block, and goes through its
// colours.
const ZcTypedIndexedImage* IndexedSource(ZcImage& other) { return dynamic_cast<const ZcTypedIndexedImage*>(&other); }

uint8_t IndexOf(const ZcTypedIndexedImage& image, int32_t x, int32_t y) { return image.Load(x, y).index; }

// The index of the entry nearest to a colour, by the image's colour steps,
// which remember the last colour asked for.
class NearestEntry {
 public:
  // The steps take the palette once here and keep the last colour with its index, so one object
  // serves one operation: a palette changed during its life could leave a stale remembered index.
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
void BoxRange(int64_t span, int32_t c, int32_t destinationEdge, float reciprocal, int32_t sourceEdge, int32_t limit,
              int32_t& first, int32_t& end) {
  // The offset from the destination edge is taken in 64 bits, so that far-apart edges cannot
  // overflow. Shrinking a span of 10 to 4 (reciprocal 0.25, both edges 0), index 1 gets from = 2.5
  // and to = 5.0, hence first = 2 and end = 5: source columns 2, 3 and 4.
  const float from =
      static_cast<float>(span) * static_cast<float>(static_cast<int64_t>(c) - destinationEdge) * reciprocal +
      static_cast<float>(sourceEdge);
  float to = static_cast<float>(span) * static_cast<float>(static_cast<int64_t>(c) + 1 - destinationEdge) * reciprocal +
             static_cast<float>(sourceEdge);
  // A zero span, or a step that runs backwards, gives to <= from; the box then reaches one pixel
  // on from its start. With span 0 at source edge 3, from and to are both 3 and the box is column
  // 3 alone.
  if (to <= from) to = from + 1.0f;
  if (to > static_cast<float>(limit)) to = static_cast<float>(limit);
  first = std::max(0, TruncToInt32(from));
  end = TruncToInt32(to);
}

// The destination rectangle cut to an image of width x height and to the
// clip; false when nothing is left.
bool CutDestination(const ZcRect& rect, int32_t width, int32_t height, const ZcRect* clip, ZcRect& out) {
  // Right and bottom are the last column and row themselves, not one past them, hence width - 1
  // and height - 1. A rectangle wholly outside comes out with crossed edges: left 12 in an image
  // 10 wide gives left 12, right 9.
  out = ZcRect(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width - 1),
               std::min(rect.bottom, height - 1));
  if (clip != nullptr) clip->ClampEdges(out.left, out.top, out.right, out.bottom);
  return !out.IsEmpty();
}

}  // namespace

// Copies index numbers row by row: the pixel at (x, y) here takes the one at (x - dx, y - dy)
// there. There are no bounds tests, so the caller must already have cut the area to both images,
// and the caller also reports the change through MarkPixelsChanged.
void ZcIndexedImage<ZcIndexed8Pixel>::CopyIndices(const ZcTypedIndexedImage& from, int32_t left, int32_t top,
                                                  int32_t right, int32_t bottom, int64_t dx, int64_t dy) {
  // Within one image a copy downwards runs from the bottom row up; memmove
  // takes care of an overlap within a row.
  const bool upwards = &from == this && dy > 0;
  // Both edges are inclusive: left 2 and right 5 make 4 columns, and as a pixel is one byte that
  // is also the byte count.
  const size_t columns = static_cast<size_t>(right - left + 1);
  for (int32_t i = 0; i <= bottom - top; ++i) {
    // Moving rows 0 .. 2 down by one within the image writes 3, 2, 1 in turn, so each row is read
    // before it is overwritten. From the top, row 0 would land on row 1 first and then be repeated
    // all the way down.
    const int32_t y = upwards ? bottom - i : top + i;
    // The row offsets are worked out in 64 bits, as row times rowBytes can pass the 32-bit range
    // in a large image. Each side uses its own rowBytes, since the two images may have different
    // row lengths.
    std::memmove(pixels + static_cast<int64_t>(y) * rowBytes + left,
                 from.pixels + (y - dy) * from.rowBytes + (left - dx), columns);
  }
}

void ZcIndexedImage<ZcIndexed8Pixel>::CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                                               const ZcRect* clip) {
  const zc_typed::Placement place = zc_typed::PlaceCopy(source, sourceRect, destination, m_Width, m_Height, clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty() || pixels == nullptr) return;
  // Numbers are copied without looking at either palette, so the same index may show another
  // colour here when the two palettes differ. Other sources are matched by colour instead.
  if (const ZcTypedIndexedImage* indexed = IndexedSource(source)) {
    CopyIndices(*indexed, area.left, area.top, area.right, area.bottom, place.dx, place.dy);
  } else {
    const NearestEntry nearest(*this);
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const int32_t sy = static_cast<int32_t>(y - place.dy);
      for (int32_t x = area.left; x <= area.right; ++x) {
        SetIndex(x, y, nearest(source.GetPixelRgba32(static_cast<int32_t>(x - place.dx), sy)));
      }
    }
  }
  MarkPixelsChanged();
}

// Destination pixels are mapped back into the source rectangle and filled according to the mode.
// Equal sizes need no resampling and go to CopyRect, as does mode 9 at any size; a mode with no
// case here leaves the image untouched.
void ZcIndexedImage<ZcIndexed8Pixel>::ResampleRect(ZcImage& source, const ZcRect& sourceRect,
                                                   const ZcRect& destinationRect, uint8_t mode, const ZcRect* clip) {
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source.GetSize(sourceWidth, sourceHeight);
  // Since bottom is the last row itself, one equal to the height points past the image, as an edge
  // meant to be exclusive would.
  ZcCheck(sourceRect.bottom != sourceHeight);
  // Differences of inclusive edges, so one less than the pixel counts: columns 0 .. 9 give 9, not
  // 10. This makes the last destination column map to the last source column.
  const int64_t sw = static_cast<int64_t>(sourceRect.right) - sourceRect.left;
  const int64_t sh = static_cast<int64_t>(sourceRect.bottom) - sourceRect.top;
  const int64_t dw = static_cast<int64_t>(destinationRect.right) - destinationRect.left;
  const int64_t dh = static_cast<int64_t>(destinationRect.bottom) - destinationRect.top;
  if ((sw == dw && sh == dh) || mode == 9) {
    // Unscaled, the smaller extent decides: with sw = 9 and dw = 4 the part runs from left to left
    // + 4, five columns. The sums are 64-bit and are clamped before they go back into a 32-bit
    // rectangle.
    const ZcRect part(sourceRect.left, sourceRect.top, zc_compose::Clamp32(sourceRect.left + std::min(sw, dw)),
                      zc_compose::Clamp32(sourceRect.top + std::min(sh, dh)));
    CopyRect(source, part, ZcPoint(destinationRect.left, destinationRect.top), clip);
    return;
  }
  ZcRect area;
  if (pixels == nullptr || !CutDestination(destinationRect, m_Width, m_Height, clip, area)) return;
  // A destination one pixel wide or high has a difference of 0, which must not become a divisor.
  // Its one offset is 0 too, so it reads the source rectangle's first column or row.
  const int64_t gw = zc_compose::NonZero64(dw);
  const int64_t gh = zc_compose::NonZero64(dh);
  const float rx = 1.0f / static_cast<float>(gw);
  const float ry = 1.0f / static_cast<float>(gh);
  // With sw = 9, dw = 4 and both left edges 0, column 2 gives 9 * 2 * 0.25 = 4.5 and column 4
  // gives 9, the last source column.
  auto columnAt = [&](int32_t x) {
    return static_cast<float>(sw) * static_cast<float>(static_cast<int64_t>(x) - destinationRect.left) * rx +
           static_cast<float>(sourceRect.left);
  };
  auto rowAt = [&](int32_t y) {
    return static_cast<float>(sh) * static_cast<float>(static_cast<int64_t>(y) - destinationRect.top) * ry +
           static_cast<float>(sourceRect.top);
  };
  const NearestEntry nearest(*this);

  switch (mode) {
    case 0: {
      // Integer positions, kept inside the source.
      const ZcTypedIndexedImage* indexed = IndexedSource(source);
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        const int32_t sy = zc_typed::LimitIndex(
            sourceRect.top + zc_compose::SafeQuotient(sh, static_cast<int64_t>(y) - destinationRect.top, gh),
            sourceHeight - 1);
        for (int32_t x = area.left; x <= area.right; ++x) {
          const int32_t sx = zc_typed::LimitIndex(
              sourceRect.left + zc_compose::SafeQuotient(sw, static_cast<int64_t>(x) - destinationRect.left, gw),
              sourceWidth - 1);
          // An indexed source hands over its number as it is, so no new index is searched for and
          // no palette is consulted. Any other pixel is matched from its 16-bit channels, without
          // the remembered colour that the other modes use.
          SetIndex(
              x, y,
              indexed != nullptr ? IndexOf(*indexed, sx, sy) : m_Palette.ColorToIndex(source.GetPixelRgba64(sx, sy)));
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
          // The sample carries no alpha, which costs nothing here: the nearest entry is chosen by
          // red, green and blue alone.
          SetIndex(x, y, nearest(ZcRgba32Pixel(source.SampleRgb24(columnAt(x), fy))));
        }
      }
      break;
    case 2:
    case 3:
    case 7:
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        // Positions are limited to the last row and column before sampling, whereas mode 1 above
        // passes them on as computed.
        const double fy = zc_pixel::LimitPosition(rowAt(y), sourceHeight - 1);
        for (int32_t x = area.left; x <= area.right; ++x) {
          ZcRgba32Pixel sample;
          source.SampleInterpolated(sample, zc_pixel::LimitPosition(columnAt(x), sourceWidth - 1), fy, mode);
          SetIndex(x, y, nearest(sample));
        }
      }
      break;
    case 5:
      for (int32_t y = area.top; y <= area.bottom; ++y) {
        int32_t y0 = 0;
        int32_t y1 = 0;
        // The row range is the same for the whole destination row, so it is found once outside the
        // column loop. The end is exclusive, so a limit of sourceHeight still lets the last source
        // row in.
        BoxRange(sh, y, destinationRect.top, ry, sourceRect.top, sourceHeight, y0, y1);
        for (int32_t x = area.left; x <= area.right; ++x) {
          int32_t x0 = 0;
          int32_t x1 = 0;
          BoxRange(sw, x, destinationRect.left, rx, sourceRect.left, sourceWidth, x0, x1);
          SetIndex(x, y, nearest(BoxMeanRgba32(source, x0, x1, y0, y1)));
        }
      }
      break;
    default:
      // Leaves without MarkPixelsChanged, as nothing was written.
      return;
  }
  MarkPixelsChanged();
}

void ZcIndexedImage<ZcIndexed8Pixel>::SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) {
  // Pixel (x, y) here pairs with (x + ox, y + oy) there, cut to both images.
  const int64_t ox = static_cast<int64_t>(otherPoint.x) - rect.left;
  // With rect.left = 10 and otherPoint.x = 4, ox is -6, so column 12 here pairs with column 6
  // there.
  const int64_t oy = static_cast<int64_t>(otherPoint.y) - rect.top;
  int32_t otherWidth = 0;
  int32_t otherHeight = 0;
  other.GetSize(otherWidth, otherHeight);
  // The clipping takes offsets in the copy direction, where the source is at x - dx; the partner
  // is at x + ox, so the offsets go in negated.
  const zc_typed::CopyArea area = zc_typed::ClipCopyArea(rect.left, rect.top, rect.right, rect.bottom, -ox, -oy,
                                                         m_Width, m_Height, otherWidth, otherHeight, nullptr);
  if (area.IsEmpty() || pixels == nullptr) return;
  auto* indexed = dynamic_cast<ZcTypedIndexedImage*>(&other);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const int32_t v = static_cast<int32_t>(y + oy);
    for (int32_t x = area.left; x <= area.right; ++x) {
      const int32_t u = static_cast<int32_t>(x + ox);
      // Must be read before either store, since the next write here overwrites it.
      const ZcIndexed8Pixel mine = Load(x, y);
      if (indexed != nullptr) {
        Store(x, y, indexed->Load(u, v));
        indexed->Store(u, v, mine);
      } else {
        // The incoming colour is reduced to an entry of this palette while the outgoing one is
        // this pixel's exact entry. Swapping twice with such an image therefore need not restore
        // its colours; between two indexed images the numbers change places unaltered.
        SetIndex(x, y, m_Palette.ColorToIndex(other.GetPixelRgba64(u, v)));
        other.PutPixelRgba64(m_Palette.IndexToColor(mine.index), u, v);
      }
    }
  }
  MarkPixelsChanged();
  // Both images were written, so an indexed partner has to be told as well.
  if (indexed != nullptr) indexed->MarkPixelsChanged();
}

// Moves each index towards the source's index by a weight from the mask. It is the numbers that
// are mixed, not the colours: halfway from 10 to 20 is 15, whatever colour entry 15 holds. The
// mask is read at source coordinates, so it lies over the source image and not over the
// destination.
void ZcIndexedImage<ZcIndexed8Pixel>::CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                                                           const ZcPoint& destination, float opacity,
                                                           const ZcRect* clip) {
  if (mask == nullptr) {
    CompositeImage(source, sourceRect, destination, opacity, clip);
    return;
  }
  if (source == nullptr || pixels == nullptr) return;
  const zc_typed::Placement place = zc_typed::PlaceCopy(*source, sourceRect, destination, m_Width, m_Height, clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty()) return;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask->GetSize(maskWidth, maskHeight);
  // Joins the opacity with the scaling of an 8-bit alpha to 0 .. 1. At opacity 1 a mask value of
  // 255 gives weight 1 and the target index whole; 128 gives about 0.502, which Lerp truncates to
  // 128 / 256.
  const float k = opacity / 255.0f;
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const int32_t sy = static_cast<int32_t>(y - place.dy);
    if (sy >= maskHeight) continue;
    for (int32_t x = area.left; x <= area.right; ++x) {
      const int32_t sx = static_cast<int32_t>(x - place.dx);
      // Source positions the mask does not cover keep their pixel.
      if (sx >= maskWidth) continue;
      const float w = static_cast<float>(mask->GetPixelAlpha8(sx, sy)) * k;
      // The source is read by colour even when it is indexed, so the target is a number in this
      // image's own palette.
      const ZcIndexed8Pixel target{static_cast<uint8_t>(m_Palette.ColorToIndex(source->GetPixelRgba64(sx, sy)))};
      ZcIndexed8Pixel pixel = Load(x, y);
      pixel.Lerp(target, w);
      Store(x, y, pixel);
    }
  }
  MarkPixelsChanged();
}

// Lays the source over this image without scaling. Opacity acts on colour sources; an indexed
// source replaces the numbers, whatever the opacity.
void ZcIndexedImage<ZcIndexed8Pixel>::CompositeImage(ZcImage* source, const ZcRect& sourceRect,
                                                     const ZcPoint& destination, float opacity, const ZcRect* clip) {
  if (source == nullptr || pixels == nullptr) return;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  ZcCheck(sourceRect.bottom != sourceHeight);
  const zc_typed::Placement place = zc_typed::PlaceCopy(*source, sourceRect, destination, m_Width, m_Height, clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty()) return;
  if (const ZcTypedIndexedImage* indexed = IndexedSource(*source)) {
    CopyIndices(*indexed, area.left, area.top, area.right, area.bottom, place.dx, place.dy);
  } else {
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const int32_t sy = static_cast<int32_t>(y - place.dy);
      for (int32_t x = area.left; x <= area.right; ++x) {
        ZcRgba64Pixel s = source->GetPixelRgba64(static_cast<int32_t>(x - place.dx), sy);
        // Opacity is applied by scaling the source's alpha, so it has to come before the
        // composite.
        s.alpha = static_cast<uint16_t>(zc_pixel::ScaledAlpha(s.alpha, opacity, 65535));
        ZcRgba64Pixel d = m_Palette.IndexToColor(IndexAt(x, y));
        d.CompositeOver(s);
        // The mixed colour is rounded to an entry at once. A faint source whose result is still
        // nearest to the old entry leaves the pixel as it was, and repeating the call does not
        // build up.
        SetIndex(x, y, m_Palette.ColorToIndex(d));
      }
    }
  }
  MarkPixelsChanged();
}

// The scaled form of CompositeImage, which it calls when the sizes agree or the mode is 9.
// Otherwise it handles modes 0, 1 and 5 and does nothing for the rest. Unlike ResampleRect, modes
// 0 and 1 skip positions outside the source instead of moving them to its edge.
void ZcIndexedImage<ZcIndexed8Pixel>::BlendRect(ZcImage* source, const ZcRect& sourceRect,
                                                const ZcRect& destinationRect, float opacity, uint8_t mode,
                                                const ZcRect* clip) {
  if (source == nullptr || pixels == nullptr) return;
  const int64_t sw = static_cast<int64_t>(sourceRect.right) - sourceRect.left;
  const int64_t sh = static_cast<int64_t>(sourceRect.bottom) - sourceRect.top;
  const int64_t dw = static_cast<int64_t>(destinationRect.right) - destinationRect.left;
  const int64_t dh = static_cast<int64_t>(destinationRect.bottom) - destinationRect.top;
  if ((sw == dw && sh == dh) || mode == 9) {
    const ZcRect part(sourceRect.left, sourceRect.top, zc_compose::Clamp32(sourceRect.left + std::min(sw, dw)),
                      zc_compose::Clamp32(sourceRect.top + std::min(sh, dh)));
    CompositeImage(source, part, ZcPoint(destinationRect.left, destinationRect.top), opacity, clip);
    return;
  }
  if (mode != 0 && mode != 1 && mode != 5) return;
  ZcRect area;
  if (!CutDestination(destinationRect, m_Width, m_Height, clip, area)) return;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  const int64_t gw = zc_compose::NonZero64(dw);
  const int64_t gh = zc_compose::NonZero64(dh);
  const float rx = 1.0f / static_cast<float>(gw);
  const float ry = 1.0f / static_cast<float>(gh);
  const NearestEntry nearest(*this);
  // The 8-bit composite of a sample over the pixel's entry.
  auto compose8 = [&](int32_t x, int32_t y, const ZcRgba32Pixel& sample) {
    ZcRgba32Pixel view = Entry(x, y);
    // A pixel for which Over8 answers false keeps its index without a new search. That matters
    // when two entries hold the same colour, as a search could answer the other one.
    if (zc_compose::Over8(view, sample, opacity)) SetIndex(x, y, nearest(view));
  };

  // Index numbers may be taken over directly when the opacity is full; below that the source has
  // to be mixed as colour, so `indexed` stays null and the composite path runs.
  if (mode == 0) {
    // Positions outside the source leave their pixel.
    const ZcTypedIndexedImage* indexed = zc_compose::IsFull(opacity) ? IndexedSource(*source) : nullptr;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const int64_t sy =
          sourceRect.top + zc_compose::SafeQuotient(sh, static_cast<int64_t>(y) - destinationRect.top, gh);
      // Tested while still 64-bit, because narrowing first could wrap a far position into the
      // valid range.
      if (sy < 0 || sy >= sourceHeight) continue;
      for (int32_t x = area.left; x <= area.right; ++x) {
        const int64_t sx =
            sourceRect.left + zc_compose::SafeQuotient(sw, static_cast<int64_t>(x) - destinationRect.left, gw);
        if (sx < 0 || sx >= sourceWidth) continue;
        if (indexed != nullptr) {
          SetIndex(x, y, IndexOf(*indexed, static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
          continue;
        }
        ZcRgba64Pixel s = source->GetPixelRgba64(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        s.alpha = static_cast<uint16_t>(zc_pixel::ScaledAlpha(s.alpha, opacity, 65535));
        ZcRgba64Pixel d = m_Palette.IndexToColor(IndexAt(x, y));
        d.CompositeOver(s);
        SetIndex(x, y, m_Palette.ColorToIndex(d));
      }
    }
  } else if (mode == 1) {
    // Colours sampled and composited over the entries, stored as their
    // nearest entries; positions outside the source leave their pixel.
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const float fy = static_cast<float>(sh) * static_cast<float>(static_cast<int64_t>(y) - destinationRect.top) * ry +
                       static_cast<float>(sourceRect.top);
      // The last position allowed is the last row itself: in a source 10 high, 9.0 is sampled and
      // 9.2 is skipped. Written as a negated range, the test also turns away a position that is
      // not a number.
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
  MarkPixelsChanged();
}

// Mixes the top left part common to both images, moving each index towards the other image's by
// `amount`. Numbers are mixed here too: from 100 towards 200 at 0.25 the weight is 64, and (200 *
// 64 + 100 * 192) >> 8 = 125. An amount of 1 gives the target index itself.
void ZcIndexedImage<ZcIndexed8Pixel>::CopyPixelsFrom(ZcImage& from, float amount) {
  if (pixels == nullptr) return;
  int32_t fromWidth = 0;
  int32_t fromHeight = 0;
  from.GetSize(fromWidth, fromHeight);
  const int32_t width = std::min(m_Width, fromWidth);
  const int32_t height = std::min(m_Height, fromHeight);
  const ZcTypedIndexedImage* indexed = IndexedSource(from);
  const NearestEntry nearest(*this);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcIndexed8Pixel target{
          static_cast<uint8_t>(indexed != nullptr ? IndexOf(*indexed, x, y) : nearest(from.GetPixelRgba32(x, y)))};
      ZcIndexed8Pixel pixel = Load(x, y);
      pixel.Lerp(target, amount);
      Store(x, y, pixel);
    }
  }
  MarkPixelsChanged();
}

// Paints one colour through the alpha of the mask, which takes the source's place in the
// placement: sourceRect selects the part of the mask and destination says where it lands.
void ZcIndexedImage<ZcIndexed8Pixel>::ComposeColorThroughAlpha(const ZcRgba64Pixel& color, ZcImage& mask,
                                                               const ZcRect& sourceRect, const ZcPoint& destination,
                                                               float opacity, const ZcRect* clip) {
  const zc_typed::Placement place = zc_typed::PlaceCopy(mask, sourceRect, destination, m_Width, m_Height, clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty() || pixels == nullptr) return;
  ZcRgba32Pixel narrow;
  // Narrowed once ahead of the loops, as the colour is the same for every pixel.
  narrow.FromRgba64(color);
  const NearestEntry nearest(*this);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const int32_t sy = static_cast<int32_t>(y - place.dy);
    for (int32_t x = area.left; x <= area.right; ++x) {
      const uint32_t a =
          zc_pixel::ScaledAlpha(mask.GetPixelAlpha8(static_cast<int32_t>(x - place.dx), sy), opacity, 255);
      // Without coverage the index stays as it is, which also spares a search that could answer
      // another entry of equal colour.
      if (a == 0) continue;
      ZcRgba32Pixel s = narrow;
      // Replaces the colour's own alpha, so the coverage comes from the mask and the opacity
      // alone.
      s.alpha = static_cast<uint8_t>(a);
      ZcRgba32Pixel d = Entry(x, y);
      d.CompositeOver(s);
      SetIndex(x, y, nearest(d));
    }
  }
  MarkPixelsChanged();
}

/*
 * Keeps an image as square tiles in a store and carries out the image operations over them; a tile
 * never written is absent and reads as the background pixel. Reads look a tile up without making
 * it, while writes go through GetTileForWrite, and where that answers null the run is skipped. Row
 * work is cut into runs that end at tile edges. Copies between images of one class move tile
 * bytes, other classes convert pixel by pixel, and drawing hands an accessor to shared algorithms.
 * Changed pixels are announced with MarkPixelsChanged, which CopyRect does for its two
 * tile-copying helpers.
 */
#include "image/tiled/ZcImageTiled.h"

#include <algorithm>
#include <type_traits>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcBackgroundColor.h"
#include "image/core/ZcNamedColors.h"
#include "image/tiled/ZcIndexPolygonFill.h"
#include "image/tiled/ZcTiledAccess.h"
#include "image/typed/ZcTypedImageAliased.h"
#include "image/typed/ZcTypedImageCompose.h"
#include "image/typed/ZcTypedImageMasks.h"
#include "image/typed/ZcTypedImageRects.h"
#include "image/typed/ZcTypedImageRotate.h"
#include "image/typed/ZcTypedImageWhole.h"
#include "image/typed/ZcTypedPolygonFill.h"

namespace zc_tiled {

// What an absent tile reads as in a new image. An index has no colour: 0.
template <typename P>
P InitialBackground() {
  P background;
  if constexpr (std::is_same<P, ZcIndexed8Pixel>::value) {
    background = P{};
  } else if constexpr (std::is_same<P, ZcGray8Pixel>::value) {
    // The brightness of the module's background colour: (r + g + b) 85,
    // alpha aside, limited to the byte.
    const ZcRgbaFloats& colour = GetImageBackgroundColor();
    const double grey = (static_cast<double>(colour.red) + colour.green + colour.blue) * 85.0;
    // The test is written as !(grey > 0) so that NaN gives 0 instead of reaching the cast, which
    // is undefined for NaN and for values beyond the integer's range. Three channels of 0.5 sum to
    // 1.5, and 1.5 times 85 is 127.5, stored as 127.
    background.grey = static_cast<uint8_t>(!(grey > 0.0) ? 0 : grey >= 255.0 ? 255 : static_cast<int32_t>(grey));
  } else {
    // Transparent black in the type's own form.
    ZcPixelTraits<P>::FromRgbaFloats(background, ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
  }
  return background;
}

// Grey and index images clear a rectangle to their background pixel.
template <typename P>
constexpr bool kClearsToBackground = std::is_same<P, ZcGray8Pixel>::value || std::is_same<P, ZcIndexed8Pixel>::value;

}  // namespace zc_tiled

template <typename P>
ZcImageTiled<P>::ZcImageTiled(int32_t width, int32_t height) : ZcImage(width, height, Traits::kBitsPerPixel) {
  m_PixelType = Traits::kPixelType;
  m_PixelFamily = Traits::kFamily;
  m_BitsPerChannel = Traits::kBitsPerChannel;
  // This body makes no tile, so the background pixel alone decides what a tile not yet written
  // reads as.
  m_Background = zc_tiled::InitialBackground<P>();
}

// Mixes the neighbours in the pixel type itself, so the result carries that type's precision;
// SampleRgbaFloats converts each neighbour to floats first and mixes those. In both, a neighbour
// in an absent tile counts as the background pixel.
template <typename P>
void ZcImageTiled<P>::SampleBilinear(P& out, float x, float y) const {
  out = zc_pixel::MixNeighbours<P>(
      m_Width, m_Height, x, y, [this](int32_t u, int32_t v) { return GetTiledPixel(u, v); },
      [](P& a, const P& b, float t) { zc_typed::Lerp(a, b, t); });
}

template <typename P>
ZcRgbaFloats ZcImageTiled<P>::SampleRgbaFloats(float x, float y) {
  // The conversion steps are captured once by value and serve every neighbour of this sample.
  return zc_pixel::MixNeighbours<ZcRgbaFloats>(
      m_Width, m_Height, x, y, [this, steps = Steps()](int32_t u, int32_t v) { return steps.ToRgbaFloats(GetTiledPixel(u, v)); },
      [](ZcRgbaFloats& a, const ZcRgbaFloats& b, float t) { RgbaFloatsLerp(a, b, t); });
}

template <typename P>
uint8_t ZcImageTiled<P>::GetGray8At(int32_t x, int32_t y) {
  // A position that fails Inside answers 0, not the grey of the background pixel.
  return Inside(x, y) ? zc_typed::Grey8Of<Traits>(*this, x, y) : 0;
}

template <typename P>
uint16_t ZcImageTiled<P>::GetGray16At(int32_t x, int32_t y) {
  return Inside(x, y) ? zc_typed::Grey16Of<Traits>(*this, x, y) : 0;
}

template <typename P>
float ZcImageTiled<P>::GetGrayFloatAt(int32_t x, int32_t y) {
  if (!Inside(x, y)) return 0.0f;
  // The value passes through the 16-bit grey, so even an image of float pixels answers here in
  // steps of 1/65535.
  return zc_pixel::Scaled(GetGray16At(x, y), kInv65535);
}

template <typename P>
void ZcImageTiled<P>::ClearRect(const ZcRect& rect) {
  // The rectangle is cut to the image first, its right and bottom edges being inclusive: in an
  // image 100 wide, -5 to 120 becomes 0 to 99. A rectangle wholly outside returns without marking
  // a change.
  const int32_t left = std::max(rect.left, 0);
  const int32_t top = std::max(rect.top, 0);
  const int32_t right = std::min(rect.right, m_Width - 1);
  const int32_t bottom = std::min(rect.bottom, m_Height - 1);
  if (left > right || top > bottom) return;
  const P value = zc_tiled::kClearsToBackground<P> ? m_Background : Traits::ClearValue();
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right;) {
      // The mask gives the column inside the tile, which holds because the tile size is a power of
      // two, and for negative columns too. Were tiles 64 wide, x = 70 would be column 6 and the
      // run at most 58 pixels.
      const int32_t run = std::min(right - x + 1, kTileSize - (x & (kTileSize - 1)));
      uint8_t* tile = GetTileForWrite(x, y);
      if (tile != nullptr) FillRun(tile, ZcTileStore::InTileIndex(x, y), run, value);
      x += run;
    }
  }
  MarkPixelsChanged();
}

template <typename P>
ZcImageTiled<P>* ZcImageTiled<P>::SameType(ZcImage& source) {
  // The type name must match as well as the class, so a derived image that answers another name is
  // converted pixel by pixel rather than copied as bytes. Null is the normal answer for a foreign
  // source.
  if (!source.GetTypeName().Equals(GetTypeName())) return nullptr;
  return dynamic_cast<ZcImageTiled<P>*>(&source);
}

// For index images the cast alone decides and the type name is not compared. The language requires
// this specialisation to be declared before any use that would instantiate the general template,
// so it stands ahead of the instantiations at the end.
template <>
ZcImageTiled<ZcIndexed8Pixel>* ZcImageTiled<ZcIndexed8Pixel>::SameType(ZcImage& source) {
  return dynamic_cast<ZcImageTiled<ZcIndexed8Pixel>*>(&source);
}

template <>
void ZcImageTiled<ZcIndexed8Pixel>::FillPolygonAATyped(uint32_t count, const ZcPoint* points,
                                                       const ZcRgbaFloats& colour, bool fill, bool xorMode,
                                                       bool continueLine, bool clampToImage, bool closed,
                                                       int16_t dashLength, float softness, ZcImage* mask,
                                                       const ZcRect* clip) {
  // Index pixels have a fill routine of their own; the other pixel types go through zc_polyfill in
  // the general template, with the same arguments in the same order.
  zc_index_polygon::FillPolygon(Access(), count, points, colour, fill, xorMode, continueLine, clampToImage, closed,
                                dashLength, softness, mask, clip);
}

// Copies one row between two images or within one. The columns and y are destination positions,
// and dx and dy are destination minus source. Going leftwards starts with the rightmost run, which
// a copy to the right within one row needs: otherwise the first runs would overwrite source pixels
// still to be read.
template <typename P>
void ZcImageTiled<P>::CopyTileRow(const ZcImageTiled<P>& source, int32_t y, int32_t left, int32_t right, int32_t dx,
                                  int32_t dy, bool leftwards) {
  constexpr int32_t kMask = kTileSize - 1;
  const int32_t sy = y - dy;
  // Each run lies in one destination tile and one source tile.
  const auto copyRun = [&](int32_t x, int32_t run) {
    const int32_t sx = x - dx;
    // The source tile is looked up before the destination's is made: when
    // both are one absent tile, the run reads the background pixel.
    const uint8_t* from = source.TileIndex(sx, sy);
    uint8_t* to = GetTileForWrite(x, y);
    if (to == nullptr) return;
    const int32_t at = ZcTileStore::InTileIndex(x, y);
    if (from == nullptr) {
      // The fill is the source's background, which may differ from this image's own.
      FillRun(to, at, run, source.m_Background);
    } else {
      // Within one image both ends may lie in the same tile and overlap, as when a row moves by 3
      // pixels, so this has to be memmove.
      std::memmove(to + Bytes(at), from + Bytes(ZcTileStore::InTileIndex(sx, sy)), Bytes(run));
    }
  };
  if (!leftwards) {
    for (int32_t x = left; x <= right;) {
      const int32_t run = RunWithinTiles(x, right, dx);
      copyRun(x, run);
      x += run;
    }
  } else {
    for (int32_t end = right; end >= left;) {
      // The run reaches back from end by the least of three lengths: what is left, the distance to
      // the start of the destination tile, and that to the start of the source tile. With tiles of
      // 64, left = 10, end = 70 and dx = 10 they are 61, 7 and 61, so columns 64 to 70 go first;
      // then 54, 64 and 54 give 10 to 63.
      const int32_t run = std::min({end - left + 1, (end & kMask) + 1, ((end - dx) & kMask) + 1});
      copyRun(end - run + 1, run);
      end -= run;
    }
  }
}

// Serves two different images only; CopyRect sends copies within one image to CopyTileRow, because
// the block copies here use memcpy, which does not allow overlap, and run in one fixed order.
template <typename P>
void ZcImageTiled<P>::CopyTilesFrom(const ZcImageTiled<P>& source, const zc_typed::CopyArea& area, int32_t dx,
                                   int32_t dy) {
  constexpr int32_t kMask = kTileSize - 1;
  // Bands of rows within one tile row of either image, cut into blocks
  // within one tile column of either: each block lies in one destination
  // tile and one source tile.
  for (int32_t top = area.top; top <= area.bottom;) {
    // Setting the low bits gives the last row of a tile; the source's last row is then moved back
    // into destination rows. With tiles of 64, top = 0 and dy = -10, the source starts at row 10
    // and its tile ends at 63, so the band ends at 63 - 10 = 53 and the next one starts at 54.
    const int32_t bottom = std::min({area.bottom, top | kMask, ((top - dy) | kMask) + dy});
    for (int32_t x = area.left; x <= area.right;) {
      const int32_t run = RunWithinTiles(x, area.right, dx);
      const uint8_t* from = source.TileIndex(x - dx, top - dy);
      uint8_t* to = GetTileForWrite(x, top);
      if (to != nullptr) {
        const int32_t at = ZcTileStore::InTileIndex(x, top);
        const int32_t sourceAt = ZcTileStore::InTileIndex(x - dx, top - dy);
        const int32_t rows = bottom - top + 1;
        if (from == nullptr) {
          // An absent source tile cannot simply be skipped: the destination may already hold other
          // pixels there, and they must become the source's background.
          for (int32_t row = 0; row < rows; ++row) FillRun(to, at + row * kTileSize, run, source.m_Background);
        } else if (run == kTileSize) {
          // Whole tile rows lie end to end in both tiles.
          std::memcpy(to + Bytes(at), from + Bytes(sourceAt), Bytes(run * rows));
        } else {
          for (int32_t row = 0; row < rows; ++row)
            std::memcpy(to + Bytes(at + row * kTileSize), from + Bytes(sourceAt + row * kTileSize), Bytes(run));
        }
      }
      x += run;
    }
    // The next band starts right below this one; since bottom is never less than top, the loop
    // always advances.
    top = bottom + 1;
  }
}

template <typename P>
void ZcImageTiled<P>::CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                               const ZcRect* clip) {
  // The placement is already cut to both images and the clip, so the loops below need no bounds
  // tests of their own.
  const zc_typed::Placement place = zc_typed::PlaceCopy(source, sourceRect, destination, m_Width, m_Height, clip);
  const zc_typed::CopyArea& area = place.area;
  if (area.IsEmpty()) return;
  // Both areas lie inside their images now, so the offset fits in 32 bits.
  const int32_t dx = static_cast<int32_t>(place.dx);
  const int32_t dy = static_cast<int32_t>(place.dy);

  if (ZcImageTiled<P>* same = SameType(source)) {
    // Within one image, a copy downwards runs from the bottom row up and a
    // copy to the right from the right end of each row, so no pixel is read
    // after it was overwritten.
    if (same == this) {
      // With dy = 1, row 5 is read from row 4, so row 5 must be written before row 4 is. An area
      // of rows 2 to 5 is then taken in the order 5, 4, 3, 2. Only a purely sideways move to the
      // right needs the reversed runs, since with dy nonzero source and destination rows differ.
      const bool upwards = dy > 0;
      const bool leftwards = dy == 0 && dx > 0;
      for (int32_t i = area.top; i <= area.bottom; ++i) {
        const int32_t y = upwards ? area.bottom - (i - area.top) : i;
        CopyTileRow(*same, y, area.left, area.right, dx, dy, leftwards);
      }
    } else {
      CopyTilesFrom(*same, area, dx, dy);
    }
    MarkPixelsChanged();
    return;
  }

  // Other classes: one exchange form for the whole call, as the typed image
  // chooses it.
  const zc_typed::ColourSteps<P> steps(*this);
  zc_typed::CopyThroughForm<P>(source, steps, [&](auto convert) {
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      for (int32_t x = area.left; x <= area.right; ++x) {
        // The present pixel is read first and handed to convert, which can thus keep any part that
        // the exchange form does not set. The source is never this image here, so one fixed row
        // order will do.
        P pixel = GetTiledPixel(x, y);
        convert(pixel, x - dx, y - dy);
        SetTiledPixel(pixel, x, y);
      }
    }
  });
  MarkPixelsChanged();
}

template <typename P>
bool ZcImageTiled<P>::CheckValid(ZcString& message) {
  if (SizeAllowed(m_Width, m_Height)) return true;
  // The message is written on refusal only; a valid size leaves the caller's string as it was.
  message = ZcImageRequestText(GetBitsPerPixel(), m_Width, m_Height);
  return false;
}

// Asks whether a size is allowed and tells the user when it is not. CloneInto and Resize call it
// before they copy tiles or change the extent, so a refusal leaves nothing half done.
template <typename P>
bool ZcImageTiled<P>::TakesSize(int32_t width, int32_t height) const {
  if (SizeAllowed(width, height)) return true;
  ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage),
              ZcImageRequestText(Traits::kBitsPerPixel, width, height), 1);
  return false;
}

template <typename P>
ZcImage* ZcImageTiled<P>::CloneImage(bool withPixels, int32_t width, int32_t height) {
  // A width or height of 0 takes this image's own, each axis by itself. With another size the
  // pixels are not scaled: tiles are copied at their positions, and only the extent differs.
  auto* clone = new ZcImageTiled<P>(width == 0 ? m_Width : width, height == 0 ? m_Height : height);
  if (!CloneInto(*clone, withPixels)) {
    // Images are reference counted, so the failed clone is given up with Release. On success its
    // one reference passes to the caller, as Resize shows by adopting it.
    clone->Release();
    return nullptr;
  }
  return clone;
}

// Gives a fresh clone its contents, then resolution, texts and region. Without pixels the clone
// keeps the background its constructor chose, because the background travels in CopyTilesOf.
template <typename P>
bool ZcImageTiled<P>::CloneInto(ZcImageTiled<P>& clone, bool withPixels) {
  if (!TakesSize(clone.m_Width, clone.m_Height)) return false;
  if (withPixels && !clone.CopyTilesOf(*this)) return false;
  clone.TakeResolutionOf(*this);
  clone.SetDescription(m_Description);
  clone.SetAuthor(m_Author);
  clone.alphaInUse = alphaInUse;
  clone.InitRegion();
  return true;
}

template <typename P>
bool ZcImageTiled<P>::CopyTilesOf(const ZcImageTiled<P>& same) {
  const bool copied = m_Tiles.CopyFrom(same.m_Tiles);
  // The background must come along with the tiles: a tile absent in the source is absent here too
  // and has to read as the same pixel. This and the attributes are taken even when the store's
  // copy failed, and the result tells the caller.
  m_Background = same.m_Background;
  MarkPixelsChanged();
  CopyAttributes(same);
  return copied;
}

template <typename P>
ZcImage* ZcImageTiled<P>::DuplicateOffscreen() {
  // The object starts at 1 by 1, and DuplicateInto then gives it the tiles and base state of this
  // image.
  auto* duplicate = new ZcImageTiled<P>(1, 1);
  if (!DuplicateInto(*duplicate)) {
    duplicate->Release();
    return nullptr;
  }
  return duplicate;
}

template <typename P>
bool ZcImageTiled<P>::DuplicateInto(ZcImageTiled<P>& duplicate) const {
  // Tiles come first, so a failed copy returns before the base state is touched. Unlike CloneInto,
  // this path neither asks TakesSize nor sets up the region itself, but takes the state through
  // AssignBaseState.
  if (!duplicate.m_Tiles.CopyFrom(m_Tiles)) return false;
  duplicate.AssignBaseState(*this);
  duplicate.m_Background = m_Background;
  return true;
}

template <typename P>
ZcPictureBlock ZcImageTiled<P>::AllocRowBuffer(int32_t count) {
  // Rows are rounded up to whole groups of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 +
  // 31) / 32 * 4 gives 16 bytes. A negative count is passed on as -1, since the formula would turn
  // -1 pixel of 24 bits into 0 bytes, the size of an empty row.
  const int64_t bytes = count < 0 ? -1 : (static_cast<int64_t>(count) * GetBitsPerPixel() + 31) / 32 * 4;
  return zc_typed::ZeroedBlock(bytes);
}

// Stores count pixels from a packed row, starting at column x. The row is not cut to the image's
// extent here; only the tile lookup decides which runs can be stored.
template <typename P>
void ZcImageTiled<P>::PutRow(const void* row, int32_t x, int32_t y, int32_t count) {
  if (count <= 0) return;
  const auto* from = static_cast<const uint8_t*>(row);
  // The end is held in 64 bits because x + count can exceed the 32-bit range.
  const int64_t end = static_cast<int64_t>(x) + count;
  std::optional<ZcStreamingCopy> stream;
  if (StreamsWrites()) stream.emplace();
  const bool zeroBackground = BackgroundIsZeroBytes();
  for (int64_t at = x; at < end;) {
    const int32_t column = static_cast<int32_t>(std::max<int64_t>(at, INT32_MIN));
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(end - at, kTileSize - (column & (kTileSize - 1))));
    // The input position counts from x, not from the tile's edge, so a run that is skipped still
    // uses up its share of the input.
    const uint8_t* in = from + Bytes(static_cast<int32_t>(at - x));
    // Zero bytes over a tile never made leave it unmade when the tile reads
    // as zero bytes already: a reader's rows past its data, or a row a file
    // gives only part of, cost no tile.
    uint8_t* tile = m_Tiles.Find(column, y);
    // A tile that already exists is written even with zeros, as it may hold other pixels. Only an
    // absent one may be passed over, and only when the background is all zero bytes.
    if (tile == nullptr && !(zeroBackground && AllZeroBytes(in, Bytes(run)))) tile = GetTileForWrite(column, y);
    if (tile != nullptr) {
      uint8_t* to = tile + Bytes(ZcTileStore::InTileIndex(column, y));
      CopyRun(to, in, run, stream);
      if (!stream) AskForRunBelow<1>(to, run, y);
    }
    at += run;
  }
  MarkPixelsChanged();
}

// Reads the row without making any tile. It writes the pixels of the count and nothing more, so
// padding at the end of a buffer row stays as the caller left it.
template <typename P>
void ZcImageTiled<P>::GetRow(void* row, int32_t x, int32_t y, int32_t count) {
  if (count <= 0) return;
  auto* to = static_cast<uint8_t*>(row);
  const int64_t end = static_cast<int64_t>(x) + count;
  std::optional<ZcStreamingCopy> stream;
  if (StepsDownABuffer(to, count)) stream.emplace();
  for (int64_t at = x; at < end;) {
    const int32_t column = static_cast<int32_t>(at);
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(end - at, kTileSize - (column & (kTileSize - 1))));
    const uint8_t* tile = TileIndex(column, y);
    uint8_t* out = to + Bytes(static_cast<int32_t>(at - x));
    if (tile != nullptr) {
      const uint8_t* from = tile + Bytes(ZcTileStore::InTileIndex(column, y));
      CopyRun(out, from, run, stream);
      AskForRunBelow<0>(from, run, y);
    } else {
      // The run is filled from position 0 of its own place in the output row, since out already
      // points at the run's first pixel.
      FillRun(out, 0, run, m_Background);
    }
    at += run;
  }
}

template <typename P>
int64_t ZcImageTiled<P>::StrideOrDefault(int32_t stride) const {
  // A stride of 0 asks for rows padded to 4 bytes, as AllocRowBuffer pads them. Any other value is
  // used as it stands: with a negative one the buffer must point at row 0, and later rows lie
  // before it in memory.
  return stride != 0 ? stride : (static_cast<int64_t>(m_Width) * Traits::kBitsPerPixel + 31) / 32 * 4;
}

template <typename P>
ZcPictureBlock ZcImageTiled<P>::ExportToDib() {
  const int64_t stride = StrideOrDefault(0);
  // The block starts zeroed, which leaves the padding bytes of every row 0, as GetRow does not
  // write them. Row 0 comes first.
  ZcPictureBlock block = zc_typed::ZeroedBlock(ZcSizeProduct(stride, m_Height));
  if (block == nullptr) return block;
  for (int32_t y = 0; y < m_Height; ++y) GetRow(block.get() + y * stride, 0, y, m_Width);
  return block;
}

// Takes m_Height rows of m_Width pixels from the buffer, in this image's own pixel format. The
// size comes from the image, so the buffer has to be large enough for it.
template <typename P>
void ZcImageTiled<P>::ImportFromBuffer(const void* buffer, int32_t rowBytes) {
  const int64_t stride = StrideOrDefault(rowBytes);
  const auto* source = static_cast<const uint8_t*>(buffer);
  for (int32_t y = 0; y < m_Height; ++y) PutRow(source + y * stride, 0, y, m_Width);
  MarkPixelsChanged();
}

template <typename P>
void ZcImageTiled<P>::ExportToBuffer(void* buffer, int32_t rowBytes) {
  const int64_t stride = StrideOrDefault(rowBytes);
  auto* target = static_cast<uint8_t*>(buffer);
  for (int32_t y = 0; y < m_Height; ++y) GetRow(target + y * stride, 0, y, m_Width);
}

// Lists the tile cells touched by the area, row by row, with pointers straight into the store. The
// area is not cut to the image, and an absent tile is listed with a null pointer, which the
// receiver must expect.
template <typename P>
void ZcImageTiled<P>::GetPixelBlocks(std::vector<ZcPixelBlock>& blocks, const ZcRect& area) {
  blocks.clear();
  // Cells beyond the store's bound can hold no tile; an area reaching far
  // past it would only list empty cells.
  constexpr int64_t kLimit = ZcTileStore::kPositionLimit;
  const int64_t left = std::max<int64_t>(area.left, -kLimit);
  const int64_t top = std::max<int64_t>(area.top, -kLimit);
  const int64_t right = std::min<int64_t>(area.right, kLimit - 1);
  const int64_t bottom = std::min<int64_t>(area.bottom, kLimit - 1);
  if (right < left || bottom < top) return;
  // Masking rounds down for negative positions too: with tiles of 64, 70 becomes 64 and -1 becomes
  // -64, where a division would cut -1 to 0 and miss its tile.
  const int64_t x0 = left & ~static_cast<int64_t>(kTileSize - 1);
  const int64_t y0 = top & ~static_cast<int64_t>(kTileSize - 1);
  for (int64_t y = y0; y <= bottom; y += kTileSize) {
    for (int64_t x = x0; x <= right; x += kTileSize) {
      const auto cx = static_cast<int32_t>(x);
      const auto cy = static_cast<int32_t>(y);
      // The cell is given whole, with inclusive edges, so the outer blocks may reach beyond the
      // requested area.
      blocks.push_back(ZcPixelBlock{m_Tiles.Find(cx, cy), cx, cy, cx + kTileSize - 1, cy + kTileSize - 1});
    }
  }
}

// The operations below run the typed image's algorithms over the tiles
// (ZcTiledAccess.h).
template <typename P>
void ZcImageTiled<P>::ResampleRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                                   uint8_t mode, const ZcRect* clip) {
  ZcDRect s;
  ZcDRect d;
  s.FromRect(sourceRect);
  d.FromRect(destinationRect);
  // Whole-pixel and fractional rectangles share one algorithm; the last argument, false here and
  // true in ResampleRectPrecise, tells it which kind of call this is.
  zc_typed::Resample(Access(), source, s, d, mode, clip, false);
}
template <typename P>
void ZcImageTiled<P>::ResampleRectPrecise(ZcImage& source, const ZcDRect& sourceRect, const ZcDRect& destinationRect,
                                          uint8_t mode, const ZcRect* clip) {
  zc_typed::Resample(Access(), source, sourceRect, destinationRect, mode, clip, true);
}
template <typename P>
void ZcImageTiled<P>::CompositeRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                                    const ZcRect* clip) {
  zc_compose::CompositeRect(Access(), source, sourceRect, destination, clip);
}
template <typename P>
void ZcImageTiled<P>::SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) {
  zc_typed::SwapRect(Access(), other, otherPoint, rect);
}
template <typename P>
void ZcImageTiled<P>::CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                                           const ZcPoint& destination, float opacity, const ZcRect* clip) {
  zc_compose::CompositeImageMasked(Access(), source, mask, sourceRect, destination, opacity, clip);
}
template <typename P>
void ZcImageTiled<P>::CompositeImage(ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination,
                                     float opacity, const ZcRect* clip) {
  zc_compose::CompositeImage(Access(), source, sourceRect, destination, opacity, clip);
}
template <typename P>
void ZcImageTiled<P>::BlendRect(ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                                float opacity, uint8_t mode, const ZcRect* clip) {
  zc_compose::BlendRect(Access(), source, sourceRect, destinationRect, opacity, mode, clip);
}
template <typename P>
void ZcImageTiled<P>::BlendAtPoint(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                                   const ZcPoint& point, float opacity, const ZcRect* clip) {
  zc_masks::BlendAtPoint(Access(), color, mask, maskRect, point, opacity, clip);
}
template <typename P>
void ZcImageTiled<P>::BlendAtSubpixel(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                                      const ZcDPoint2d& point, float opacity, const ZcRect* clip) {
  zc_masks::BlendAtSubpixel(Access(), color, mask, maskRect, point, opacity, clip);
}
template <typename P>
void ZcImageTiled<P>::BlendRectOpacity(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                                       const ZcPoint& point, float opacity, const ZcRect* clip) {
  zc_masks::BlendRectOpacity(Access(), color, mask, maskRect, point, opacity, clip);
}
template <typename P>
void ZcImageTiled<P>::CopyPixelsFrom(ZcImage& from, float amount) {
  zc_typed::CopyPixelsFrom(Access(), from, amount);
}
template <typename P>
void ZcImageTiled<P>::CopyContentsFrom(ZcImage& from) {
  ZcImageTiled<P>* same = SameType(from);
  if (same == nullptr) {
    // A source of another class holds no tiles that could be taken over, so the general copy of
    // the base class does the work.
    ZcImage::CopyContentsFrom(from);
    return;
  }
  // Copying an image onto itself ends here, before the store would be asked to copy from itself.
  if (same == this) return;
  // Every tile, those outside the extent too; tiles the source lacks go.
  // This image keeps its size. A copy that cannot be had leaves no tile
  // (the store has said why).
  CopyTilesOf(*same);
}

template <typename P>
void ZcImageTiled<P>::FillRegion(const ZcRgbaFloats& color) {
  zc_aliased::FillRegion(Access(), color);
}
template <typename P>
void ZcImageTiled<P>::FillRectAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled, uint8_t mode,
                                      ZcImage* mask) {
  zc_aliased::FillRectAliased(Access(), rect, color, filled, mode, mask);
}
// The unnamed argument is ignored; exclusiveOr, the mask and the dash length are passed on.
template <typename P>
void ZcImageTiled<P>::DrawLineAliased(const ZcPoint& from, const ZcPoint& to, const ZcRgbaFloats& color,
                                      int32_t /*reserved*/, bool exclusiveOr, ZcImage* mask, int32_t dashLength) {
  zc_aliased::DrawLineAliased(Access(), from, to, color, exclusiveOr, mask, dashLength);
}
template <typename P>
void ZcImageTiled<P>::DrawEllipseAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled,
                                         int32_t exclusiveOr, ZcImage* mask) {
  zc_aliased::DrawEllipseAliased(Access(), rect, color, filled, exclusiveOr, mask);
}

template <typename P>
void ZcImageTiled<P>::FillPolygonAATyped(uint32_t count, const ZcPoint* points, const ZcRgbaFloats& colour, bool fill,
                                         bool xorMode, bool continueLine, bool clampToImage, bool closed,
                                         int16_t dashLength, float softness, ZcImage* mask, const ZcRect* clip) {
  zc_polyfill::FillPolygon(Access(), count, points, colour, fill, xorMode, continueLine, clampToImage, closed,
                           dashLength, softness, mask, clip);
}

template <typename P>
void ZcImageTiled<P>::Invert() {
  zc_whole::Invert(Access());
}
template <typename P>
void ZcImageTiled<P>::Scroll(const ZcPoint& offset) {
  if (offset.x == 0 && offset.y == 0) return;
  const zc_typed::ColourSteps<P> steps(*this);
  P fill = Traits::ClearValue();
  // Starting from the clear value keeps every part of the pixel defined, whatever the conversion
  // from alpha 0 sets.
  steps.FromAlpha8(fill, 0);
  zc_whole::ScrollFilling(Access(), offset, fill);
}
template <typename P>
void ZcImageTiled<P>::Flip(char direction) {
  zc_whole::Flip(Access(), direction);
}

template <typename P>
void ZcImageTiled<P>::RotateQuarter(char direction) {
  // A half turn keeps width and height, so it works on this image's own tiles. Quarter turns need
  // a second store, and letters other than these three change nothing.
  if (direction == 'a') {
    zc_whole::TurnHalf(Access());
    return;
  }
  if (direction != 'l' && direction != 'r') return;
  // The turned picture is written into tiles of a new image of the turned
  // size, which this image then takes over; the old tiles leave with it.
  ZcImageTiled<P> turned(m_Height, m_Width);
  // Absent tiles must read the same after the turn, so the background is matched before any pixel
  // is written.
  turned.m_Background = m_Background;
  zc_whole::TurnQuarter(Access(), turned.Access(), direction == 'l');
  m_Tiles.Swap(turned.m_Tiles);
  // The extent changes only now, because TurnQuarter still reads this image at its old size: 640
  // by 480 becomes 480 by 640. InitRegion follows so that it meets the new extent.
  std::swap(m_Width, m_Height);
  InitRegion();
  MarkPixelsChanged();
}

template <typename P>
void ZcImageTiled<P>::RotateByAngle(double angle, bool interpolate, bool grow, const ZcRgbaFloats& fill) {
  zc_rotate::RotateByAngle(Access(), angle, interpolate, grow, fill);
}

namespace {
// Whether each channel lies within 0.00001 of transparent white's.
bool IsTiledNoFillColour(const ZcRgbaFloats& colour) {
  constexpr float kTolerance = 0.00001f;
  const auto near = [](float channel, float target) {
    // A NaN channel fails both comparisons, so such a colour counts as a real fill.
    return channel >= target - kTolerance && channel <= target + kTolerance;
  };
  return near(colour.red, ColorClearWhite.red) && near(colour.green, ColorClearWhite.green) &&
         near(colour.blue, ColorClearWhite.blue) && near(colour.alpha, ColorClearWhite.alpha);
}
}  // namespace

// Changes the extent and, with keepContent, keeps the picture: mode 9 leaves the pixels in place,
// other modes scale the old picture to the new size. Without keepContent only the extent and
// region change, and no pixel is written here. False means a refusal, and the image is then as it
// was.
template <typename P>
bool ZcImageTiled<P>::Resize(int32_t width, int32_t height, bool keepContent, uint8_t mode, const ZcRgbaFloats& fill) {
  // A size of 0 or less becomes 1, so the image never ends up without a pixel.
  const int32_t w = std::max(width, 1);
  const int32_t h = std::max(height, 1);
  const int32_t oldWidth = m_Width;
  const int32_t oldHeight = m_Height;
  if (w == oldWidth && h == oldHeight) return true;
  if (!TakesSize(w, h)) return false;
  // Absent tiles read as the background: growing without a fill needs no
  // memory, and the region stays where it was.
  if (w >= oldWidth && h >= oldHeight && keepContent && mode == 9 && IsTiledNoFillColour(fill)) {
    m_Width = w;
    m_Height = h;
    MarkPixelsChanged();
    return true;
  }
  // The old content, for scaling; without it the image stays as it was (the
  // clone has said why).
  ZcPtr<ZcImage> copy;
  if (keepContent && mode != 9) {
    // The clone has to be taken while the old width and height still stand, as the arguments of 0
    // refer to them.
    copy = ZcPtr<ZcImage>::Adopt(CloneImage(true, 0, 0));
    if (copy == nullptr) return false;
  }
  m_Width = w;
  m_Height = h;
  CarryRegion(oldWidth, oldHeight);
  MarkPixelsChanged();
  if (copy != nullptr) {
    // The fill goes down first and the scaled picture over it. The clone is the source because
    // this image's own pixels are overwritten on the way.
    FillRegion(fill);
    ResampleRect(*copy, ZcRect{0, 0, oldWidth - 1, oldHeight - 1}, ZcRect{0, 0, w - 1, h - 1}, mode, nullptr);
  } else if (keepContent) {
    // In mode 9 the kept pixels need no move, since tiles are found by position and not by the
    // image's width; the old extent tells which part to fill.
    FillUncovered(oldWidth, oldHeight, fill);
  }
  return true;
}

template <typename P>
void ZcImageTiled<P>::MatteRect(const ZcRgbaFloats& color, const ZcRect* rect) {
  zc_aliased::MatteRect(Access(), color, rect);
}
template <typename P>
void ZcImageTiled<P>::Deinterlace(bool field, uint8_t mode) {
  zc_aliased::Deinterlace(Access(), field, mode);
}
template <typename P>
void ZcImageTiled<P>::MergeFieldRows(ZcImage* source, bool field) {
  zc_aliased::MergeFieldRows(Access(), source, field);
}

// The member bodies live in this source file, so other sources can link only against the types
// instantiated here; a new pixel type needs a line of its own.
template class ZcImageTiled<ZcGray8Pixel>;
template class ZcImageTiled<ZcAlpha8Pixel>;
template class ZcImageTiled<ZcRgb24Pixel>;
template class ZcImageTiled<ZcRgba32Pixel>;
template class ZcImageTiled<ZcRgba64Pixel>;
template class ZcImageTiled<ZcRgb48Pixel>;
template class ZcImageTiled<ZcCmykaBytes>;
template class ZcImageTiled<ZcCmyk32Pixel>;
template class ZcImageTiled<ZcRgbaFloats>;
template class ZcImageTiled<ZcIndexed8Pixel>;

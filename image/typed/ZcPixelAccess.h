#pragma once
// The storage seam of the pixel operations. The operation templates
// (ZcTypedImageRects.h, ZcTypedImageCompose.h, ZcTypedImageMasks.h,
// ZcTypedImageAliased.h) reach an image's pixels only through an access
// object: the image's size, whether it has pixels, a row by its index (a
// pixel loaded or stored by column, or runs of columns lying together in
// memory), a pixel by its position, and the source of the image's own class.
// BlockAccess serves the one-block image by row pointers; an image with
// other storage brings an access of the same shape (the tiled image's walks
// its tiles), so both run one algorithm.
//
// An access is a small value over an image; copies share the image. A row
// object stays valid while the image keeps its storage (no resize).

#include <cstdint>
#include <cstring>

#include "foundation/ZcRect.h"
#include "image/typed/ZcTypedImage.h"

namespace zc_typed {

// Pixels lying together in memory from pixel `first` of `bytes` on, in the
// traits' layout (pixels of less than a byte included), by their index in
// the run. Runs of const bytes are only read.
template <typename P, typename Byte = uint8_t>
class PixelRun {
 public:
  using Traits = ZcPixelTraits<P>;
  PixelRun(Byte* bytes, int32_t first) : m_Bytes(bytes), m_First(first) {}
  P Load(int32_t i) const { return Traits::Load(m_Bytes, m_First + i); }
  void Store(int32_t i, const P& pixel) const { Traits::Store(m_Bytes, m_First + i, pixel); }
  // The run from its pixel `skip` on.
  PixelRun After(int32_t skip) const { return PixelRun(m_Bytes, m_First + skip); }

 private:
  Byte* m_Bytes;
  int32_t m_First;
};

// One row of a one-block image.
template <typename P>
class BlockRow {
 public:
  using Traits = ZcPixelTraits<P>;
  explicit BlockRow(uint8_t* row) : m_Row(row) {}
  P Load(int32_t x) const { return Traits::Load(m_Row, x); }
  void Store(int32_t x, const P& pixel) const { Traits::Store(m_Row, x, pixel); }
  // Store for a walk that stores back only the pixels it changes: every
  // pixel of the block has its memory, so the same as Store.
  void Update(int32_t x, const P& pixel) const { Traits::Store(m_Row, x, pixel); }
  // Columns `from` to `to` (inclusive) all take `pixel`.
  void StoreRun(int32_t from, int32_t to, const P& pixel) const {
    if constexpr (Traits::kRowCopy) {
      // Every column holds the same bytes: store one pixel, then copy what
      // is stored onto the rest in doubling pieces (a handful of copies
      // rather than a store per pixel, which matters for 3-byte pixels).
      if (to - from >= 16) {
        Traits::Store(m_Row, from, pixel);
        uint8_t* first = m_Row + static_cast<size_t>(from) * Traits::kBytesPerPixel;
        const size_t total = (static_cast<size_t>(to) - static_cast<size_t>(from) + 1) * Traits::kBytesPerPixel;
        for (size_t done = Traits::kBytesPerPixel; done < total;) {
          const size_t piece = done < total - done ? done : total - done;
          std::memcpy(first + done, first, piece);
          done += piece;
        }
        return;
      }
    }
    for (int32_t x = from; x <= to; ++x) Traits::Store(m_Row, x, pixel);
  }
  // Columns `from` to `to` (inclusive) as runs of pixels that lie together
  // in memory, left to right: `visit(x, count, run)` with run.Load(0) the
  // pixel of column x. For walks that load and store every pixel of a run.
  template <typename Visit>
  void UpdateRuns(int32_t from, int32_t to, Visit visit) const {
    visit(from, to - from + 1, PixelRun<P>(m_Row, from));
  }
  // The same for walks that only load.
  template <typename Visit>
  void ReadRuns(int32_t from, int32_t to, Visit visit) const {
    visit(from, to - from + 1, PixelRun<P, const uint8_t>(m_Row, from));
  }
  // `count` pixels from column `from` of `source` to column `to` of this
  // row; the runs may overlap.
  void MoveFrom(const BlockRow& source, int32_t from, int32_t to, int32_t count) const {
    if constexpr (Traits::kRowCopy) {
      std::memmove(m_Row + static_cast<size_t>(to) * Traits::kBytesPerPixel,
                   source.m_Row + static_cast<size_t>(from) * Traits::kBytesPerPixel,
                   static_cast<size_t>(count) * Traits::kBytesPerPixel);
    } else {
      for (int32_t i = 0; i < count; ++i) Store(to + i, source.Load(from + i));
    }
  }

 private:
  uint8_t* m_Row;
};

// Columns `left` to `right` of row `to` with the pixels `offset` columns to
// their left in row `from`, as runs lying together in memory on both sides:
// `kernel(d, s, count)` loads and stores the destination run `d` and loads
// the source run `s` (PixelRun), pixels 0 to count - 1. Runs go left to
// right, and a destination run is had (made, on storage that makes it)
// before its source is read, so a source that is the destination's own row
// sees the pixels already written; the caller readies the area with the
// access's PrepareUpdate first. A kernel over plain runs compiles as tightly
// for every storage as a loop over one block.
template <typename ToRow, typename FromRow, typename Kernel>
void ForRunPairs(const ToRow& to, const FromRow& from, int32_t left, int32_t right, int32_t offset, Kernel kernel) {
  to.UpdateRuns(left, right, [&](int32_t x, int32_t count, const auto& d) {
    from.ReadRuns(x - offset, x - offset + count - 1, [&](int32_t sx, int32_t n, const auto& s) {
      const int32_t skip = sx + offset - x;
      kernel(d.After(skip), s, n);
    });
  });
}

// One column of a one-block image, for walks down the rows.
template <typename P>
class BlockColumn {
 public:
  using Traits = ZcPixelTraits<P>;
  BlockColumn(const uint8_t* top, int64_t stride, int32_t x) : m_Top(top), m_Stride(stride), m_X(x) {}
  P Load(int32_t y) const { return Traits::Load(m_Top + y * m_Stride, m_X); }

 private:
  const uint8_t* m_Top;
  int64_t m_Stride;
  int32_t m_X;
};

// A typed image's pixels, row `y` at pixels + y * rowBytes.
template <typename P>
class BlockAccess {
 public:
  using Pixel = P;
  using Traits = ZcPixelTraits<P>;
  using Row = BlockRow<P>;
  using Column = BlockColumn<P>;

  // Null for "no image of this class" (see Same).
  explicit BlockAccess(ZcTypedImage<P>* image) : m_Image(image) {}
  explicit operator bool() const { return m_Image != nullptr; }
  bool Is(const BlockAccess& other) const { return m_Image == other.m_Image; }

  ZcTypedImage<P>& Image() const { return *m_Image; }
  int32_t Width() const { return m_Image->m_Width; }
  int32_t Height() const { return m_Image->m_Height; }
  bool HasPixels() const { return m_Image->pixels != nullptr; }
  // Every pixel of the block has its memory: nothing to ready before a walk
  // that loads and stores an area.
  void PrepareUpdate(const ZcRect& /*area*/) const {}
  // The region the drawing operations keep to.
  const ZcRect& Region() const { return m_Image->m_Region; }
  Row RowAt(int32_t y) const { return Row(m_Image->pixels + static_cast<int64_t>(y) * m_Image->rowBytes); }
  // The column's address and stride are copied: a walk keeps them in
  // registers, where the fields would be read again after each byte stored.
  Column ColumnAt(int32_t x) const { return Column(m_Image->pixels, m_Image->rowBytes, x); }
  P Load(int32_t x, int32_t y) const { return m_Image->Load(x, y); }
  void Store(int32_t x, int32_t y, const P& pixel) const { m_Image->Store(x, y, pixel); }
  void Changed() const { m_Image->MarkPixelsChanged(); }

  // `source` as an image of this class (the same type name) with pixels.
  BlockAccess Same(ZcImage& source) const { return BlockAccess(m_Image->SameType(source)); }
  // `source` as an image of this class or one derived from it; `readable`
  // false when it is one but has no pixels.
  static BlockAccess Derived(ZcImage* source, bool& readable) {
    auto* typed = dynamic_cast<ZcTypedImage<P>*>(source);
    readable = typed == nullptr || typed->pixels != nullptr;
    return BlockAccess(typed);
  }

 private:
  ZcTypedImage<P>* m_Image;
};

}  // namespace zc_typed

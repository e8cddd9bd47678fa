#pragma once
// The storage seam of the pixel operations. The operation templates
// (ZcTypedImageRects.h, ZcTypedImageCompose.h, ZcTypedImageMasks.h,
// ZcTypedImageAliased.h) reach an image's pixels only through an access
// object: the image's size, whether it has pixels, a row by its index (a
// pixel loaded or stored by column), a pixel by its position, and the source
// of the image's own class. BlockAccess serves the one-block image by row
// pointers; an image with other storage brings an access of the same shape
// (the tiled image's walks its tiles), so both run one algorithm.
//
// An access is a small value over an image; copies share the image. A row
// object stays valid while the image keeps its storage (no resize).

#include <cstdint>
#include <cstring>

#include "foundation/ZcRect.h"
#include "image/typed/ZcTypedImage.h"

namespace zc_typed {

// One row of a one-block image.
template <typename P>
class BlockRow {
 public:
  using Traits = ZcPixelTraits<P>;
  explicit BlockRow(uint8_t* row) : m_Row(row) {}
  P Load(int32_t x) const { return Traits::Load(m_Row, x); }
  void Store(int32_t x, const P& pixel) const { Traits::Store(m_Row, x, pixel); }
  // Columns `from` to `to` (inclusive) all take `pixel`.
  void StoreRun(int32_t from, int32_t to, const P& pixel) const {
    for (int32_t x = from; x <= to; ++x) Traits::Store(m_Row, x, pixel);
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

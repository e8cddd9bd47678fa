#pragma once
// The whole-image operations over the storage seam (ZcPixelAccess.h):
// inverting, scrolling, mirroring and the quarter turns, written once for
// every storage, and the typed image's members that call them. Each walks
// rows, so a tiled image finds its tile once per run of a row rather than
// once per pixel.

#include <cstdint>
#include <vector>

#include "foundation/ZcPoint.h"
#include "image/typed/ZcPixelAccess.h"

namespace zc_whole {

template <typename Row>
void ExchangePixels(const Row& first, int32_t x, const Row& second, int32_t u) {
  const auto held = first.Load(x);
  first.Store(x, second.Load(u));
  second.Store(u, held);
}

// Every pixel becomes the type's negative, the region notwithstanding.
template <typename Access>
void Invert(const Access& self) {
  using Traits = typename Access::Traits;
  if (!self.HasPixels()) return;
  const int32_t width = self.Width();
  for (int32_t y = 0; y < self.Height(); ++y) {
    const auto row = self.RowAt(y);
    for (int32_t x = 0; x < width; ++x) {
      auto pixel = row.Load(x);
      Traits::Invert(pixel);
      row.Store(x, pixel);
    }
  }
  self.Changed();
}

// Moves the content by `offset`; the pixels it uncovers take `fill`.
template <typename Access>
void ScrollFilling(const Access& self, const ZcPoint& offset, const typename Access::Pixel& fill) {
  if ((offset.x == 0 && offset.y == 0) || !self.HasPixels()) return;
  const int32_t width = self.Width();
  const int32_t height = self.Height();
  // Visiting away from the direction of the move reads every source pixel
  // before it is overwritten. The source position is formed in 64 bits, so
  // no offset overflows.
  const bool down = offset.y >= 0;
  const bool right = offset.x >= 0;
  for (int32_t i = 0; i < height; ++i) {
    const int32_t y = down ? height - 1 - i : i;
    const int64_t sy = static_cast<int64_t>(y) - offset.y;
    const bool rowInside = sy >= 0 && sy < height;
    const auto row = self.RowAt(y);
    const auto source = self.RowAt(rowInside ? static_cast<int32_t>(sy) : y);
    for (int32_t j = 0; j < width; ++j) {
      const int32_t x = right ? width - 1 - j : j;
      const int64_t sx = static_cast<int64_t>(x) - offset.x;
      const bool inside = rowInside && sx >= 0 && sx < width;
      row.Store(x, inside ? source.Load(static_cast<int32_t>(sx)) : fill);
    }
  }
  self.Changed();
}

// 'h' mirrors left to right, 'v' top to bottom; other codes do nothing.
template <typename Access>
void Flip(const Access& self, char direction) {
  if (!self.HasPixels()) return;
  const int32_t width = self.Width();
  const int32_t height = self.Height();
  if (direction == 'h') {
    for (int32_t y = 0; y < height; ++y) {
      const auto row = self.RowAt(y);
      for (int32_t x = 0; x < width / 2; ++x) ExchangePixels(row, x, row, width - 1 - x);
    }
  } else if (direction == 'v') {
    for (int32_t y = 0; y < height / 2; ++y) {
      const auto top = self.RowAt(y);
      const auto bottom = self.RowAt(height - 1 - y);
      for (int32_t x = 0; x < width; ++x) ExchangePixels(top, x, bottom, x);
    }
  } else {
    return;
  }
  self.Changed();
}

// The half turn, in place: pixel (x, y) takes (width - 1 - x, height - 1 - y).
template <typename Access>
void TurnHalf(const Access& self) {
  if (!self.HasPixels()) return;
  const int32_t width = self.Width();
  const int32_t height = self.Height();
  for (int32_t y = 0; y < height / 2; ++y) {
    const auto top = self.RowAt(y);
    const auto bottom = self.RowAt(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) ExchangePixels(top, x, bottom, width - 1 - x);
  }
  if (height % 2 != 0) {
    const auto middle = self.RowAt(height / 2);
    for (int32_t x = 0; x < width / 2; ++x) ExchangePixels(middle, x, middle, width - 1 - x);
  }
  self.Changed();
}

// Writes `source` turned a quarter into `target`, whose size is the source's
// turned: new (x, y) = old (width - 1 - y, x) to the left, old
// (y, height - 1 - x) to the right. The copy runs in square blocks so that
// the source rows a block reads stay in the cache (and a tiled source finds
// each row's tile once) while its columns are walked.
template <typename Source, typename Target>
void TurnQuarter(const Source& source, const Target& target, bool left) {
  constexpr int32_t kBlock = 64;
  const int32_t width = source.Width();
  const int32_t height = source.Height();
  std::vector<typename Source::Row> rows;
  rows.reserve(kBlock);
  for (int32_t blockY = 0; blockY < width; blockY += kBlock) {
    const int32_t endY = width - blockY < kBlock ? width : blockY + kBlock;
    for (int32_t blockX = 0; blockX < height; blockX += kBlock) {
      const int32_t endX = height - blockX < kBlock ? height : blockX + kBlock;
      rows.clear();
      for (int32_t x = blockX; x < endX; ++x) rows.push_back(source.RowAt(left ? x : height - 1 - x));
      const typename Source::Row* const from = rows.data();
      for (int32_t y = blockY; y < endY; ++y) {
        const auto out = target.RowAt(y);
        const int32_t column = left ? width - 1 - y : y;
        for (int32_t x = blockX; x < endX; ++x) out.Store(x, from[x - blockX].Load(column));
      }
    }
  }
  target.Changed();
}

}  // namespace zc_whole

template <typename P>
void ZcTypedImage<P>::Flip(char direction) {
  zc_whole::Flip(zc_typed::BlockAccess<P>(this), direction);
}

template <typename P>
void ZcTypedImage<P>::Invert() {
  zc_whole::Invert(zc_typed::BlockAccess<P>(this));
}

template <typename P>
void ZcTypedImage<P>::Scroll(const ZcPoint& offset) {
  if (offset.x == 0 && offset.y == 0) return;
  P fill = Traits::ClearValue();
  Steps().FromAlpha8(fill, 0);
  ScrollFilling(offset, fill);
}

template <typename P>
void ZcTypedImage<P>::ScrollFilling(const ZcPoint& offset, const P& fill) {
  zc_whole::ScrollFilling(zc_typed::BlockAccess<P>(this), offset, fill);
}

template <typename P>
void ZcTypedImage<P>::RotateQuarter(char direction) {
  if (pixels == nullptr) return;
  const int32_t width = m_Width;
  const int32_t height = m_Height;
  if (direction == 'a') {
    zc_whole::TurnHalf(zc_typed::BlockAccess<P>(this));
    return;
  }
  if (direction != 'l' && direction != 'r') return;
  // The turned picture goes into a new image of this class first; only when
  // it has its memory does this image change. An offscreen image turns into
  // a new bitmap section of the turned size, so its context shows the turn.
  HBITMAP turnedBitmap = nullptr;
  HDC turnedDc = nullptr;
  void* section = nullptr;
  if (m_OffscreenBitmap != nullptr) {
    section = NewOffscreenSection(height, width, turnedBitmap, turnedDc);
    if (section == nullptr) return;
  }
  ZcTypedImage<P> turned(height, width, section != nullptr ? DefaultRowBytes(height) : 0, section);
  ZcString message;
  if (!turned.CheckValid(message)) return;
  zc_whole::TurnQuarter(zc_typed::BlockAccess<P>(this), zc_typed::BlockAccess<P>(&turned), direction == 'l');
  // The image takes the new memory; the temporary takes the old, which its
  // destructor clears and frees when it was this image's own.
  std::swap(pixels, turned.pixels);
  std::swap(ownsPixels, turned.ownsPixels);
  std::swap(bufferSize, turned.bufferSize);
  std::swap(rowBytes, turned.rowBytes);
  if (section != nullptr) {
    zc_typed::ReleasePixelMemory(turned.pixels, turned.bufferSize, turned.ownsPixels, m_OffscreenBitmap,
                                 m_OffscreenDc);
    turned.pixels = nullptr;
    m_OffscreenBitmap = turnedBitmap;
    m_OffscreenDc = turnedDc;
  }
  m_Width = height;
  m_Height = width;
  InitRegion();
  MarkPixelsChanged();
}


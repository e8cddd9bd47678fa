#pragma once
// The tiled image's side of the operations' storage seam (the one-block
// image's is image/typed/ZcPixelAccess.h): the same shape, so the typed
// operation templates run on tiles unchanged.
//
// A row loads through the tile holding the column (an absent tile reads as
// the image's background pixel) and stores through the tile it makes on
// first write, so an operation makes exactly the tiles of the pixels it
// writes. A row keeps the last present tile it met: a run of columns finds
// its tile once per 128 pixels. Absent tiles are not kept, since a store
// through another row of the same image may make them meanwhile; present
// tiles stay where they are until the image is cleared.

#include <algorithm>
#include <cstdint>

#include "image/tiled/ZcImageTiled.h"
#include "image/tiled/ZcTileStore.h"
#include "image/typed/ZcPixelAccess.h"

namespace zc_tiled {

template <typename P>
class TiledRow {
 public:
  using Traits = ZcPixelTraits<P>;
  TiledRow(ZcImageTiled<P>* image, int32_t y)
      : m_Image(image), m_Y(y), m_RowIndex((y & (ZcTileStore::kTileSize - 1)) << ZcTileStore::kTileShift) {}

  P Load(int32_t x) const {
    const uint8_t* tile = Present(x);
    return tile != nullptr ? Traits::Load(tile, Index(x)) : m_Image->Background();
  }
  void Store(int32_t x, const P& pixel) const { StoreThrough<&ZcImageTiled<P>::GetTileForWrite>(x, pixel); }
  // Store for a walk that loads pixels and stores back those it changes:
  // a tile the store makes starts as the background, so the tile's other
  // pixels read after it as they did before (GetTileForUpdate).
  void Update(int32_t x, const P& pixel) const { StoreThrough<&ZcImageTiled<P>::GetTileForUpdate>(x, pixel); }
  // Columns `from` to `to` (inclusive) all take `pixel`: one tile look-up
  // per tile the run crosses, then the tile's memory directly.
  void StoreRun(int32_t from, int32_t to, const P& pixel) const {
    ForTileRuns(from, to, [&](int32_t x, int32_t count) {
      m_Tile = m_Image->GetTileForWrite(x, m_Y);
      m_Column = x >> ZcTileStore::kTileShift;
      if (m_Tile != nullptr) {
        const int32_t at = Index(x);
        for (int32_t i = 0; i < count; ++i) Traits::Store(m_Tile, at + i, pixel);
      }
    });
  }
  // Columns `from` to `to` (inclusive) as runs within one tile each, left to
  // right: `visit(x, count, run)` with run.Load(0) the pixel of column x in
  // its tile, made when absent (see TiledAccess::PrepareUpdate). Runs whose
  // tile cannot be had are passed over, their writes dropped as a store's.
  template <typename Visit>
  void UpdateRuns(int32_t from, int32_t to, Visit visit) const {
    ForTileRuns(from, to, [&](int32_t x, int32_t count) {
      if (uint8_t* tile = m_Image->GetTileForWrite(x, m_Y)) visit(x, count, zc_typed::PixelRun<P>(tile, Index(x)));
    });
  }
  // The same for walks that only load; an absent tile's run reads as the
  // image's background pixel.
  template <typename Visit>
  void ReadRuns(int32_t from, int32_t to, Visit visit) const {
    ForTileRuns(from, to, [&](int32_t x, int32_t count) {
      if (const uint8_t* tile = m_Image->TileIndex(x, m_Y)) {
        visit(x, count, zc_typed::PixelRun<P, const uint8_t>(tile, Index(x)));
      } else {
        uint8_t background[ZcTileStore::kTileSize * Traits::kBytesPerPixel];
        for (int32_t i = 0; i < count; ++i) Traits::Store(background, i, m_Image->Background());
        visit(x, count, zc_typed::PixelRun<P, const uint8_t>(background, 0));
      }
    });
  }
  // `count` pixels from column `from` of `source` to column `to` of this
  // row; from the right end when the runs overlap that way.
  void MoveFrom(const TiledRow& source, int32_t from, int32_t to, int32_t count) const {
    if (to > from && source.m_Image == m_Image && source.m_Y == m_Y) {
      for (int32_t i = count - 1; i >= 0; --i) Store(to + i, source.Load(from + i));
    } else {
      for (int32_t i = 0; i < count; ++i) Store(to + i, source.Load(from + i));
    }
  }

 private:
  // Columns `from` to `to` (inclusive) cut where a tile ends: `each(x,
  // count)` for every run, left to right.
  template <typename Each>
  static void ForTileRuns(int32_t from, int32_t to, Each each) {
    for (int32_t x = from; x <= to;) {
      const int32_t end = std::min(to, x | (ZcTileStore::kTileSize - 1));
      each(x, end - x + 1);
      if (end == to) break;
      x = end + 1;
    }
  }
  int32_t Index(int32_t x) const { return m_RowIndex | (x & (ZcTileStore::kTileSize - 1)); }
  const uint8_t* Present(int32_t x) const {
    const int32_t column = x >> ZcTileStore::kTileShift;
    if (m_Tile == nullptr || column != m_Column) {
      m_Tile = const_cast<uint8_t*>(m_Image->TileIndex(x, m_Y));
      m_Column = column;
    }
    return m_Tile;
  }
  // A store through the tile `GetTile` hands out for column x, looked up
  // once per tile a walk crosses; dropped where the store cannot hold it.
  template <uint8_t* (ZcImageTiled<P>::*GetTile)(int32_t, int32_t)>
  void StoreThrough(int32_t x, const P& pixel) const {
    const int32_t column = x >> ZcTileStore::kTileShift;
    if (m_Tile == nullptr || column != m_Column) {
      m_Tile = (m_Image->*GetTile)(x, m_Y);
      m_Column = column;
    }
    if (m_Tile != nullptr) Traits::Store(m_Tile, Index(x), pixel);
  }

  ZcImageTiled<P>* m_Image;
  int32_t m_Y;
  int32_t m_RowIndex;
  mutable int32_t m_Column = 0;
  mutable uint8_t* m_Tile = nullptr;
};

// One column of a tiled image, for walks down the rows: it keeps the last
// present tile it met, so a run of rows finds its tile once per 128 pixels.
template <typename P>
class TiledColumn {
 public:
  using Traits = ZcPixelTraits<P>;
  TiledColumn(const ZcImageTiled<P>* image, int32_t x) : m_Image(image), m_X(x) {}

  P Load(int32_t y) const {
    const int32_t band = y >> ZcTileStore::kTileShift;
    if (m_Tile == nullptr || band != m_Band) {
      m_Tile = m_Image->TileIndex(m_X, y);
      m_Band = band;
    }
    return m_Tile != nullptr ? Traits::Load(m_Tile, ZcTileStore::InTileIndex(m_X, y)) : m_Image->Background();
  }

 private:
  const ZcImageTiled<P>* m_Image;
  int32_t m_X;
  mutable int32_t m_Band = 0;
  mutable const uint8_t* m_Tile = nullptr;
};

// A tiled image's pixels, for the operation templates.
template <typename P>
class TiledAccess {
 public:
  using Pixel = P;
  using Traits = ZcPixelTraits<P>;
  using Row = TiledRow<P>;
  using Column = TiledColumn<P>;

  // Null for "no image of this class" (see Same).
  explicit TiledAccess(ZcImageTiled<P>* image) : m_Image(image) {}
  explicit operator bool() const { return m_Image != nullptr; }
  bool Is(const TiledAccess& other) const { return m_Image == other.m_Image; }

  ZcImageTiled<P>& Image() const { return *m_Image; }
  int32_t Width() const { return m_Image->m_Width; }
  int32_t Height() const { return m_Image->m_Height; }
  // Tiles are had on demand: every position the store holds has a pixel.
  bool HasPixels() const { return true; }
  // Ready for a walk that loads and stores every pixel of `area` (inside
  // the store's range): each absent tile of the area is made as the
  // background its pixels read as (GetTileForUpdate), those outside the
  // area included. The walk then lays its pixels over what they read at its
  // start, where a tile made by its own first store would show zero bytes
  // to its later pixels.
  void PrepareUpdate(const ZcRect& area) const {
    constexpr int32_t kMask = ZcTileStore::kTileSize - 1;
    for (int32_t ty = area.top & ~kMask; ty <= area.bottom; ty += ZcTileStore::kTileSize) {
      for (int32_t tx = area.left & ~kMask; tx <= area.right; tx += ZcTileStore::kTileSize) {
        m_Image->GetTileForUpdate(tx, ty);
      }
    }
  }
  // The region the drawing operations keep to.
  const ZcRect& Region() const { return m_Image->m_Region; }
  Row RowAt(int32_t y) const { return Row(m_Image, y); }
  Column ColumnAt(int32_t x) const { return Column(m_Image, x); }
  P Load(int32_t x, int32_t y) const { return m_Image->GetTiledPixel(x, y); }
  void Store(int32_t x, int32_t y, const P& pixel) const { m_Image->SetTiledPixel(pixel, x, y); }
  void Changed() const { m_Image->MarkPixelsChanged(); }

  // `source` as a tiled image of this class (the same type name).
  TiledAccess Same(ZcImage& source) const { return TiledAccess(m_Image->SameType(source)); }
  // `source` as a tiled image of this class; always readable.
  static TiledAccess Derived(ZcImage* source, bool& readable) {
    readable = true;
    return TiledAccess(dynamic_cast<ZcImageTiled<P>*>(source));
  }

 private:
  ZcImageTiled<P>* m_Image;
};

}  // namespace zc_tiled

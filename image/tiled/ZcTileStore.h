#pragma once
// ZcTileStore: the memory of a tiled image. Pixels live in square tiles of
// 128 x 128 pixels, made zero-filled when a pixel in them is first written,
// so a large or mostly empty picture costs memory only where it was painted.
//
// Tiles are found through a table of slots indexed by tile number. The
// tile column and row, folded into non-negative codes (0, -1, 1, -2, ... give
// 0, 1, 2, 3, ...), are numbered shell by shell around the origin, so the
// table of a picture near the origin stays dense in every direction. The
// table grows by doubling. The numbers of the slots that hold a tile are
// listed beside it: a picture of a few rows or columns holds a few tiles
// under numbers spread over millions of slots, and every walk over the
// tiles (freeing, copying, the table's growth) goes by the list, so it
// costs what the tiles cost, not what the table spans.
//
// Positions are bounded to -262144 .. 262143 on each axis (2048 tile columns
// and rows to each side): tile numbers stay below 2^24 and the table below
// 128 MiB. Outside the bound there is no tile: reads find none and writes
// get none, so they are dropped.
//
// Tiles and the table go through the allocation guard. A refused or missing
// block drops the write that needed it; the first such failure is shown
// ("Memory allocation failure"), later ones are not until FreeAll.
//
// Decrypted pictures live in tiled images, so every tile and the table are
// cleared before their memory is given back.

#include <cstdint>

#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"

class ZcTileStore {
 public:
  static constexpr int32_t kTileSize = 128;
  static constexpr int32_t kTileShift = 7;
  // Positions from -kPositionLimit to kPositionLimit - 1 on each axis.
  static constexpr int32_t kPositionLimit = 262144;

  // Tiles of `tileBytes` bytes each.
  explicit ZcTileStore(int64_t tileBytes) : m_TileBytes(tileBytes) {}
  ~ZcTileStore();
  ZcTileStore(const ZcTileStore&) = delete;
  ZcTileStore& operator=(const ZcTileStore&) = delete;

  static bool InRange(int64_t x, int64_t y) {
    return x >= -kPositionLimit && x < kPositionLimit && y >= -kPositionLimit && y < kPositionLimit;
  }
  // The number of the tile holding (x, y); the position must be in range.
  static uint32_t TileNumber(int32_t x, int32_t y);
  // The top-left pixel of tile number n.
  static ZcPoint TileOrigin(uint32_t n);
  // The pixel's place among the tile's 16384 pixels, rows top to bottom.
  static int32_t InTileIndex(int32_t x, int32_t y) {
    return ((y & (kTileSize - 1)) << kTileShift) | (x & (kTileSize - 1));
  }

  // The tile holding (x, y), or null when it is absent or out of range.
  uint8_t* Find(int32_t x, int32_t y) const {
    if (!InRange(x, y)) return nullptr;
    const uint32_t n = TileNumber(x, y);
    return n < m_Count ? m_Slots[n] : nullptr;
  }
  // The tile holding (x, y), made zero-filled (and the table grown) when it
  // is absent; null out of range or when the memory cannot be had.
  uint8_t* ForWrite(int32_t x, int32_t y);
  // Clears and frees every tile; the slot count becomes 0, the table's
  // capacity stays. Failures are shown again afterwards.
  void FreeAll();
  // This store becomes a copy of `other` (same slot count, each tile
  // copied). False, with this store emptied, when a block cannot be had.
  bool CopyFrom(const ZcTileStore& other);
  // The two stores exchange their tiles; both hold tiles of one size.
  void Swap(ZcTileStore& other);

  uint32_t SlotCount() const { return m_Count; }
  uint32_t Capacity() const { return m_Capacity; }
  // The tile in slot n (below the slot count), null for an empty slot.
  uint8_t* Slot(uint32_t n) const { return m_Slots[n]; }
  int64_t TileBytes() const { return m_TileBytes; }
  // The smallest rectangle holding the origin point (0, 0) and every
  // present tile whole; (0, 0, -1, -1) without tiles.
  ZcRect AllocatedBounds() const;

 private:
  // A zero-filled block of `bytes`, or null after the failure is shown (once).
  uint8_t* NewBlock(int64_t bytes);
  static void FreeBlock(uint8_t* block, int64_t bytes);
  // A zero-filled tile starting on a 64-byte line, so that a tile row of
  // whole lines shares none with its neighbours and copies between tiles
  // run line to line (the memory's own blocks start 8 bytes past a line).
  uint8_t* NewTile();
  void FreeTile(uint8_t* tile);
  static constexpr int64_t kLineBytes = 64;
  // Slots up to number n exist (empty ones added); false when the table
  // cannot grow.
  bool Reach(uint32_t n);
  // Gives slot n the tile, listing it; false (the tile freed) when the list
  // cannot grow.
  bool Place(uint32_t n, uint8_t* tile);

  int64_t m_TileBytes;
  uint8_t** m_Slots = nullptr;
  uint32_t m_Count = 0;
  uint32_t m_Capacity = 0;
  // The numbers of the slots that hold a tile, in the order made.
  uint32_t* m_Held = nullptr;
  uint32_t m_HeldCount = 0;
  uint32_t m_HeldCapacity = 0;
  bool m_FailureShown = false;
};

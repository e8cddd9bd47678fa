/*
 * Keeps tiles in separately allocated blocks, found through a slot table and listed in m_Held. A
 * first write runs from ForWrite to Reach, which grows the table, then NewTile, then Place, which
 * fills slot and list together. The rest leans on one invariant: a slot is non-null exactly when
 * its number stands once in m_Held. FreeAll, CopyFrom and the table's growth walk only that list,
 * so a tile missing from it would be leaked or lost.
 */
#include "image/tiled/ZcTileStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/ZcMemory.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"

namespace {

// 0, -1, 1, -2, 2, ... become 0, 1, 2, 3, 4, ...
uint32_t Fold(int32_t t) { return t >= 0 ? 2u * static_cast<uint32_t>(t) : 2u * static_cast<uint32_t>(-t) - 1u; }
// Undoes Fold: code 4 gives 2, code 3 gives -(4 / 2) = -2.
int32_t Unfold(uint32_t code) {
  return (code & 1u) == 0 ? static_cast<int32_t>(code / 2) : -static_cast<int32_t>((code + 1) / 2);
}

}  // namespace

ZcTileStore::~ZcTileStore() {
  // FreeAll empties every slot it frees: the table holds nothing to clear.
  FreeAll();
  ZcMemory::Free(m_Slots);
  FreeBlock(reinterpret_cast<uint8_t*>(m_Held), static_cast<int64_t>(m_HeldCapacity) * sizeof(uint32_t));
  m_Slots = nullptr;
}

uint32_t ZcTileStore::TileNumber(int32_t x, int32_t y) {
  // The shift rounds down, so x = -1 lands in column -1; a division would give 0 and merge it with
  // the column right of the origin.
  const uint32_t u = Fold(x >> kTileShift);
  const uint32_t v = Fold(y >> kTileShift);
  // Shell k, the larger code, owns numbers k * k to k * k + 2k. Pixel (-1, 130) is column -1, row
  // 1, so u = 1, v = 2 and the number is 4 + 2 + 1 + 1 = 8.
  return u >= v ? u * u + v : v * v + v + 1 + u;
}

ZcPoint ZcTileStore::TileOrigin(uint32_t n) {
  uint32_t k = static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
  // The square root of a large number may land one off in floating point.
  while (k * k > n) --k;
  while ((k + 1) * (k + 1) <= n) ++k;
  // For n = 8, k is 2 and rest 4, past k, so u = 4 - 2 - 1 = 1 and v = 2: origin (-128, 128).
  const uint32_t rest = n - k * k;
  const uint32_t u = rest <= k ? k : rest - k - 1;
  const uint32_t v = rest <= k ? rest : k;
  return ZcPoint(Unfold(u) * kTileSize, Unfold(v) * kTileSize);
}

uint8_t* ZcTileStore::NewBlock(int64_t bytes) {
  const ZcAllocationVerdict verdict = ZcJudgeAllocation(bytes, kZcUnknownInput);
  uint8_t* block = verdict == ZcAllocationVerdict::kAllowed ? static_cast<uint8_t*>(ZcMemory::Alloc(bytes)) : nullptr;
  if (block == nullptr && !m_FailureShown) {
    m_FailureShown = true;
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kMemory), ZcString(), 1);
  }
  return block;
}

// `bytes` must be the size the block was allocated with, since all of it is wiped before release.
void ZcTileStore::FreeBlock(uint8_t* block, int64_t bytes) {
  if (block == nullptr) return;
  ZcSecureZero(block, static_cast<size_t>(bytes));
  ZcMemory::Free(block);
}

uint8_t* ZcTileStore::NewTile() {
  uint8_t* block = NewBlock(m_TileBytes + kLineBytes);
  // A block 8 bytes past a line moves on by 56; one already on a line moves by a full 64, so the
  // byte before the tile always lies inside the block.
  if (block == nullptr) return nullptr;
  // 1 to 64 bytes in: the byte before the tile keeps how far, for FreeTile.
  uint8_t* tile = block + (kLineBytes - (reinterpret_cast<uintptr_t>(block) & (kLineBytes - 1)));
  tile[-1] = static_cast<uint8_t>(tile - block);
  return tile;
}

void ZcTileStore::FreeTile(uint8_t* tile) {
  if (tile == nullptr) return;
  FreeBlock(tile - tile[-1], m_TileBytes + kLineBytes);
}

bool ZcTileStore::Reach(uint32_t n) {
  if (n < m_Count) return true;
  if (n >= m_Capacity) {
    // Doubles until n fits: n = 5 on an empty store goes 1, 2, 4, 8. Only pointers move to the new
    // table, so tile addresses already handed out stay valid.
    uint32_t capacity = m_Capacity == 0 ? 1 : m_Capacity;
    while (capacity <= n) capacity *= 2;
    const int64_t bytes = static_cast<int64_t>(capacity) * sizeof(uint8_t*);
    auto** slots = reinterpret_cast<uint8_t**>(NewBlock(bytes));
    if (slots == nullptr) return false;
    for (uint32_t i = 0; i < m_HeldCount; ++i) {
      slots[m_Held[i]] = m_Slots[m_Held[i]];
      m_Slots[m_Held[i]] = nullptr;
    }
    // Emptied of its tiles, the old table holds nothing to clear.
    ZcMemory::Free(m_Slots);
    m_Slots = slots;
    m_Capacity = capacity;
  }
  // The new slots are empty: the table's memory came zero-filled and
  // FreeAll empties the slots it frees.
  m_Count = n + 1;
  return true;
}

// Takes over the tile even on failure. Slot n must exist and be empty: a filled one would lose its
// tile and be listed twice.
bool ZcTileStore::Place(uint32_t n, uint8_t* tile) {
  if (m_HeldCount == m_HeldCapacity) {
    const uint32_t capacity = m_HeldCapacity == 0 ? 16 : 2 * m_HeldCapacity;
    auto* held = reinterpret_cast<uint32_t*>(NewBlock(static_cast<int64_t>(capacity) * sizeof(uint32_t)));
    if (held == nullptr) {
      FreeTile(tile);
      return false;
    }
    if (m_HeldCount > 0) ZcMemory::CopyBytes(held, m_Held, static_cast<int64_t>(m_HeldCount) * sizeof(uint32_t));
    FreeBlock(reinterpret_cast<uint8_t*>(m_Held), static_cast<int64_t>(m_HeldCapacity) * sizeof(uint32_t));
    m_Held = held;
    m_HeldCapacity = capacity;
  }
  m_Held[m_HeldCount++] = n;
  m_Slots[n] = tile;
  return true;
}

uint8_t* ZcTileStore::ForWrite(int32_t x, int32_t y) {
  // Must come before TileNumber, which doesn't check its position.
  if (!InRange(x, y)) return nullptr;
  const uint32_t n = TileNumber(x, y);
  if (n < m_Count && m_Slots[n] != nullptr) return m_Slots[n];
  if (!Reach(n)) return nullptr;
  uint8_t* tile = NewTile();
  if (tile == nullptr || !Place(n, tile)) return nullptr;
  return tile;
}

void ZcTileStore::FreeAll() {
  for (uint32_t i = 0; i < m_HeldCount; ++i) {
    FreeTile(m_Slots[m_Held[i]]);
    m_Slots[m_Held[i]] = nullptr;
  }
  m_HeldCount = 0;
  m_Count = 0;
  m_FailureShown = false;
}

bool ZcTileStore::CopyFrom(const ZcTileStore& other) {
  if (&other == this) return true;
  // A tile both stores hold is written over where it lies; only the tiles
  // the other lacks go, and only those this one lacks are made.
  uint32_t kept = 0;
  // Compacts the list in place: `kept` never passes i, so no entry is overwritten before it is
  // read.
  for (uint32_t i = 0; i < m_HeldCount; ++i) {
    const uint32_t n = m_Held[i];
    if (n < other.m_Count && other.m_Slots[n] != nullptr) {
      m_Held[kept++] = n;
      continue;
    }
    FreeTile(m_Slots[n]);
    m_Slots[n] = nullptr;
  }
  m_HeldCount = kept;
  // Every tile kept lies below other.m_Count and the slots above are already empty, so lowering
  // the count hides none.
  m_Count = std::min(m_Count, other.m_Count);
  m_FailureShown = false;
  if (other.m_Count == 0) return true;
  if (!Reach(other.m_Count - 1)) {
    FreeAll();
    return false;
  }
  for (uint32_t i = 0; i < other.m_HeldCount; ++i) {
    const uint32_t n = other.m_Held[i];
    if (m_Slots[n] == nullptr) {
      uint8_t* tile = NewTile();
      if (tile == nullptr || !Place(n, tile)) {
        // Place has already freed the tile it couldn't list; FreeAll releases those that were
        // placed.
        FreeAll();
        return false;
      }
    }
    // Copies this store's tile size from the other's block, so both stores must use the same size.
    ZcMemory::CopyBytes(m_Slots[n], other.m_Slots[n], m_TileBytes);
  }
  return true;
}

ZcRect ZcTileStore::AllocatedBounds() const {
  ZcRect bounds(0, 0, -1, -1);
  for (uint32_t i = 0; i < m_HeldCount; ++i) {
    const uint32_t n = m_Held[i];
    const ZcPoint origin = TileOrigin(n);
    bounds.IncludePoint(origin);
    // Corners are inclusive: the tile at (-128, 128) reaches to (-1, 255).
    bounds.IncludePoint(ZcPoint(origin.x + kTileSize - 1, origin.y + kTileSize - 1));
  }
  return bounds;
}

void ZcTileStore::Swap(ZcTileStore& other) {
  // The tile size travels with the tiles because FreeTile computes the block's length from it.
  std::swap(m_TileBytes, other.m_TileBytes);
  std::swap(m_Slots, other.m_Slots);
  std::swap(m_Count, other.m_Count);
  std::swap(m_Capacity, other.m_Capacity);
  std::swap(m_Held, other.m_Held);
  std::swap(m_HeldCount, other.m_HeldCount);
  std::swap(m_HeldCapacity, other.m_HeldCapacity);
  std::swap(m_FailureShown, other.m_FailureShown);
}

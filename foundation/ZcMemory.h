#pragma once
// ZcMemory: the framework's allocator for large raw blocks (pixel buffers,
// codec work areas, tables read from files) and its byte-copy, fill and
// compare routines.
//
// Every block handed out is framed by a head record and a tail tag:
//
//   offset 0      head tag: 'ALst' (platform global memory) or 'NMst' (heap)
//   offset 4      n, the size asked for, 32-bit
//   offset 8      the caller's block, r = n rounded up to a multiple of 4
//   offset 8 + r  tail tag 'ALen'
//   offset 12 + r heap blocks only: the first four bytes of the caller's label
//
// Tags are four-character codes (first character in the high byte) stored
// little-endian, so a memory dump reads "tsLA". Free checks the frame and
// refuses, silently, anything that does not carry it intact (an overrun of
// the block's end, a foreign pointer, a second free), then marks the frame
// 'FRst' / 'FRen' before the memory goes back.
//
// Blocks are zero-filled, so nothing left in memory can reach a file or the
// screen. Sizes above kMaxBlockSize are refused at allocation, because Free
// would never give such a block back. Before allocating a size read from
// outside, check it with ZcCheckAllocation (foundation/ZcSizeGuard.h).
//
// The copies run forward, first byte to last: where source and destination
// overlap, only a destination that starts before the source copies faithfully.

#include <cstdint>

#include "foundation/ZcFourCC.h"

// Which allocator a block came from.
enum class ZcBlockOrigin : int32_t {
  kNone = 0,  // not a live guarded block
  kGlobal,    // platform global memory (ZcMemory::Alloc)
  kHeap,      // runtime heap (ZcMemory::AllocWithTag)
};

class ZcMemory {
 public:
  static constexpr uint32_t kFrameworkHead = ZcFourCC("ALst");
  static constexpr uint32_t kRuntimeHead = ZcFourCC("NMst");
  static constexpr uint32_t kTail = ZcFourCC("ALen");
  static constexpr uint32_t kFreedHead = ZcFourCC("FRst");
  static constexpr uint32_t kFreedTail = ZcFourCC("FRen");
  // The largest block size the frame accepts.
  static constexpr int64_t kMaxBlockSize = 400000000;
  // Bytes between the start of an allocation and the caller's block.
  static constexpr int64_t kHeadBytes = 8;

  // n rounded up to a multiple of 4: the bytes between head and tail.
  static constexpr int64_t RoundedSize(int64_t n) { return (n + 3) & ~static_cast<int64_t>(3); }

  // A zero-filled block of n bytes from the platform's global memory; null
  // when n is negative or above kMaxBlockSize or the platform refuses.
  static void* Alloc(int64_t n);
  // The same from the runtime heap, with the first four bytes of `label`
  // (fewer when it is shorter; the rest zero) kept behind the tail.
  static void* AllocWithTag(int64_t n, const char* label);
  // Checks and frees a block from either allocation; a null block or one
  // whose frame is not intact is left alone. Always returns null, so callers
  // can write `block = ZcMemory::Free(block)`.
  static void* Free(void* block);
  // The check and marking step of Free without giving the memory back: when
  // the frame is intact, writes the freed tags and says which allocator the
  // block came from; otherwise changes nothing and answers kNone.
  static ZcBlockOrigin Retire(void* block);

  // Copies n bytes forward in groups of eight (two 32-bit words each), then
  // byte by byte. Copy and CopyForward are the same copy.
  static void CopyBytes(void* destination, const void* source, int64_t n);
  static void Copy(void* destination, const void* source, int64_t n) { CopyBytes(destination, source, n); }
  static void CopyForward(void* destination, const void* source, int64_t n) { CopyBytes(destination, source, n); }
  // True when the n bytes from a and the n bytes from b share any byte.
  static bool RangesOverlap(const void* a, const void* b, int64_t n);
  // Copies n bytes one by one, first to last.
  static void MoveBytes(void* destination, const void* source, int64_t n);
  // Fills n bytes with the value's four bytes in memory order, repeated.
  static void Fill32(void* destination, uint32_t value, int64_t n);
  // Groups of eight bytes get the value twice; the last n mod 8 bytes get its
  // low byte.
  static void Set(void* destination, uint32_t value, int64_t n);
  // Copies source with its NUL, stopping after max bytes (then no NUL).
  static char* CopyString(char* destination, const char* source, int64_t max);
  // Appends source at the first NUL among destination's first max bytes
  // (nothing when there is none), copying while the position stays below max.
  static char* AppendString(char* destination, const char* source, int64_t max);
  // True when the first n bytes of a and b are not all equal.
  static bool Differs(const void* a, const void* b, int64_t n);

  // n zero-filled bytes from the runtime's array allocation, unguarded; null
  // for a negative n or when refused. Give them back with RawFree only.
  static uint8_t* RawAlloc(int64_t n);
  static void RawFree(uint8_t* bytes);
};

// The value that stands for "no tag" in the Bezier point and curve types.
constexpr uint32_t kNoTag = 0;

/*
 * Hands out zero-filled raw blocks inside a tagged frame and takes them back only after checking
 * that frame, beside plain byte copy, fill, string and compare loops. Alloc and AllocWithTag both
 * lay the frame through Frame; Free passes the block to Retire, whose answer, read from the head
 * tag, picks GlobalFree or std::free. The only record of a block is its own frame, as no list of
 * blocks is kept. RawAlloc and RawFree stand apart and use no frame.
 */
#include "foundation/ZcMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/win32/Kernel32.h"

namespace {

// Tags and sizes are stored little-endian whatever the machine.
void StoreLE32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t LoadLE32(const uint8_t* at) {
  // Each byte is widened to 32 unsigned bits before its shift; a byte promoted to int and shifted
  // by 24 could reach the sign bit.
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
         (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

bool AcceptableSize(int64_t n) { return n >= 0 && n <= ZcMemory::kMaxBlockSize; }

// Writes head, size and tail around the caller's block; returns the block.
void* Frame(uint8_t* allocation, uint32_t head, int64_t n) {
  // For n = 10 the rounded size is 12, so the tail lands at offset 8 + 12 = 20. The size fits its
  // 32 bits because both callers have passed n through AcceptableSize.
  StoreLE32(allocation, head);
  StoreLE32(allocation + 4, static_cast<uint32_t>(n));
  StoreLE32(allocation + ZcMemory::kHeadBytes + ZcMemory::RoundedSize(n), ZcMemory::kTail);
  return allocation + ZcMemory::kHeadBytes;
}

}  // namespace

bool ZcMemory::RangesOverlap(const void* a, const void* b, int64_t n) {
  const uintptr_t x = reinterpret_cast<uintptr_t>(a);
  const uintptr_t y = reinterpret_cast<uintptr_t>(b);
  const uintptr_t count = static_cast<uintptr_t>(n);
  // Both ranges are half-open, so neighbours do not overlap: with n = 8, addresses 100 and 108
  // fail at 108 < 108.
  return x < y + count && y < x + count;
}

void* ZcMemory::Alloc(int64_t n) {
  if (!AcceptableSize(n)) return nullptr;
  // The 12 extra bytes hold the head tag, the size and the tail tag. GPTR memory is fixed, so the
  // handle is the address itself. A size of 0 still gives a framed, empty block.
  HGLOBAL handle = GlobalAlloc(GPTR, static_cast<SIZE_T>(RoundedSize(n) + 12));
  if (!handle) return nullptr;
  return Frame(static_cast<uint8_t*>(handle), kFrameworkHead, n);
}

void* ZcMemory::AllocWithTag(int64_t n, const char* label) {
  if (!AcceptableSize(n)) return nullptr;
  const int64_t r = RoundedSize(n);
  auto* allocation = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(r + 16), 1));
  if (!allocation) return nullptr;
  // Labels are short texts such as "TagD"; a shorter one is not read past its NUL.
  for (int i = 0; label && i < 4 && label[i] != '\0'; ++i) allocation[12 + r + i] = static_cast<uint8_t>(label[i]);
  return Frame(allocation, kRuntimeHead, n);
}

ZcBlockOrigin ZcMemory::Retire(void* block) {
  if (!block) return ZcBlockOrigin::kNone;
  uint8_t* head = static_cast<uint8_t*>(block) - kHeadBytes;
  const uint32_t n = LoadLE32(head + 4);
  // The stored size is tested before it is used to find the tail; a damaged one could send that
  // read far outside the block.
  if (n > kMaxBlockSize) return ZcBlockOrigin::kNone;
  const uint32_t headTag = LoadLE32(head);
  if (headTag != kFrameworkHead && headTag != kRuntimeHead) return ZcBlockOrigin::kNone;
  uint8_t* tail = head + kHeadBytes + RoundedSize(n);
  if (LoadLE32(tail) != kTail) return ZcBlockOrigin::kNone;
  StoreLE32(head, kFreedHead);
  StoreLE32(tail, kFreedTail);
  return headTag == kFrameworkHead ? ZcBlockOrigin::kGlobal : ZcBlockOrigin::kHeap;
}

void* ZcMemory::Free(void* block) {
  void* allocation = block ? static_cast<uint8_t*>(block) - kHeadBytes : nullptr;
  // Retire overwrites the head tag, so its return value is the only record left of which allocator
  // must take the memory.
  switch (Retire(block)) {
    case ZcBlockOrigin::kGlobal:
      GlobalFree(allocation);
      break;
    case ZcBlockOrigin::kHeap:
      std::free(allocation);
      break;
    case ZcBlockOrigin::kNone:
      break;
  }
  return nullptr;
}

void ZcMemory::CopyBytes(void* destination, const void* source, int64_t n) {
  if (n <= 0) return;
  if (!RangesOverlap(destination, source, n)) {
    std::memcpy(destination, source, static_cast<size_t>(n));
    return;
  }
  // Overlapping ranges get exactly the forward word-pair copy, so the result
  // does not depend on how memcpy happens to be written.
  auto* d = static_cast<uint8_t*>(destination);
  const auto* s = static_cast<const uint8_t*>(source);
  int64_t i = 0;
  // Each word is stored before the next is loaded, so a destination 4 bytes after the source
  // repeats the first word: ABCDEFGH arrives as ABCDABCD.
  for (; i + 8 <= n; i += 8) {
    uint32_t word;
    std::memcpy(&word, s + i, 4);
    std::memcpy(d + i, &word, 4);
    std::memcpy(&word, s + i + 4, 4);
    std::memcpy(d + i + 4, &word, 4);
  }
  for (; i < n; ++i) d[i] = s[i];
}

void ZcMemory::MoveBytes(void* destination, const void* source, int64_t n) {
  auto* d = static_cast<uint8_t*>(destination);
  const auto* s = static_cast<const uint8_t*>(source);
  for (int64_t i = 0; i < n; ++i) d[i] = s[i];
}

void ZcMemory::Fill32(void* destination, uint32_t value, int64_t n) {
  uint8_t pattern[4];
  StoreLE32(pattern, value);
  auto* d = static_cast<uint8_t*>(destination);
  // The pattern counts from the destination's first byte, whatever its alignment: 0x11223344 over
  // 6 bytes gives 44 33 22 11 44 33.
  for (int64_t i = 0; i < n; ++i) d[i] = pattern[i & 3];
}

void ZcMemory::Set(void* destination, uint32_t value, int64_t n) {
  if (n <= 0) return;
  // Clearing the low three bits rounds down to a multiple of 8: n = 13 gives 8 bytes of pattern,
  // then 5 of the low byte.
  const int64_t grouped = n & ~static_cast<int64_t>(7);
  Fill32(destination, value, grouped);
  std::memset(static_cast<uint8_t*>(destination) + grouped, static_cast<uint8_t>(value),
              static_cast<size_t>(n - grouped));
}

char* ZcMemory::CopyString(char* destination, const char* source, int64_t max) {
  for (int64_t i = 0; i < max; ++i) {
    destination[i] = source[i];
    if (source[i] == '\0') break;
  }
  return destination;
}

char* ZcMemory::AppendString(char* destination, const char* source, int64_t max) {
  int64_t position = 0;
  while (position < max && destination[position] != '\0') ++position;
  if (position >= max) return destination;  // no NUL to append at
  // The limit counts from the destination's start, not from the bytes appended: with "ab" in place
  // and max 5, "cdef" adds c, d and e.
  for (int64_t i = 0; position < max; ++i, ++position) {
    destination[position] = source[i];
    if (source[i] == '\0') break;
  }
  return destination;
}

bool ZcMemory::Differs(const void* a, const void* b, int64_t n) {
  // Testing n first keeps a negative length from becoming a huge size_t; zero or fewer bytes count
  // as equal.
  return n > 0 && std::memcmp(a, b, static_cast<size_t>(n)) != 0;
}

uint8_t* ZcMemory::RawAlloc(int64_t n) {
  if (n < 0) return nullptr;
  return new (std::nothrow) uint8_t[static_cast<size_t>(n)]();
}

void ZcMemory::RawFree(uint8_t* bytes) { delete[] bytes; }

#include "foundation/ZcSecureZero.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/SecureZero.h"

namespace {

// How deep below its caller ZcClearStackBelow overwrites the stack: far
// more than a cipher call and a dynamic symbol lookup use.
constexpr size_t kClearedStackBytes = 16 * 1024;

// In front of each clearing block: its size, in a head as large as malloc's
// alignment, so the caller's part keeps that alignment.
constexpr size_t kClearingHead = alignof(std::max_align_t);

}  // namespace

// One clearing for the whole program, the platform's: the compiler may not
// take it as a dead store although the block is freed next.
void ZcSecureZero(void* data, size_t size) { ZkSecureZero(data, size); }

void ZcClearSecretText(ZcString& text) { text.Clear(); }

namespace {

void* ClearingBlock(size_t size, bool zeroed) {
  if (size > SIZE_MAX - kClearingHead) return nullptr;
  auto* block = static_cast<unsigned char*>(zeroed ? std::calloc(kClearingHead + size, 1)
                                                   : std::malloc(kClearingHead + size));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  return block + kClearingHead;
}

}  // namespace

void* ZcClearingAlloc(size_t size) { return ClearingBlock(size, false); }

void* ZcClearingAllocZeroed(size_t size) { return ClearingBlock(size, true); }

void ZcClearingFree(void* data, void (*clear)(void*, size_t)) {
  if (data == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(data) - kClearingHead;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  clear(data, size);
  ZcSecureZero(block, kClearingHead);
  std::free(block);
}

// Never inlined: its frame must lie below its caller's.
__attribute__((noinline)) void ZcClearStackBelow() {
  unsigned char area[kClearedStackBytes];
  ZcSecureZero(area, sizeof area);
}

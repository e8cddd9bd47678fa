#include "platform/kernel/GlobalMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "platform/win32/Kernel32.h"

namespace {

struct GlobalBlock {
  void* data = nullptr;
  SIZE_T size = 0;
  uint32_t locks = 0;
  bool movable = false;
  size_t mappedBytes = 0;  // non-zero: mapped memory, given back with munmap
};

// Every live block by its handle. A fixed block's handle is its address; a
// movable block's handle is the address of its record, so the two never mix.
// Looking every handle up means a foreign or freed handle is refused rather
// than trusted. The table is never destroyed: blocks may be freed by other
// objects' destructors at exit, and blocks still held then stay reachable.
std::unordered_map<HGLOBAL, std::unique_ptr<GlobalBlock>>& Blocks() {
  static auto* blocks = new std::unordered_map<HGLOBAL, std::unique_ptr<GlobalBlock>>();
  return *blocks;
}

GlobalBlock* Find(HGLOBAL handle) {
  auto& blocks = Blocks();
  const auto it = blocks.find(handle);
  return it == blocks.end() ? nullptr : it->second.get();
}

}  // namespace

void* ZkMapZeroed(size_t bytes, size_t& mappedBytes) {
  mappedBytes = 0;
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kZkHugePageBytes) return nullptr;
  const size_t rounded = (bytes + kZkHugePageBytes - 1) / kZkHugePageBytes * kZkHugePageBytes;
  // Mapped a huge page longer and trimmed to a huge-page boundary, so that
  // every 2 MB of the block can be one huge page (not every kernel aligns
  // large mappings itself).
  const size_t length = rounded + kZkHugePageBytes;
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapping);
  const uintptr_t aligned = (start + kZkHugePageBytes - 1) / kZkHugePageBytes * kZkHugePageBytes;
  if (aligned != start) munmap(mapping, aligned - start);
  if (const size_t tail = start + length - (aligned + rounded); tail != 0) {
    munmap(reinterpret_cast<void*>(aligned + rounded), tail);
  }
  void* data = reinterpret_cast<void*>(aligned);
  madvise(data, rounded, MADV_HUGEPAGE);  // only advice: ordinary pages serve as well
  mappedBytes = rounded;
  return data;
}

void ZkUnmapZeroed(void* data, size_t mappedBytes) {
  if (data != nullptr && mappedBytes != 0) munmap(data, mappedBytes);
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // Zero-filled whatever the flags say; one byte at least so a block of 0
  // bytes still has an address of its own.
  size_t mappedBytes = 0;
  void* data =
      bytes >= kZkMappedBlockBytes ? ZkMapZeroed(bytes, mappedBytes) : std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto block = std::make_unique<GlobalBlock>();
  block->data = data;
  block->size = bytes;
  block->mappedBytes = mappedBytes;
  block->movable = (flags & GMEM_MOVEABLE) != 0;
  HGLOBAL handle = block->movable ? static_cast<HGLOBAL>(block.get()) : data;
  Blocks().emplace(handle, std::move(block));
  return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
  GlobalBlock* block = Find(handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (block->movable) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  GlobalBlock* block = Find(handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks > 0) --block->locks;
  if (block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  auto& blocks = Blocks();
  const auto it = blocks.find(handle);
  if (it == blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
  }
  const GlobalBlock& block = *it->second;
  if (block.mappedBytes != 0) {
    ZkUnmapZeroed(block.data, block.mappedBytes);
  } else {
    std::free(block.data);
  }
  blocks.erase(it);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  GlobalBlock* block = Find(handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

size_t ZkLiveGlobalBlocks() { return Blocks().size(); }

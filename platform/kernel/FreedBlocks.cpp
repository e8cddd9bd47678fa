#include "platform/kernel/FreedBlocks.h"

#include <string.h>

#include <atomic>

// Whether AddressSanitizer builds this file, whose allocator replaces the C
// library's: GCC says so by __SANITIZE_ADDRESS__, clang (the fuzz build)
// only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZK_ADDRESS_SANITIZER)
// The sanitizer allocator's own calls (GCC ships no header of them).
extern "C" {
int __sanitizer_get_ownership(const volatile void* pointer);
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#else
#include <malloc.h>

// glibc's allocator under the names it exports beside malloc's: the free()
// and realloc() below stand in for the C library's (its own calls reach
// them too) and hand each block on to these. They need nothing set up, so
// the first free of the dynamic loader, before any constructor, is served.
extern "C" {
void __libc_free(void* pointer);
void* __libc_malloc(size_t size);
void* __libc_realloc(void* pointer, size_t size);
}
#endif

namespace {

// Constant-initialised: read by frees made before any constructor runs.
std::atomic<ZkFreedBlockLook> g_AsFreed{nullptr};
std::atomic<ZkFreedBlockLook> g_AsHandedOn{nullptr};

// Overwrites the `size` bytes of `block`, which is about to go back to the
// allocator, telling the looks on either side.
void Clear(void* block, size_t size) {
  if (const ZkFreedBlockLook look = g_AsFreed.load(std::memory_order_acquire)) look(block, size);
  explicit_bzero(block, size);
  if (const ZkFreedBlockLook look = g_AsHandedOn.load(std::memory_order_acquire)) look(block, size);
}

}  // namespace

extern "C" void ZkLookAtFreedBlocks(ZkFreedBlockLook asFreed, ZkFreedBlockLook asHandedOn) {
  g_AsFreed.store(asFreed, std::memory_order_release);
  g_AsHandedOn.store(asHandedOn, std::memory_order_release);
}

#if defined(ZK_ADDRESS_SANITIZER)

// Called by the sanitizer's allocator with each block it frees (free,
// delete, and the old block of a realloc, which always moves there), the
// block still the caller's. A pointer it does not hold (a double free,
// which it then reports) is left alone.
extern "C" void __sanitizer_free_hook(const volatile void* pointer) {
  if (pointer == nullptr || __sanitizer_get_ownership(pointer) == 0) return;
  Clear(const_cast<void*>(pointer), __sanitizer_get_allocated_size(pointer));
}

#else

extern "C" void free(void* pointer) {
  if (pointer == nullptr) return;
  Clear(pointer, malloc_usable_size(pointer));
  __libc_free(pointer);
}

// glibc's realloc grows a block in place where it can, and otherwise copies
// it and frees the old one inside itself, uncleared; so a block that grows
// is moved here, its old place cleared through free() above. One that
// shrinks stays where it is (glibc never moves it, and frees the part cut
// off inside itself): that part is cleared first.
extern "C" void* realloc(void* pointer, size_t size) {
  if (pointer == nullptr) return __libc_malloc(size);
  if (size == 0) {  // as glibc's: the block freed, no block returned
    free(pointer);
    return nullptr;
  }
  const size_t usable = malloc_usable_size(pointer);
  if (size <= usable) {
    explicit_bzero(static_cast<char*>(pointer) + size, usable - size);
    return __libc_realloc(pointer, size);
  }
  void* moved = __libc_malloc(size);
  if (moved == nullptr) return nullptr;  // errno is ENOMEM; the block stays the caller's
  memcpy(moved, pointer, usable);
  free(pointer);
  return moved;
}

// glibc's reallocarray, after its check of the product, calls realloc()
// above; it is not defined again here.

#endif

#include "platform/kernel/FreedBlocks.h"

#include <string.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "platform/kernel/AddressSanitizer.h"

#if defined(ZK_ADDRESS_SANITIZER)
// The sanitizer allocator's own calls (GCC ships no header of them).
extern "C" {
int __sanitizer_get_ownership(const volatile void* pointer);
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#else
#include <errno.h>
#include <stdlib.h>

#include <new>

#include "platform/kernel/AllocatorInFront.h"
#endif

namespace {

// Constant-initialised: read by frees made before any constructor runs.
std::atomic<ZkFreedBlockLook> g_AsFreed{nullptr};
std::atomic<ZkFreedBlockLook> g_AsHandedOn{nullptr};

// From this size on, a block's whole pages are cleared by what the system
// holds of them: a large block may be mostly pages never written (a
// calloc's, whose pages the system hands out as zeros only once they are
// touched), which writing zeros over would bring into memory only for the
// allocator to keep or give back.
constexpr size_t kPagesLookedAtFrom = size_t{128} << 10;
// The pages whose state one call asks of the system.
constexpr size_t kPagesAskedAtOnce = 1024;

// Clears the whole pages [begin, end): those in memory are overwritten, the
// others (never written, or written out to swap) given back to the system,
// which hands them out again as zeros and drops what swap held of them.
// The heap of every allocator is private memory of no file, where that is
// what giving back means; where the system refuses (a locked page, a huge
// page of its own), they are overwritten.
void ClearPages(char* begin, char* end, size_t page) {
  unsigned char inMemory[kPagesAskedAtOnce];
  while (begin < end) {
    const size_t pages = std::min(static_cast<size_t>(end - begin) / page, kPagesAskedAtOnce);
    if (mincore(begin, pages * page, inMemory) != 0) {
      explicit_bzero(begin, pages * page);
    } else {
      for (size_t first = 0; first < pages;) {
        const bool held = (inMemory[first] & 1) != 0;
        size_t last = first + 1;
        while (last < pages && ((inMemory[last] & 1) != 0) == held) ++last;
        char* run = begin + first * page;
        const size_t bytes = (last - first) * page;
        if (held || madvise(run, bytes, MADV_DONTNEED) != 0) explicit_bzero(run, bytes);
        first = last;
      }
    }
    begin += pages * page;
  }
}

// Overwrites the `size` bytes at `block`, a large block's whole pages by
// ClearPages.
void ClearBytes(void* block, size_t size) {
  auto* begin = static_cast<char*>(block);
  if (size < kPagesLookedAtFrom) {
    explicit_bzero(begin, size);
    return;
  }
  const auto page = static_cast<size_t>(getpagesize());
  const auto at = reinterpret_cast<uintptr_t>(begin);
  char* firstPage = begin + ((page - at % page) % page);
  char* end = begin + size;
  char* lastPage = end - reinterpret_cast<uintptr_t>(end) % page;
  explicit_bzero(begin, static_cast<size_t>(firstPage - begin));
  ClearPages(firstPage, lastPage, page);
  explicit_bzero(lastPage, static_cast<size_t>(end - lastPage));
}

// Overwrites the `size` bytes of `block`, which is about to go back to the
// allocator, telling the looks on either side.
void Clear(void* block, size_t size) {
  if (const ZkFreedBlockLook look = g_AsFreed.load(std::memory_order_acquire)) look(block, size);
  ClearBytes(block, size);
  if (const ZkFreedBlockLook look = g_AsHandedOn.load(std::memory_order_acquire)) look(block, size);
}

}  // namespace

const char kZkFreedMemoryNotCleared[] =
    "Freed memory is not cleared in this run. The memory allocator loaded in front of the system's "
    "(LD_PRELOAD) does not say how large its blocks are. Copies of decrypted text and passwords that "
    "libraries free may stay in memory. Run the program without it to have them cleared.";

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

namespace {

// A block a realloc moves is given half as much room again as it had, at
// least: grown in small steps, it is moved a number of times that grows
// with the logarithm of its size, not in proportion to it.
size_t RoomToGrow(size_t usable, size_t size) {
  const size_t more = usable + usable / 2;
  return more > size && more > usable ? more : size;
}

// Moves the block to a new one of at least `size` bytes (`room` where it
// can), with its first `kept` bytes, and frees the old one here, cleared.
void* Moved(void* pointer, size_t kept, size_t size, size_t room) {
  void* moved = malloc(room);
  if (moved == nullptr && room > size) moved = malloc(size);
  if (moved == nullptr) return nullptr;  // errno is ENOMEM; the block stays the caller's
  memcpy(moved, pointer, kept);
  free(pointer);
  return moved;
}

// Clears the block `pointer` of the allocator in front as it goes back to
// it, by its free or by a realloc to no bytes: its pages go back to the
// system, which clears them, where it is a mapping of the C library's own;
// its bytes are overwritten where its size is known. The allocator may say
// a size of 0 for a block it made, where it cannot yet tell (tcmalloc, while
// the libraries' constructors run before its own set-up): nothing is
// cleared then.
void ClearForTheAllocator(const ZkFrontAllocator& front, void* pointer) {
  if (ZkIsOwnMapping(front, pointer)) {
    if (const ZkFreedBlockLook look = g_AsFreed.load(std::memory_order_acquire))
      look(pointer, front.usableSize(pointer));
  } else if (front.sizesKnown) {
    Clear(pointer, front.usableSize(pointer));
  }
}

// The allocator's sizes judged by its answers (ZkJudgeFrontAllocatorSizes),
// and said once on standard error as each program of the build starts
// where they are not known: its name, then the text, as one line. By
// write(), before main(): nothing here may allocate but the judge's blocks.
__attribute__((constructor)) void SayWhetherFreedMemoryIsCleared() {
  ZkFrontAllocator front;
  if (!ZkFindFrontAllocator(front) || ZkJudgeFrontAllocatorSizes()) return;
  const char* name = program_invocation_short_name;
  iovec line[] = {{const_cast<char*>(name), strlen(name)},
                  {const_cast<char*>(": "), 2},
                  {const_cast<char*>(kZkFreedMemoryNotCleared), strlen(kZkFreedMemoryNotCleared)},
                  {const_cast<char*>("\n"), 1}};
  if (writev(STDERR_FILENO, line, 4) < 0) return;  // nowhere to say it
}

}  // namespace

// The calls that let a block go are kept whole, each under its own name
// (never split into parts or folded into a caller): the tests' watch tells
// a block's owner by the first frame past them.
#if defined(__clang__)
#define ZK_WHOLE __attribute__((noinline))
#else
#define ZK_WHOLE __attribute__((noipa))
#endif

extern "C" ZK_WHOLE void free(void* pointer) noexcept {
  if (pointer == nullptr) return;
  ZkFrontAllocator front;
  // Freed by the lookup of the allocator itself (a message of the dynamic
  // loader's, of no caller's bytes): kept as it is, for no allocator may
  // be asked about it yet, nor handed it (another's would read its header
  // as its own, and a wrong header sends the read anywhere).
  if (!ZkFindFrontAllocator(front)) return;
  ClearForTheAllocator(front, pointer);
  front.free(pointer);
}

// The C library's realloc grows a block in place where it can, and
// otherwise copies it and frees the old one inside itself, uncleared; and
// another allocator may move a block it shrinks as well. So a block that
// grows is moved here, its old place cleared through free() above, and
// given room to grow into: its whole usable size is copied, since what the
// caller wrote of it is not known (it may use all of it), of which the
// bytes past the caller's own were never written; at most a third of the
// copy, and nothing but what the allocator handed out. One that keeps half
// its room at least stays as it is, its room kept to grow into; one that
// shrinks further stays where it is with the C library, which never moves
// it there and frees the tail inside itself, its tail cleared first, and
// elsewhere moves here to a block of its size. A block of the C library's
// own mapping is left to it: it moves the pages, or cuts them off, and
// leaves nothing behind; and so is a block whose size the allocator cannot
// say (0), which its own realloc keeps whole. A realloc to no bytes has
// the allocator's own answer (the C library's frees the block and gives
// none, mimalloc's gives a block of no bytes), the block cleared first.
extern "C" ZK_WHOLE void* realloc(void* pointer, size_t size) noexcept {
  if (pointer == nullptr) return malloc(size);
  ZkFrontAllocator front;
  if (!ZkFindFrontAllocator(front)) {
    if (size == 0) {  // freed by the lookup of the allocator: kept as it is
      free(pointer);
      return nullptr;
    }
    errno = ENOMEM;
    return nullptr;
  }
  if (size == 0) {
    ClearForTheAllocator(front, pointer);
    return front.realloc(pointer, 0);
  }
  if (!front.sizesKnown || ZkIsOwnMapping(front, pointer)) return front.realloc(pointer, size);
  const size_t usable = front.usableSize(pointer);
  if (usable == 0) return front.realloc(pointer, size);
  if (size > usable) return Moved(pointer, usable, size, RoomToGrow(usable, size));
  if (size >= usable / 2) return pointer;  // the room it was given stays to grow into
  if (!front.cLibrary) return Moved(pointer, size, size, size);
  ClearBytes(static_cast<char*>(pointer) + size, usable - size);
  return front.realloc(pointer, size);
}

// glibc's reallocarray calls the realloc() above, but an allocator in front
// of it may have its own: this one does, after the check of the product.
extern "C" ZK_WHOLE void* reallocarray(void* pointer, size_t count, size_t size) noexcept {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(pointer, bytes);
}

// C++'s operator new and delete, each form of them. The C++ library's own
// pair is on malloc and free(), but an allocator preloaded in front of it
// (jemalloc, tcmalloc, mimalloc) brings a pair of its own, whose delete
// never calls free(): so the program defines both, delete here on free()
// and new on the allocator's malloc and posix_memalign
// (AllocatorInFront.cpp), and each block of new goes back through the
// clearing to the allocator that gave it. Weak: a program that replaces
// them (a test counting allocations) has its own.
#define ZK_WEAK __attribute__((weak))
ZK_WEAK void operator delete(void* block) noexcept { free(block); }
ZK_WEAK void operator delete[](void* block) noexcept { free(block); }
ZK_WEAK void operator delete(void* block, size_t) noexcept { free(block); }
ZK_WEAK void operator delete[](void* block, size_t) noexcept { free(block); }
ZK_WEAK void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
ZK_WEAK void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
ZK_WEAK void operator delete(void* block, std::align_val_t) noexcept { free(block); }
ZK_WEAK void operator delete[](void* block, std::align_val_t) noexcept { free(block); }
ZK_WEAK void operator delete(void* block, size_t, std::align_val_t) noexcept { free(block); }
ZK_WEAK void operator delete[](void* block, size_t, std::align_val_t) noexcept { free(block); }
ZK_WEAK void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { free(block); }
ZK_WEAK void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { free(block); }
#undef ZK_WEAK
#undef ZK_WHOLE

#endif

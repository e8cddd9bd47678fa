#pragma once
// The allocator in front of the C library's names, which the clearing of
// every freed block (FreedBlocks.h) hands each block back to: an allocator
// preloaded in front of the C library (its debugging one, jemalloc,
// tcmalloc, mimalloc, a heap profiler) or the C library's own. The program
// defines free(), realloc(), reallocarray() and operator delete for the
// clearing; malloc, calloc and malloc_usable_size stay that allocator's as
// the program calls them, and so do the aligned ones (aligned_alloc,
// memalign, posix_memalign, valloc, pvalloc), which the program defines
// only to keep the family whole where that allocator lacks one of them
// (jemalloc has no pvalloc), and operator new, which it defines on that
// allocator's malloc beside its own operator delete (FreedBlocks.cpp says
// why): each block goes back to the allocator it came from. Not in the
// sanitizer build, whose allocator replaces them all.

#include <cstddef>

struct ZkFrontAllocator {
  void (*free)(void* block) = nullptr;
  // The realloc the program's calls would be bound to without its own:
  // the allocator's, or the next one where it has none.
  void* (*realloc)(void* block, size_t size) = nullptr;
  // Its own malloc_usable_size, null where it has none: the only one ever
  // asked about its blocks (another's would read its header as that
  // allocator's own, and a wrong header can send the read anywhere).
  size_t (*usableSize)(void* block) = nullptr;
  // The C library's own allocator, whose large blocks it maps for itself
  // (ZkIsOwnMapping).
  bool cLibrary = false;
  // Its realloc and malloc_usable_size are its own, and what the latter
  // says held for blocks of known size as the program started
  // (ZkJudgeFrontAllocatorSizes), or is still to be judged: the sizes it
  // says are those of its blocks.
  bool sizesKnown = false;
};

// The allocator in front, found at the first call (by the dynamic loader's
// lookups, which need nothing set up). False while it is being found on
// this thread: a free made by the lookup itself.
bool ZkFindFrontAllocator(ZkFrontAllocator& front);

// Asks the allocator in front, once, how large blocks of known sizes are
// that it has just handed out, as the program starts (from a constructor
// of the program's own, which runs after every library's, the allocator's
// set-up among them: tcmalloc says 0 for every block until then). Its
// sizes are known from then on only where every answer was as large as
// the block asked for at least; an answer of 0, or of less, leaves them
// not known (an allocator whose malloc_usable_size says 0 for every block
// clears nothing otherwise, and says nothing of it). Whether they are
// known.
bool ZkJudgeFrontAllocatorSizes();

// Whether `block` (of the C library's allocator) is of a mapping of its own,
// which it gives back to the system whole as the block is freed, and whose
// pages realloc moves (mremap) or cuts off.
bool ZkIsOwnMapping(const ZkFrontAllocator& front, const void* block);

#pragma once
// The allocators a test puts in front of the C library's, as a user can by
// LD_PRELOAD: each replaces the whole family (malloc, free, realloc and the
// rest), and the program's clearing of every freed block must hand each
// block back to the one it came from (platform/kernel/FreedBlocks.h).
// jemalloc, tcmalloc and mimalloc bring their own operator new and delete
// too, and mimalloc its own reallocarray.

#include <string>
#include <vector>

struct ZcAllocatorInFront {
  const char* name;
  const char* library;   // preloaded by its file name
  const char* tunables;  // GLIBC_TUNABLES for it, or null
  // Its realloc to no bytes frees the block and gives a block of no bytes
  // (mimalloc's), where the others' give none.
  bool reallocToNoBytesGivesABlock;
};

// The C library's debugging allocator with its heap checks, jemalloc,
// tcmalloc and mimalloc (Debian packages of the test package list).
const std::vector<ZcAllocatorInFront>& ZcAllocatorsInFront();

// Whether a realloc to no bytes gives a block in this process, as the
// allocator of the table loaded in front answers it (the C library's own,
// none).
bool ZcReallocToNoBytesGivesABlock();

// The allocators whose blocks' sizes are not known, so that nothing freed
// is cleared behind them (the program says so as it starts): one that
// defines malloc and free alone, each handed on to the C library's, as a
// heap profiler's wrapper may (allocation/MallocAndFreeOnly.cpp); one of
// the set the C library's manual calls enough to replace it, without
// malloc_usable_size, its blocks' headers its own (allocation/MinimalSet.cpp);
// one whose malloc_usable_size says 0 for every block
// (allocation/ZeroSizes.cpp). Not in the sanitizer build.
const std::vector<ZcAllocatorInFront>& ZcAllocatorsOfUnknownSizes();

// The variables of the environment that put `allocator` in front:
// "LD_PRELOAD=…" (by its file name, its folder first in "LD_LIBRARY_PATH=…",
// where it is a file of the build tree), and "GLIBC_TUNABLES=…" where it has
// tunables.
std::vector<std::string> ZcPreloadVariables(const ZcAllocatorInFront& allocator);

// `argv` run by env(1) with `allocator` preloaded, and without the
// variables that share a test program's tests out among its entries or
// record their times, for a test program run again.
std::vector<std::string> ZcBehind(const ZcAllocatorInFront& allocator, const std::vector<std::string>& argv);

// Whether the dynamic loader of such a run refused to preload the allocator
// (its library is not installed), by what the run wrote to standard error:
// the loader says so there and runs the program without it, to its usual
// end, as if the allocator had served it.
bool ZcPreloadRefused(const std::string& standardError);

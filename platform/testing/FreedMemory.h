#pragma once
// A watch on every block this process frees, for bytes that must never be
// let go without being overwritten first: a copy of a decrypted note or a
// picture's row that a temporary held. The block is looked through as it is
// freed, before anything can reuse it, so no later allocation hides the copy
// as it can from a look at memory taken afterwards (OwnMemory.h).
//
// It runs in both builds, on every thread, at the clearing every program
// of the build makes of each block it frees (platform/kernel/FreedBlocks.h:
// the program's own free, realloc, reallocarray and delete, or the
// sanitizer allocator's free hook), and looks twice: at the block as it is freed, before it is
// cleared, for whose copy it was (the program's own code must clear its
// copies itself, which the clearing only backs); and at the block as the
// allocator takes it back, cleared, for a copy left in it whoever made it
// (`left`: a block the clearing did not reach whole).
//
// A block found is put down to the code that allocated it (the sanitizer
// build: the first frame of its allocation outside the C and C++ runtime
// libraries), or to the code that frees it (elsewhere, where the allocator
// keeps no stack of an allocation: the first frame of the free outside
// those, which for a library's own copies is the library). Blocks of this
// program's own code are counted (and the stack of each such free goes to
// standard error, for whoever mends it); those a library allocated for
// itself (cairo's copy of a printed page's text, say) are counted by
// library, for the caller to hold against the libraries whose copies are
// known.
//
// The bytes are given as their complements and compared as complements, as
// for ZhFindInOwnMemory, so the watch never holds a copy of what it looks
// for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a watch has found so far: the freed blocks that held the bytes.
struct ZhFreedFinding {
  size_t blocks = 0;   // the program's own, as they were freed
  size_t largest = 0;  // the size of the largest of them
  size_t left = 0;     // any code's, still holding the bytes as the allocator took them back
  // The blocks of each library that allocated some (its file name).
  std::vector<std::pair<std::string, size_t>> libraries;
};

// Starts looking for the bytes whose complements `complements` holds (1 to
// 64 of them) in every block freed from now on. Returns the watch's number,
// or -1 when no watch can start: eight started already, or the pattern
// empty or too long. Bytes watched already are watched by the same watch,
// its findings set back to none (a test run again). Watches are started
// from one thread.
int ZhWatchFreedBlocks(const std::vector<uint8_t>& complements);
ZhFreedFinding ZhFreedBlocksFound(int watch);

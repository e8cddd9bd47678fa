#pragma once
// A watch on every block this process frees, for bytes that must never be
// let go without being overwritten first: a copy of a decrypted note or a
// picture's row that a temporary held. The block is looked through as it is
// freed, before anything can reuse it, so no later allocation hides the copy
// as it can from a look at memory taken afterwards (OwnMemory.h).
//
// The sanitizer's allocator calls the watch for each block it frees (its
// malloc and free hooks), on every thread: the watch runs in the sanitizer
// build only, and elsewhere none starts.
//
// A block found is put down to the code that allocated it: the first frame
// of its allocation outside the C and C++ runtime libraries. Blocks of this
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
  size_t blocks = 0;   // the program's own
  size_t largest = 0;  // the size of the largest of them
  // The blocks of each library that allocated some (its file name).
  std::vector<std::pair<std::string, size_t>> libraries;
};

// Whether this build can watch freed blocks (the sanitizer build).
bool ZhFreedBlocksWatchable();
// Starts looking for the bytes whose complements `complements` holds (1 to
// 64 of them) in every block freed from now on. Returns the watch's number,
// or -1 when no watch can start: not watchable, eight started already, or
// the pattern empty or too long. Watches are started from one thread.
int ZhWatchFreedBlocks(const std::vector<uint8_t>& complements);
ZhFreedFinding ZhFreedBlocksFound(int watch);

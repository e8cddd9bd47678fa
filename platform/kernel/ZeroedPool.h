#pragma once
// Zero-filled blocks of middling size (a window's picture, a text cell)
// carved out of a few large mappings backed by huge pages. A fresh block
// taken from the heap costs a page fault for every 4 KB the first time it is
// written, and a window tree makes dozens of such blocks as it is first
// drawn; from the pool, a few dozen blocks share one fault per 2 MB.
//
// A block handed back is cleared at once (it may have shown decrypted
// pixels), which is also what lets the next taker have it zeroed. Any thread
// may take and give back.

#include <cstddef>

// The pool maps its memory in arenas of this size, four huge pages.
constexpr size_t kZkPoolArenaBytes = size_t{8} << 20;
// Blocks from kZkPooledBlockBytes up to kZkPooledBlockLimit (excluded) come
// from the pool; smaller ones gain nothing over the heap, larger ones are
// mapped on their own.
constexpr size_t kZkPooledBlockBytes = size_t{16} << 10;
constexpr size_t kZkPooledBlockLimit = kZkPoolArenaBytes / 2;

// A zero-filled block of `bytes` (at least kZkPooledBlockBytes and below
// kZkPooledBlockLimit), aligned to 64 bytes; null for a size outside that
// range or when no memory can be had.
void* ZkTakeZeroed(size_t bytes);
// Clears the block and returns it to the pool; `bytes` is the size it was
// taken with. A null block is ignored.
void ZkGiveBackZeroed(void* data, size_t bytes);
// The bytes the pool has mapped now (its arenas, used or not), so a test can
// see that memory given back is unmapped again.
size_t ZkPoolMappedBytes();

#pragma once
// Memory that holds a picture's values outside an image's own pixel memory:
// the rows a codec decodes or encodes through, the blocks an image hands a
// caller (its rows, the whole picture), the palette and index tables made
// from a picture. A decrypted picture passes through all of it, and freed
// memory keeps its bytes, so each such block is cleared when it is let go.
// Images clear their own pixel memory through the same step
// (image/typed/ZcPixelRelease.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ZcSecureZero.h"
#include "platform/kernel/SecureZero.h"

// Clears `size` bytes that hold values of a picture (its pixels, its
// colours, values made from them) and tells the watcher below; frees
// nothing. Null or a size of 0 clears nothing.
void ClearPictureBytes(void* data, size_t size);

// For tests: called with every block ClearPictureBytes cleared, just before
// it is freed (or, for an image's adopted bitmap section, deleted).
// Installs `watcher` (null for none) and answers the previous one.
using PictureClearWatcher = ZkWatchedClear::Watcher;
PictureClearWatcher WatchPictureClears(PictureClearWatcher watcher);

// A container of a picture's values: every block it gives up, as it grows
// and as it ends, is cleared first.
template <typename T>
using ZcPictureVector = std::vector<T, ZcSecureAllocator<T, &ClearPictureBytes>>;

// How a ZcPictureBlock goes: its bytes cleared, then freed.
struct ZcPictureBlockRelease {
  size_t bytes = 0;
  void operator()(uint8_t* block) const;
};

// A block of a picture's bytes owned by one holder, who may pass it on:
// cleared when the last of them lets it go. Made by NewPictureBlock only,
// which gives it its size.
using ZcPictureBlock = std::unique_ptr<uint8_t[], ZcPictureBlockRelease>;

// A zero-filled block of `bytes` (0 gives an empty block that is not null);
// null when the memory is not there. A size from outside passes the size
// check (ZcCheckAllocation) first: this shows nothing.
ZcPictureBlock NewPictureBlock(size_t bytes);

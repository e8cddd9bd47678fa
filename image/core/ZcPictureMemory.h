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

// Clears `size` bytes that hold values of a picture (its pixels, its
// colours, values made from them) and tells the watcher below; frees
// nothing. Null or a size of 0 clears nothing.
void ClearPictureBytes(void* data, size_t size);

// For tests: called with every block ClearPictureBytes cleared, just before
// it is freed (or, for an image's adopted bitmap section, deleted).
// Installs `watcher` (null for none) and answers the previous one.
using PictureClearWatcher = void (*)(const uint8_t* data, int64_t size);
PictureClearWatcher WatchPictureClears(PictureClearWatcher watcher);

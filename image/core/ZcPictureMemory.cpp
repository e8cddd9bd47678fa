/*
 * Zeroes picture bytes through one shared clearer, so released blocks and direct callers reach the
 * same watcher.
 */
#include "image/core/ZcPictureMemory.h"

#include <new>

namespace {

// Constant-initialised: ready before any static object's pixels are let go.
ZkWatchedClear g_PictureClears;

}  // namespace

void ClearPictureBytes(void* data, size_t size) { g_PictureClears.Clear(data, size); }

PictureClearWatcher WatchPictureClears(PictureClearWatcher watcher) { return g_PictureClears.Watch(watcher); }

void ZcPictureBlockRelease::operator()(uint8_t* block) const {
  // The clear must come before the delete, and its size from the deleter, since a bare pointer
  // does not carry one.
  ClearPictureBytes(block, bytes);
  delete[] block;
}

ZcPictureBlock NewPictureBlock(size_t bytes) {
  return ZcPictureBlock(new (std::nothrow) uint8_t[bytes](), ZcPictureBlockRelease{bytes});
}

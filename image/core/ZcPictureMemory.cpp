#include "image/core/ZcPictureMemory.h"

#include <new>


namespace {

ZkWatchedClear& PictureClears() {
  static ZkWatchedClear clears;
  return clears;
}

}  // namespace

void ClearPictureBytes(void* data, size_t size) { PictureClears().Clear(data, size); }

PictureClearWatcher WatchPictureClears(PictureClearWatcher watcher) { return PictureClears().Watch(watcher); }

void ZcPictureBlockRelease::operator()(uint8_t* block) const {
  ClearPictureBytes(block, bytes);
  delete[] block;
}

ZcPictureBlock NewPictureBlock(size_t bytes) {
  return ZcPictureBlock(new (std::nothrow) uint8_t[bytes](), ZcPictureBlockRelease{bytes});
}

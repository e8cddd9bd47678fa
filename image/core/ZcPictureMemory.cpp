#include "image/core/ZcPictureMemory.h"

#include <new>

#include "foundation/ZcSecureZero.h"

namespace {

PictureClearWatcher& Watcher() {
  static PictureClearWatcher watcher = nullptr;
  return watcher;
}

}  // namespace

void ClearPictureBytes(void* data, size_t size) {
  if (data == nullptr || size == 0) return;
  ZcSecureZero(data, size);
  if (Watcher() != nullptr) Watcher()(static_cast<const uint8_t*>(data), static_cast<int64_t>(size));
}

PictureClearWatcher WatchPictureClears(PictureClearWatcher watcher) {
  const PictureClearWatcher previous = Watcher();
  Watcher() = watcher;
  return previous;
}

void ZcPictureBlockRelease::operator()(uint8_t* block) const {
  ClearPictureBytes(block, bytes);
  delete[] block;
}

ZcPictureBlock NewPictureBlock(size_t bytes) {
  return ZcPictureBlock(new (std::nothrow) uint8_t[bytes](), ZcPictureBlockRelease{bytes});
}

#include "image/core/ZcPictureMemory.h"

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

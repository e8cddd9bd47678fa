#include "image/typed/ZcPixelRelease.h"

#include "foundation/ZcMemory.h"
#include "foundation/ZcSecureZero.h"
#include "image/core/ZcImage.h"

namespace zc_typed {

namespace {

PixelReleaseWatcher& Watcher() {
  static PixelReleaseWatcher watcher = nullptr;
  return watcher;
}

}  // namespace

void ReleasePixelMemory(uint8_t* pixels, int64_t size, bool owned, HBITMAP& bitmap, HDC& dc) {
  const bool section = bitmap != nullptr;
  if (pixels != nullptr && size > 0 && (owned || section)) {
    ZcSecureZero(pixels, static_cast<size_t>(size));
    if (Watcher() != nullptr) Watcher()(pixels, size);
  }
  if (owned && pixels != nullptr) ZcMemory::Free(pixels);
  if (bitmap != nullptr || dc != nullptr) ReleaseOffscreen(bitmap, dc);
}

PixelReleaseWatcher WatchPixelReleases(PixelReleaseWatcher watcher) {
  const PixelReleaseWatcher previous = Watcher();
  Watcher() = watcher;
  return previous;
}

}  // namespace zc_typed
